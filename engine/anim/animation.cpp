/*
 * Plays one clip at a time for a component. Play chooses the clip and resets the clock, and Tick
 * then advances the time, applies the curves and sends out the events passed on the way. The play
 * time of a looping clip keeps growing and is wrapped only when the clip is sampled. `fresh_`
 * marks a clock that has not moved since its start, so that events at time 0 fire on the first
 * advance.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"

namespace ss {

void Animation::Reflect(TypeBuilder<Animation>& t) {
    t.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Method("Play", &Animation::PlayByName)
        .Method("Stop", &Animation::StopAll)
        .Method("IsPlaying", &Animation::IsPlayingByName);
}

// Logs a message once per key for this component, so a Play repeated each frame with a wrong name
// does not flood the log.
void Animation::Report(const std::string& key, const std::string& message) {
    if (reported_.insert(key).second) log().Error("Animation at " + path() + ": " + message);
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const AssetRef<AnimationClip>& c : clips)
        if (c && c->name == name) return c.Get();
    if (clip && clip->name == name) return clip.Get();
    return nullptr;
}

bool Animation::Play() {
    if (!clip) {
        Report("default", "Play with no default clip");
        return false;
    }
    return Play(clip->name);
}

bool Animation::Play(std::string_view name) {
    return Play(name, wrapMode);
}

bool Animation::Play(std::string_view name, AnimationWrapMode mode) {
    std::shared_ptr<AnimationClip> found;
    for (const AssetRef<AnimationClip>& c : clips)
        if (c && c->name == name) {
            found = c.shared();
            break;
        }
    // The default clip is a fallback: a clip of the same name in `clips` wins.
    if (!found && clip && clip->name == name) found = clip.shared();
    if (!found) {
        Report("clip:" + std::string(name), "no clip named \"" + std::string(name) + "\"");
        return false;
    }
    bool loop = mode == AnimationWrapMode::Default ? found->loop : mode == AnimationWrapMode::Loop;
    // A clip that is already playing keeps its time and pending start events; only its looping can
    // change.
    if (playing_ != found) {
        playing_ = std::move(found);
        time_ = 0;
        fresh_ = true;
    }
    looping_ = loop;
    return true;
}

// Clears the clock without touching the pose, so the object stays as last posed.
void Animation::Stop() {
    playing_.reset();
    time_ = 0;
    fresh_ = true;
}

void Animation::Rewind() {
    time_ = 0;
    fresh_ = true;
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ && playing_->name == name;
}

void Animation::Awake() {
    // Room for a frame's events and for the paths its clips animate, taken with the component.
    hits_.reserve(4);
    events_.reserve(4);
    if (clip) targets_.Reserve(*clip);
    for (const AssetRef<AnimationClip>& c : clips)
        if (c) targets_.Reserve(*c);
}

void Animation::OnEnable() {
    if (auto* sys = world().GetService<AnimationSystem>()) {
        sys->Add(*this);
        registered_ = true;
    } else {
        Report("system", "this world has no animation system, so nothing will play");
    }
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
    Stop();
    if (registered_)
        if (auto* sys = world().GetService<AnimationSystem>()) sys->Remove(*this);
    registered_ = false;
}

// Without a positive step the current pose is applied again, but no time passes and no events
// fire.
void Animation::Tick(double dt) {
    if (!playing_ || !(dt > 0)) {
        if (playing_ && !playing_->curves.empty())
            targets_.Apply(*this, *playing_, playing_->SampleTime(time_, looping_), 1);
        return;
    }
    // Holds the clip for the whole tick: `hits_` points at events inside it, and Stop or an
    // event's receiver may release `playing_`.
    std::shared_ptr<AnimationClip> c = playing_;
    double to = time_ + dt;
    bool ends = !looping_ && to >= c->length;
    // With a length of 1 s, a step from 0.99 to 1.007 is cut to 1, so an event placed exactly at
    // the end still fires.
    if (ends) to = c->length;
    hits_.clear();
    c->CollectEvents(time_, to, fresh_, looping_, hits_);
    // Kept between frames; an event may stop or play this animation but not tick it again.
    events_.clear();
    anim_detail::Collect(hits_, *c, events_);
    // The clock is stored before the events go out; otherwise a Play or Rewind made by a receiver
    // would be overwritten.
    time_ = to;
    fresh_ = false;
    if (!c->curves.empty()) targets_.Apply(*this, *c, c->SampleTime(time_, looping_), 1);
    if (ends) Stop();  // the last pose stays
    // Comes after Stop, so a receiver can start the same clip again and have it begin at 0.
    anim_detail::Dispatch(*this, events_, missingReceivers_);
}

}  // namespace ss
