#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// Runs the sounding sources: their clocks advance with the animation step (after Update, in scaled
// time) and the backend is told of changes and mixes at render time.
class AudioSystem : public WorldService {
public:
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    // Every audio source of the scene (active objects only, unless asked), in hierarchy order.
    static std::vector<AudioSource*> AllSources(World& world, bool includeInactive = false);
    std::vector<AudioSource*> Sources(bool includeInactive = false) const {
        return AllSources(world_, includeInactive);
    }
    // Sources with a clip or one-shot under way.
    size_t soundingCount() const { return sounding_.size(); }

    void OnAnimate(World& world, double dt) override;
    void OnRender(World& world) override;

    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sounding_;
    std::vector<Ref<AudioSource>> advancing_;  // the copy a frame walks, kept for the next
};

}  // namespace ss
