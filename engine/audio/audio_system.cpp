/*
 * Keeps the list of sources that have sound and drives them in two steps. OnAnimate advances their
 * clocks and then drops those that fell silent; OnRender sends their changed settings to the
 * backend and lets it render. Sources add and remove themselves through Track and Untrack.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"

namespace ss {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {
    sounding_.reserve(64);  // the sources sounding at once, and the copy a frame walks
    advancing_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

std::vector<AudioSource*> AudioSystem::AllSources(World& world, bool includeInactive) {
    return world.FindObjectsOfType<AudioSource>(includeInactive);
}

void AudioSystem::Track(AudioSource& source) {
    // A source listed twice would be advanced twice in a frame and run at double speed.
    if (std::find(sounding_.begin(), sounding_.end(), &source) == sounding_.end())
        sounding_.emplace_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
    sounding_.erase(std::remove_if(sounding_.begin(), sounding_.end(),
                                   [&](const Ref<AudioSource>& r) { return !r || r == &source; }),
                    sounding_.end());
}

void AudioSystem::OnAnimate(World& world, double dt) {
    const int64_t frame = world.time().frameCount;
    // A copy is walked: a sound that ends may start another.
    std::vector<Ref<AudioSource>> walk;
    // Borrows the storage kept from the last frame, so the copy needs no allocation once it has
    // grown large enough.
    walk.swap(advancing_);
    walk.assign(sounding_.begin(), sounding_.end());
    for (const Ref<AudioSource>& r : walk)
        if (AudioSource* s = r.Get()) s->Advance(dt, frame, *backend_);
    walk.clear();
    advancing_.swap(walk);
    // Runs after the walk, so a source that started a new sound during it stays listed. Destroyed
    // sources go too.
    sounding_.erase(std::remove_if(sounding_.begin(), sounding_.end(),
                                   [](const Ref<AudioSource>& r) { return !r || !r->sounding(); }),
                    sounding_.end());
}

void AudioSystem::OnRender(World& world) {
    const bool paused = world.time().timeScale == 0;
    // The list can be walked directly here, since Sync neither tracks nor untracks a source.
    for (const Ref<AudioSource>& r : sounding_)
        if (AudioSource* s = r.Get()) s->Sync(*backend_, paused);
    // Comes after the syncs so that this frame's changes are heard in this frame's mix.
    backend_->Render(world.time().unscaledDeltaTime);
}

}  // namespace ss
