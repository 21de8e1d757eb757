/*
 * Plays one clip for each step of a reload, on an audio source found once in Start. The step
 * methods are registered by name beside the clip fields and keep no state, so the sequence is
 * entirely the caller's. Start has to come first, since the steps all read the source it stores.
 */
#include "game/player/gatling_reloading_effect.h"

#include "engine/audio/audio_source.h"
#include "game/player/reload_sound.h"

namespace ss {

void GatlingReloadingEffect::Reflect(TypeBuilder<GatlingReloadingEffect>& t) {
    t.Field("open", &GatlingReloadingEffect::open)
        .Field("bulletOut", &GatlingReloadingEffect::bulletOut)
        .Field("bulletIn", &GatlingReloadingEffect::bulletIn)
        .Field("lock_", &GatlingReloadingEffect::lock_)
        .Field("ready", &GatlingReloadingEffect::ready)
        .Method("Open", &GatlingReloadingEffect::Open)
        .Method("BulletsOut", &GatlingReloadingEffect::BulletsOut)
        .Method("BulletsIn", &GatlingReloadingEffect::BulletsIn)
        .Method("Lock", &GatlingReloadingEffect::Lock)
        .Method("Ready", &GatlingReloadingEffect::Ready);
    // Found at run time by Start, hence read-only.
    t.ReadOnly("source", &GatlingReloadingEffect::source);
}

void GatlingReloadingEffect::Start() {
    source = reload_sound::FindSource(*this, false);
}

void GatlingReloadingEffect::Open() {
    reload_sound::Play(source, open);
}
void GatlingReloadingEffect::BulletsOut() {
    reload_sound::Play(source, bulletOut);
}
void GatlingReloadingEffect::BulletsIn() {
    reload_sound::Play(source, bulletIn);
}
void GatlingReloadingEffect::Lock() {
    reload_sound::Play(source, lock_);
}
void GatlingReloadingEffect::Ready() {
    reload_sound::Play(source, ready);
}

}  // namespace ss
