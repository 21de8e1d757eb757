/*
 * Gives each reload step a method that the animation can call by name, and each one plays its own
 * clip on one shared audio source. Start looks that source up, so the steps depend on it having
 * run first.
 */
#include "game/player/machine_gun_reloading_effect.h"

#include "engine/audio/audio_source.h"
#include "game/player/reload_sound.h"

namespace ss {

void MachineGunReloadingEffect::Reflect(TypeBuilder<MachineGunReloadingEffect>& t) {
    t.Field("magzineUp", &MachineGunReloadingEffect::magzineUp)
        .Field("bulletOut", &MachineGunReloadingEffect::bulletOut)
        .Field("bulletIn", &MachineGunReloadingEffect::bulletIn)
        .Field("magzineDown", &MachineGunReloadingEffect::magzineDown)
        .Field("ready", &MachineGunReloadingEffect::ready)
        .Method("Up", &MachineGunReloadingEffect::Up)
        .Method("BulletsOut", &MachineGunReloadingEffect::BulletsOut)
        .Method("BulletsIn", &MachineGunReloadingEffect::BulletsIn)
        .Method("down", &MachineGunReloadingEffect::down)
        .Method("Ready", &MachineGunReloadingEffect::Ready);
    // Read-only because Start finds the source; it is not set along with the clips.
    t.ReadOnly("source", &MachineGunReloadingEffect::source);
}

void MachineGunReloadingEffect::Start() {
    source = reload_sound::FindSource(*this, true);
}

void MachineGunReloadingEffect::Up() {
    reload_sound::Play(source, magzineUp);
}
void MachineGunReloadingEffect::BulletsOut() {
    reload_sound::Play(source, bulletOut);
}
void MachineGunReloadingEffect::BulletsIn() {
    reload_sound::Play(source, bulletIn);
}
// Registered in lower case, unlike the other steps, so whatever calls it by name has to write
// `down` exactly.
void MachineGunReloadingEffect::down() {
    reload_sound::Play(source, magzineDown);
}
void MachineGunReloadingEffect::Ready() {
    reload_sound::Play(source, ready);
}

}  // namespace ss
