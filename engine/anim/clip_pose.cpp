/*
 * Writes a clip's sampled curves onto transforms and delivers its events as messages. Apply finds
 * each curve's transform in a table kept per clip; where the handle there is empty or dead,
 * Resolve tries a cache by path and then searches below the owner. The path cache is shared by all
 * clips of one CurveTargets, so a transform found for one clip serves the next. Events take a
 * separate path: Collect queues them and Dispatch sends them later.
 */
#include "engine/anim/clip_pose.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss::anim_detail {

namespace {

void SetAxis(Vector3& v, int axis, float value) {
    if (axis == 0)
        v.x = value;
    else if (axis == 1)
        v.y = value;
    else
        v.z = value;
}

// A curve for a single axis carries its value in sample.x, whichever axis it drives. With current
// (1, 2, 3), axis 1 and sample.x 5 the result is (1, 5, 3); a negative axis takes the whole
// sample.
Vector3 Target(Vector3 current, const ClipCurve& curve, Vector3 sample) {
    if (curve.axis < 0) return sample;
    SetAxis(current, curve.axis, sample.x);
    return current;
}

}  // namespace

// An empty path means the owner itself. A live cached handle is used without checking the path
// again. A failed search is not cached, so a child added later is still found, while the error is
// logged once per path.
Transform* CurveTargets::Resolve(Component& owner, const AnimationClip& clip, const std::string& path) {
    if (path.empty()) return &owner.transform();
    auto it = cache_.find(path);
    if (it != cache_.end())
        if (Transform* t = it->second.Get()) return t;
    Transform* t = owner.transform().Find(path);
    if (!t) {
        if (reported_.insert(path).second)
            owner.log().Error(owner.typeName() + " at " + owner.path() + ": clip \"" + clip.name +
                              "\" animates \"" + path + "\", which is not below the object");
        return nullptr;
    }
    cache_[path] = t;
    return t;
}

void CurveTargets::Reserve(const AnimationClip& clip) {
    for (const ClipCurve& curve : clip.curves)
        if (!curve.path.empty() && !cache_.contains(curve.path)) cache_.emplace(curve.path, Ref<Transform>());
    // Called only for its side effect, making the clip's table of handles.
    TargetsOf(clip);
}

// Both address and serial must match, so a different clip that comes to lie at an old address does
// not inherit its handles. The reference returned holds only until the next call, which may grow
// or clear `clips_`.
CurveTargets::ClipTargets& CurveTargets::TargetsOf(const AnimationClip& clip) {
    const uint64_t serial = clip.serial.value();
    for (ClipTargets& c : clips_)
        if (c.clip == &clip && c.serial == serial) return c;
    // A player meets few clips; one that has met many (clips made while playing) starts over.
    if (clips_.size() >= 64) clips_.clear();
    ClipTargets& c = clips_.emplace_back();
    c.clip = &clip;
    c.serial = serial;
    c.targets.assign(clip.curves.size(), Ref<Transform>());
    return c;
}

void CurveTargets::Apply(Component& owner, const AnimationClip& clip, float clipTime, float weight) {
    ClipTargets& found = TargetsOf(clip);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const ClipCurve& curve = clip.curves[i];
        Ref<Transform>& kept = found.targets[i];
        Transform* t = kept.Get();
        if (!t) {
            t = Resolve(owner, clip, curve.path);
            // One missing transform skips its curve only; the rest of the clip still plays.
            if (!t) continue;
            kept = t;
        }
        // Orientation curves are sampled as quaternions, so they leave before the vector sampling
        // below.
        if (curve.property == CurveProperty::Orientation) {
            Quaternion q = curve.SampleRotation(clipTime);
            t->SetLocalRotation(weight >= 1 ? q : Quaternion::Slerp(t->localRotation(), q, weight));
            continue;
        }
        Vector3 s = curve.Sample(clipTime);
        switch (curve.property) {
            case CurveProperty::Position: {
                Vector3 cur = t->localPosition();
                // For a single-axis curve the other two components equal the current ones, so
                // blending leaves them alone. With x at 2, a sample of 10 and weight 0.25, x
                // becomes 4.
                Vector3 v = Target(cur, curve, s);
                t->SetLocalPosition(weight >= 1 ? v : Vector3::Lerp(cur, v, weight));
                break;
            }
            case CurveProperty::Scale: {
                Vector3 cur = t->localScale();
                Vector3 v = Target(cur, curve, s);
                t->SetLocalScale(weight >= 1 ? v : Vector3::Lerp(cur, v, weight));
                break;
            }
            case CurveProperty::Rotation: {
                Quaternion cur = t->localRotation();
                // A single-axis curve replaces one of the current Euler angles; the blend is then
                // done between quaternions, not angles.
                Quaternion q =
                    Quaternion::Euler(curve.axis < 0 ? s : Target(t->localEulerAngles(), curve, s));
                t->SetLocalRotation(weight >= 1 ? q : Quaternion::Slerp(cur, q, weight));
                break;
            }
            case CurveProperty::Orientation:
                break;
        }
    }
}

// Appends, so hits of several clips can queue up in one list.
void Collect(const std::vector<const ClipEvent*>& hits, const AnimationClip& clip,
             std::vector<PendingEvent>& out) {
    for (const ClipEvent* e : hits) out.push_back({e, &clip});
}

// Handlers run inside the loop, so they must not alter `events` while it is being walked.
void Dispatch(Component& owner, const std::vector<PendingEvent>& events, std::set<std::string>& reported) {
    GameObject& obj = owner.gameObject();
    for (const PendingEvent& e : events) {
        if (!obj.activeInHierarchy()) return;  // an earlier event switched the object off
        bool received = false;
        const std::string& function = e.event->function;
        for (Component* c : obj.components())
            if (c->type().FindMethod(function)) {
                received = true;
                break;
            }
        if (!received) {
            if (reported.insert(function).second)
                owner.log().Warning(owner.typeName() + " at " + owner.path() + ": event \"" + function +
                                    "\" of clip \"" + e.clip->name + "\" has no receiver on the object");
            continue;
        }
        obj.SendMessage(function, e.event->argument, false);
    }
}

}  // namespace ss::anim_detail
