#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_pose.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

// Default follows each clip's own `loop`.
enum class AnimationWrapMode { Default, Once, Loop };
inline std::vector<std::string_view> EnumNames(AnimationWrapMode) {
    return {"Default", "Once", "Loop"};
}

// The simple clip player: one named clip at a time, looped or once, in scaled time.
class Animation : public Behaviour {
public:
    AssetRef<AnimationClip> clip;  // the default clip
    std::vector<AssetRef<AnimationClip>> clips;
    bool playAutomatically = true;  // plays `clip` whenever the player becomes enabled
    AnimationWrapMode wrapMode = AnimationWrapMode::Default;

    // The default clip. False (and logged) when there is none.
    bool Play();
    // A clip of `clips` (or the default one) by name. A clip that is already playing goes on
    // rather than rewinding; one that is not starts from its beginning.
    bool Play(std::string_view name);
    bool Play(std::string_view name, AnimationWrapMode mode);
    void Stop();
    void Rewind();
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const { return static_cast<bool>(playing_); }
    float time() const { return static_cast<float>(time_); }  // play time of the clip that plays
    const AnimationClip* GetClip(std::string_view name) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Animation>& t);

    // Once a frame, from the animation system.
    void Tick(double dt);

private:
    bool PlayByName(const std::string& name) { return Play(name); }
    bool IsPlayingByName(const std::string& name) {
        return IsPlaying(name);
    }  // reflected methods with an argument are non-const
    void StopAll() { Stop(); }
    void Report(const std::string& key, const std::string& message);

    std::shared_ptr<AnimationClip> playing_;
    bool looping_ = false;
    double time_ = 0;
    bool fresh_ = true;
    bool registered_ = false;
    std::set<std::string> reported_;
    std::set<std::string> missingReceivers_;
    anim_detail::CurveTargets targets_;
    std::vector<const ClipEvent*> hits_;
    std::vector<anim_detail::PendingEvent> events_;
};

}  // namespace ss
