/*
 * Gives five reload steps their sounds: Start looks up the audio source once, and each step method
 * sends that source and its own clip to the shared reload_sound helper. The methods track no order
 * or progress between them, so a repeated or skipped step simply repeats or skips its sound. They
 * depend on Start having stored the source.
 */
#include "game/player/greanade_launcher_reload_effect.h"

#include "engine/audio/audio_source.h"
#include "game/player/reload_sound.h"

namespace ss {

void GreanadeLauncherReloadEffect::Reflect(TypeBuilder<GreanadeLauncherReloadEffect>& t) {
    t.Field("open", &GreanadeLauncherReloadEffect::open)
        .Field("bulletOut", &GreanadeLauncherReloadEffect::bulletOut)
        .Field("bulletIn", &GreanadeLauncherReloadEffect::bulletIn)
        .Field("close", &GreanadeLauncherReloadEffect::close)
        .Field("ready", &GreanadeLauncherReloadEffect::ready)
        .Method("Open", &GreanadeLauncherReloadEffect::Open)
        .Method("BulletsOut", &GreanadeLauncherReloadEffect::BulletsOut)
        .Method("BulletsIn", &GreanadeLauncherReloadEffect::BulletsIn)
        .Method("Close", &GreanadeLauncherReloadEffect::Close)
        .Method("Ready", &GreanadeLauncherReloadEffect::Ready);
    // Filled by Start rather than set with the clips above, so it is only exposed for reading.
    t.ReadOnly("source", &GreanadeLauncherReloadEffect::source);
}

void GreanadeLauncherReloadEffect::Start() {
    source = reload_sound::FindSource(*this, false);
}

void GreanadeLauncherReloadEffect::Open() {
    reload_sound::Play(source, open);
}
void GreanadeLauncherReloadEffect::BulletsOut() {
    reload_sound::Play(source, bulletOut);
}
void GreanadeLauncherReloadEffect::BulletsIn() {
    reload_sound::Play(source, bulletIn);
}
void GreanadeLauncherReloadEffect::Close() {
    reload_sound::Play(source, close);
}
void GreanadeLauncherReloadEffect::Ready() {
    reload_sound::Play(source, ready);
}

}  // namespace ss
