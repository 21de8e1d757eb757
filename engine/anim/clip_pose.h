#pragma once
// What the two players (Animator and Animation) share: writing sampled curves onto transforms
// and delivering clip events as messages.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"

namespace ss::anim_detail {

// Points into the clip, which the player keeps alive until its events are sent.
struct PendingEvent {
    const ClipEvent* event;
    const AnimationClip* clip;
};

// Transforms animated by clips, found by path below the animated object and kept by handle.
class CurveTargets {
public:
    // Writes the clip's curves sampled at `clipTime`; a weight below 1 blends from the current
    // values (the second clip of a crossfade).
    void Apply(Component& owner, const AnimationClip& clip, float clipTime, float weight);
    // Makes room for the clip's paths so that its first play allocates nothing; each path is still
    // looked up when the clip first plays.
    void Reserve(const AnimationClip& clip);
    // Forgets the transforms found, keeping the room.
    void Clear() {
        for (auto& entry : cache_) entry.second.Reset();
        for (ClipTargets& c : clips_)
            for (Ref<Transform>& t : c.targets) t.Reset();
    }

private:
    // The transform of each of a clip's curves, by the curve's place: a frame's lookups without
    // hashing paths.
    struct ClipTargets {
        const AnimationClip* clip = nullptr;
        uint64_t serial = 0;
        std::vector<Ref<Transform>> targets;
    };
    ClipTargets& TargetsOf(const AnimationClip& clip);
    Transform* Resolve(Component& owner, const AnimationClip& clip, const std::string& path);
    std::unordered_map<std::string, Ref<Transform>> cache_;
    std::vector<ClipTargets> clips_;
    std::set<std::string> reported_;
};

void Collect(const std::vector<const ClipEvent*>& hits, const AnimationClip& clip,
             std::vector<PendingEvent>& out);

// Sends each event to the owner's object. A function that no component has is reported once
// (into `reported`), since a misspelt event name would otherwise do nothing without a word.
void Dispatch(Component& owner, const std::vector<PendingEvent>& events, std::set<std::string>& reported);

}  // namespace ss::anim_detail
