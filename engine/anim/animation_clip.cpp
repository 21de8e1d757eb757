/*
 * Turns JSON into animation clips and back, samples their curves and finds the events that a
 * stretch of play time passes. FromJson checks everything once: keys in time order, at least one
 * key per curve, a length above 0 and nothing past that length. The sampling and event code relies
 * on those rules instead of testing them again. Clips reach components by path or written inline
 * in a field, and a clip file may also build on a clip from a model.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "engine/anim/json_reader.h"
#include "engine/scene/assets.h"

namespace ss {

using anim_detail::JsonReader;

namespace {

// A clip far shorter than a frame would otherwise report thousands of passes in one advance.
constexpr int kMaxEventsPerAdvance = 1024;

// Integers are tested before numbers in general, since an integer passes both tests: 3 becomes an
// int and 3.0 a float. Null, arrays and objects are refused.
MethodArg ReadArgument(const Json& j, const std::string& place) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    JsonReader::FailAt(place,
                       std::string("expected a number, true/false or a string, got ") + JsonTypeName(j));
}

Json WriteArgument(const MethodArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return nullptr;
}

// Splits "position.y" into the property position and axis 1. Without a dot the axis stays -1,
// which means the whole value.
void ReadProperty(const std::string& text, ClipCurve& curve, const std::string& place) {
    std::string base = text;
    curve.axis = -1;
    if (auto dot = text.find('.'); dot != std::string::npos) {
        base = text.substr(0, dot);
        std::string axis = text.substr(dot + 1);
        if (axis == "x")
            curve.axis = 0;
        else if (axis == "y")
            curve.axis = 1;
        else if (axis == "z")
            curve.axis = 2;
        else
            JsonReader::FailAt(place, "unknown axis \"" + axis + "\" (expected x, y or z)");
    }
    // Orientation is accepted only whole, because one component of a quaternion cannot be keyed
    // alone; "orientation.x" falls through to the error.
    if (base == "position")
        curve.property = CurveProperty::Position;
    else if (base == "rotation")
        curve.property = CurveProperty::Rotation;
    else if (base == "scale")
        curve.property = CurveProperty::Scale;
    else if (base == "orientation" && curve.axis < 0)
        curve.property = CurveProperty::Orientation;
    else
        JsonReader::FailAt(
            place, "unknown property \"" + text + "\" (expected position, rotation, scale or orientation)");
}

std::string WriteProperty(const ClipCurve& c) {
    std::string s = c.property == CurveProperty::Position      ? "position"
                    : c.property == CurveProperty::Rotation    ? "rotation"
                    : c.property == CurveProperty::Orientation ? "orientation"
                                                               : "scale";
    // Indexes the literal by axis, so axis 1 gives ".y", the form ReadProperty takes.
    if (c.axis >= 0) s += std::string(".") + "xyz"[c.axis];
    return s;
}

// The curve's property and axis must already be set, as they decide which shape of value is
// accepted.
Keyframe ReadKey(const Json& j, const ClipCurve& curve, const std::string& place) {
    JsonReader r(j, place);
    Keyframe k;
    k.time = static_cast<float>(r.RequiredNumber("time"));
    const Json* v = r.Find("value");
    if (!v) JsonReader::FailAt(r.Sub("value"), "missing");
    if (curve.property == CurveProperty::Orientation) {
        if (!v->is_array() || v->size() != 4 ||
            !std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number(); }))
            JsonReader::FailAt(r.Sub("value"), "expected [x, y, z, w]");
        // Normalised here so that sampling works on unit quaternions: [0, 0, 0, 2] becomes [0, 0,
        // 0, 1].
        k.rotation =
            Quaternion{(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()}
                .normalized();
    } else if (curve.axis >= 0) {
        if (!v->is_number()) JsonReader::FailAt(r.Sub("value"), "a single-axis curve takes a number");
        // A single-axis value is kept in x whichever axis it drives, so a "position.y" key of 2 is
        // stored as value.x = 2.
        k.value.x = v->get<float>();
    } else {
        if (!v->is_array() || v->size() != 3 ||
            !std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number(); }))
            JsonReader::FailAt(r.Sub("value"), "expected [x, y, z]");
        k.value = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }
    r.Done();
    return k;
}

}  // namespace

// The count starts at 1, leaving 0 free to mean no serial, and the atomic increment gives threads
// distinct numbers.
uint64_t ClipSerial::Next() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}

// Holds the first value before the first key and the last value after the last one, and is linear
// in between. With keys at 0, 1 and 3 s, t = 2 falls between the last two and blends them by (2 -
// 1) / 2 = 0.5.
Vector3 ClipCurve::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto b =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    // The early returns above ensure that some key is later than t and that it is not the first,
    // so stepping back one is valid.
    auto a = b - 1;
    float span = b->time - a->time;
    if (span <= 0) return b->value;
    return Vector3::Lerp(a->value, b->value, (t - a->time) / span);
}

// The same search as Sample, but over the keys' rotations and with Slerp; a curve without keys
// gives the identity.
Quaternion ClipCurve::SampleRotation(float t) const {
    if (keys.empty()) return Quaternion::identity();
    if (t <= keys.front().time) return keys.front().rotation;
    if (t >= keys.back().time) return keys.back().rotation;
    auto b =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    auto a = b - 1;
    float span = b->time - a->time;
    if (span <= 0) return b->rotation;
    return Quaternion::Slerp(a->rotation, b->rotation, (t - a->time) / span);
}

// Maps play time to a time within the clip. For a 2 s clip, a looping 5.5 becomes 1.5 and a
// looping 2 becomes 0, while without looping both give 2, the final pose. The length must be above
// 0, or fmod yields NaN.
float AnimationClip::SampleTime(double playTime, bool looping) const {
    if (!looping) return static_cast<float>(std::clamp(playTime, 0.0, static_cast<double>(length)));
    double t = std::fmod(playTime, static_cast<double>(length));
    if (t < 0) t += length;
    return static_cast<float>(t);
}

// Appends the events in (from, to], or [from, to] with `includeFrom`. Leaving out the start keeps
// an event on the border of two successive advances from firing twice. The pointers refer to this
// clip's own events, so they last only as long as the clip and its event list.
void AnimationClip::CollectEvents(double from, double to, bool includeFrom, bool looping,
                                  std::vector<const ClipEvent*>& out) const {
    if (events.empty() || !(to > from)) return;
    auto after = [&](double t) { return includeFrom ? t >= from : t > from; };
    if (!looping) {
        for (const ClipEvent& e : events)
            if (after(e.time) && e.time <= to) out.push_back(&e);
        return;
    }
    const double len = length;
    thread_local std::vector<std::pair<double, const ClipEvent*>> hits;  // memory kept between calls
    hits.clear();
    for (const ClipEvent& e : events) {
        // In a loop an event recurs at e.time + k * len, and this finds the first pass inside the
        // range. For a 1 s clip, an event at 0.25 and the range 0.9 to 2.3, k starts at 0, moves
        // to 1, and gives hits at 1.25 and 2.25. The max keeps out passes before play began.
        double k = std::max(0.0, std::floor((from - e.time) / len));
        while (!after(e.time + k * len)) k += 1;
        for (int n = 0; e.time + k * len <= to && n < kMaxEventsPerAdvance; ++n, k += 1)
            hits.emplace_back(e.time + k * len, &e);
    }
    // Hits were gathered event by event, so they must be merged by time. Both sorts are stable,
    // which keeps events at equal times in clip order.
    auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (hits.size() <= 64) {
        // The usual few, sorted in place: stable_sort takes a buffer from the heap.
        for (size_t i = 1; i < hits.size(); ++i)
            for (size_t j = i; j > 0 && earlier(hits[j], hits[j - 1]); --j) std::swap(hits[j], hits[j - 1]);
    } else {
        std::stable_sort(hits.begin(), hits.end(), earlier);
    }
    // Cut only after sorting, so the earliest hits are the ones kept.
    if (hits.size() > static_cast<size_t>(kMaxEventsPerAdvance)) hits.resize(kMaxEventsPerAdvance);
    for (auto& h : hits) out.push_back(h.second);
}

// Builds a checked clip or throws with the place of the fault. `defaultName` is used when the JSON
// has no name.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& place,
                                                       std::string defaultName) {
    JsonReader r(j, place);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = r.String("name", std::move(defaultName));
    clip->loop = r.Bool("loop", false);
    const Json* lengthJson = r.Find("length");

    const Json& events = r.Array("events");
    for (size_t i = 0; i < events.size(); ++i) {
        JsonReader e(events[i], r.Sub("events", i));
        ClipEvent ev;
        ev.time = static_cast<float>(e.RequiredNumber("time"));
        if (ev.time < 0) JsonReader::FailAt(e.Sub("time"), "must not be negative");
        ev.function = e.RequiredString("function");
        if (const Json* a = e.Find("argument")) ev.argument = ReadArgument(*a, e.Sub("argument"));
        e.Done();
        clip->events.push_back(std::move(ev));
    }
    // Events may be listed in any order, unlike keys; those with equal times stay in the order
    // written.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });

    const Json& curves = r.Array("curves");
    for (size_t i = 0; i < curves.size(); ++i) {
        JsonReader c(curves[i], r.Sub("curves", i));
        ClipCurve curve;
        curve.path = c.String("path", "");
        // Must come before the keys are read, because ReadKey depends on the property and axis set
        // here.
        ReadProperty(c.RequiredString("property"), curve, c.Sub("property"));
        const Json& keys = c.Array("keys");
        if (keys.empty()) JsonReader::FailAt(c.Sub("keys"), "a curve needs at least one key");
        for (size_t k = 0; k < keys.size(); ++k) {
            Keyframe key = ReadKey(keys[k], curve, c.Sub("keys", k));
            if (key.time < 0) JsonReader::FailAt(c.Sub("keys", k), "time must not be negative");
            // Equal times are allowed: two inner keys at the same time make the value jump there
            // instead of blending.
            if (!curve.keys.empty() && key.time < curve.keys.back().time)
                JsonReader::FailAt(c.Sub("keys", k), "keys must be in time order");
            curve.keys.push_back(key);
        }
        c.Done();
        clip->curves.push_back(std::move(curve));
    }

    // Finds the latest event or key. Taking back() is valid because empty key lists were refused
    // and keys are in order.
    float last = 0;
    for (const ClipEvent& e : clip->events) last = std::max(last, e.time);
    for (const ClipCurve& c : clip->curves) last = std::max(last, c.keys.back().time);
    if (lengthJson) {
        if (!lengthJson->is_number()) JsonReader::FailAt(r.Sub("length"), "expected a number of seconds");
        clip->length = lengthJson->get<float>();
        if (!(clip->length > 0)) JsonReader::FailAt(r.Sub("length"), "must be greater than 0");
        if (last > clip->length)
            JsonReader::FailAt(r.Sub("length"), "an event or key at " + std::to_string(last) +
                                                    " s lies past the clip's length");
    } else {
        // Without a stated length the clip ends at its last event or key, so keys at 0 and 2.5
        // give 2.5 s. A clip with everything at 0 has no duration and is refused.
        clip->length = last;
        if (!(clip->length > 0)) r.Fail("a clip needs a length (or keys or events after 0 s)");
    }
    r.Done();
    return clip;
}

// Writes the form FromJson reads. Empty event and curve lists and unset arguments are left out.
Json AnimationClip::ToJson() const {
    Json j = {{"name", name}, {"length", length}, {"loop", loop}};
    Json ev = Json::array();
    for (const ClipEvent& e : events) {
        Json o = {{"time", e.time}, {"function", e.function}};
        if (!std::holds_alternative<std::monostate>(e.argument)) o["argument"] = WriteArgument(e.argument);
        ev.push_back(std::move(o));
    }
    if (!ev.empty()) j["events"] = std::move(ev);
    Json cv = Json::array();
    for (const ClipCurve& c : curves) {
        Json keys = Json::array();
        // The shape of each value mirrors ReadKey: four numbers for an orientation, one for a
        // single axis, otherwise three.
        for (const Keyframe& k : c.keys)
            keys.push_back(
                {{"time", k.time},
                 {"value", c.property == CurveProperty::Orientation
                               ? Json::array({k.rotation.x, k.rotation.y, k.rotation.z, k.rotation.w})
                           : c.axis >= 0 ? Json(k.value.x)
                                         : Json::array({k.value.x, k.value.y, k.value.z})}});
        cv.push_back({{"path", c.path}, {"property", WriteProperty(c)}, {"keys", std::move(keys)}});
    }
    if (!cv.empty()) j["curves"] = std::move(cv);
    return j;
}

// A field takes null for no clip, a string for the path of a clip asset, or an object for a clip
// written in place.
void FieldTraits<AssetRef<AnimationClip>>::FromJson(AssetRef<AnimationClip>& v, const Json& j,
                                                    FieldContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (j.is_string()) {
        auto a = std::dynamic_pointer_cast<AnimationClip>(
            ctx.LoadAsset(j.get<std::string>(), typeid(AnimationClip)));
        if (!a) throw FieldError("asset " + j.get<std::string>() + " is not an animation clip");
        v = AssetRef<AnimationClip>(std::move(a));
        return;
    }
    if (!j.is_object())
        throw FieldError(std::string("expected a clip path or an inline clip, got ") + JsonTypeName(j));
    try {
        // The default name is empty so that a missing name is caught below; Animation looks its
        // clips up by name.
        auto clip = AnimationClip::FromJson(j, "", "");
        if (clip->name.empty()) throw FieldError("an inline clip needs a name");
        v = AssetRef<AnimationClip>(std::move(clip));
    } catch (const ContentError& e) {
        throw FieldError(e.what());
    }
}

// A clip with a path is saved as that path; an inline one has none, as FromJson sets no path, and
// is written out in full.
Json FieldTraits<AssetRef<AnimationClip>>::ToJson(const AssetRef<AnimationClip>& v, FieldContext&) {
    if (!v) return nullptr;
    if (!v->path.empty()) return v->path;
    return v->ToJson();
}

std::shared_ptr<AnimationClip> LoadAnimationClipFile(AssetDatabase& assets, const std::string& contentPath) {
    Json doc = assets.ReadJson(contentPath);
    try {
        // A clip file may wrap a model's clip ("model": "models/a.glb#Walk"): the model gives the
        // length and the pose curves; the file names the clip, sets its looping and events, and may
        // add curves of its own (a weapon's kick).
        std::shared_ptr<const AnimationClip> base;
        if (doc.is_object() && doc.contains("model")) {
            const Json& m = doc["model"];
            if (!m.is_string()) throw ContentError("model: expected the path of a model's clip");
            try {
                base = assets.Load<AnimationClip>(m.get<std::string>());
            } catch (const ContentError& e) {
                throw ContentError(std::string("model: ") + e.what());
            }
            if (!base) throw ContentError("model: " + m.get<std::string>() + " is not an animation clip");
            if (doc.contains("length")) throw ContentError("length: the model's clip sets the length");
            doc.erase("model");
            // Passing the model's length through the JSON lets FromJson check this file's events
            // and curves against it: with a 1.2 s model clip, an event at 1.5 is an error. It also
            // lets a file with no events or curves pass the need for a length.
            doc["length"] = base->length;
        }
        // A file that gives no name is called after its stem, so "clips/walk.json" yields "walk".
        auto clip = AnimationClip::FromJson(doc, "", std::filesystem::path(contentPath).stem().string());
        if (!base) return clip;
        // The model's clip is shared, so a copy is changed. The name, looping and events come from
        // the file and replace the model's, while the file's curves are added after the model's.
        auto own = std::make_shared<AnimationClip>(*base);
        own->name = clip->name;
        own->loop = clip->loop;
        own->events = clip->events;
        own->curves.insert(own->curves.end(), clip->curves.begin(), clip->curves.end());
        return own;
    } catch (const ContentError& e) {
        // The parsing above used an empty place, so the file's path is put in front here.
        throw ContentError(contentPath + ": " + e.what());
    }
}

}  // namespace ss
