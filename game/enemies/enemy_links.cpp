#include "game/enemies/enemy_links.h"

#include "engine/audio/audio_source.h"
#include "framework/fps/damage_handler.h"

namespace ss::enemies {

void FireAtPlayer(DamageHandler& shooter, const AssetRef<AudioClip>& gunSound, float hitAccuracy,
                  float damagePoints, GameObject* player) {
    if (AudioSource* source = shooter.audioSource.Get()) source->PlayOneShot(gunSound);
    // The gun's flash, where the body has one; it switches itself off, so each shot starts it over.
    if (Transform* flash = shooter.transform().Find(kMuzzleFlashPath)) {
        flash->gameObject().SetActive(false);
        flash->gameObject().SetActive(true);
    }
    // A draw of exactly 0 misses even at full accuracy.
    float r = shooter.random().value();
    if (r > 1 - hitAccuracy && player) player->SendMessage(kDamageMessage, damagePoints, false);
}

void PlayDeathSound(DamageHandler& dying) {
    AudioSource* source = dying.audioSource.Get();
    if (!source) return;
    source->pitch = static_cast<float>(dying.time().timeScale);
    if (dying.deathSound) source->PlayOneShot(dying.deathSound);
}

}  // namespace ss::enemies
