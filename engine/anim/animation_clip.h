#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/method_arg.h"

namespace ss {

// A call made by a clip when play time reaches `time`: `function` is sent as a message to the
// animated object, with `argument` when the event has one.
struct ClipEvent {
    float time = 0;
    std::string function;
    MethodArg argument;
};

// Rotation is keyed in Euler degrees (hand-written clips); Orientation in quaternions (clips read
// from models), interpolated along the shorter arc.
enum class CurveProperty { Position, Rotation, Scale, Orientation };

struct Keyframe {
    float time = 0;
    Vector3 value;        // a single-axis curve keeps its number in x
    Quaternion rotation;  // Orientation curves
};

// The local position, rotation (Euler degrees) or scale of the animated object or of an object
// below it, keyed in time and linearly interpolated (held before the first and after the last key).
struct ClipCurve {
    std::string path;  // "" is the animated object itself, else "Child/Grandchild"
    CurveProperty property = CurveProperty::Position;
    int axis = -1;  // -1 animates all three components, 0..2 only x, y or z
    std::vector<Keyframe> keys;

    Vector3 Sample(float t) const;
    Quaternion SampleRotation(float t) const;
};

// Tells clips apart for players that keep what they found per clip: no two clips made in a process
// share one, a copy included (it is a clip of its own, which may be changed before it plays).
class ClipSerial {
public:
    ClipSerial() : value_(Next()) {}
    ClipSerial(const ClipSerial&) : value_(Next()) {}
    ClipSerial& operator=(const ClipSerial&) {
        value_ = Next();
        return *this;
    }
    uint64_t value() const { return value_; }

private:
    static uint64_t Next();
    uint64_t value_;
};

// A clip's curves are not changed once it has played: players keep the objects they animate by
// the curve's place in the list.
class AnimationClip : public Asset {
public:
    ClipSerial serial;
    std::string name;
    float length = 0;  // seconds, always > 0
    bool loop = false;
    std::vector<ClipEvent> events;  // sorted by time
    std::vector<ClipCurve> curves;

    // Clip time for a play time that may have run past the end (wrapped, or held at the end).
    float SampleTime(double playTime, bool looping) const;

    // The events met while play time goes from `from` to `to`: the interval is (from, to], or
    // [from, to] with `includeFrom` (the first advance into a state). Looping clips report every
    // pass, in time order.
    void CollectEvents(double from, double to, bool includeFrom, bool looping,
                       std::vector<const ClipEvent*>& out) const;

    // A clip from its JSON description:
    //   {"name", "length", "loop", "events": [{"time", "function", "argument"}],
    //    "curves": [{"path", "property": "position"|"rotation"|"scale" (optionally ".x"/".y"/".z")
    //                or "orientation" (values [x, y, z, w]),
    //                "keys": [{"time", "value": [x, y, z] or a number}]}]}
    // `place` starts every message; `defaultName` is used when the description has no name.
    // Throws ContentError.
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, const std::string& place,
                                                   std::string defaultName);
    Json ToJson() const;
};

// Clip fields take a content path ("controllers/clips/fire.json") or an inline clip object.
template <>
struct FieldTraits<AssetRef<AnimationClip>> {
    static void FromJson(AssetRef<AnimationClip>& v, const Json& j, FieldContext& ctx);
    static Json ToJson(const AssetRef<AnimationClip>& v, FieldContext& ctx);
};

class AssetDatabase;
// Reads a clip file for the asset database; the clip is named after the file unless it says otherwise.
std::shared_ptr<AnimationClip> LoadAnimationClipFile(AssetDatabase& assets, const std::string& contentPath);

}  // namespace ss
