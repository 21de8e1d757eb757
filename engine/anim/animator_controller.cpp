/*
 * Builds an AnimatorController from JSON and checks it on the way, turning the names used by
 * conditions, transitions and speed parameters into indices. The order matters: parameters are
 * read before layers, and a layer's states before its default state and transitions, since a name
 * can be resolved only against what has already been read. The readers throw ContentError with the
 * place in the JSON, and AnimatorController::FromJson catches it to put the label in front. The
 * caller gets a complete controller or an exception, not a partly filled one.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/json_reader.h"
#include "engine/scene/assets.h"

namespace ss {

using anim_detail::JsonReader;

namespace {

// Spellings must match exactly, case included. FailAt never returns, so nothing has to follow the
// chain.
AnimatorParameterType ReadParameterType(const std::string& text, const std::string& place) {
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    JsonReader::FailAt(place, "unknown type \"" + text + "\" (expected bool, float, int or trigger)");
}

AnimatorConditionMode ReadMode(const std::string& text, const std::string& place) {
    if (text == "if") return AnimatorConditionMode::If;
    if (text == "ifNot") return AnimatorConditionMode::IfNot;
    if (text == "greater") return AnimatorConditionMode::Greater;
    if (text == "less") return AnimatorConditionMode::Less;
    if (text == "equals") return AnimatorConditionMode::Equals;
    if (text == "notEqual") return AnimatorConditionMode::NotEqual;
    JsonReader::FailAt(
        place, "unknown mode \"" + text + "\" (expected if, ifNot, greater, less, equals or notEqual)");
}

// Decides which tests a parameter type can take: a float only greater or less, an int also equals
// and notEqual, a bool if or ifNot, a trigger only if. A new type or mode needs its place here, or
// ReadCondition will refuse it.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Trigger:
            return mode == AnimatorConditionMode::If;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            return mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot;
    }
    return false;
}

AnimatorParameter ReadParameter(const Json& j, const std::string& place) {
    JsonReader r(j, place);
    AnimatorParameter p;
    p.name = r.RequiredString("name");
    p.type = ReadParameterType(r.RequiredString("type"), r.Sub("type"));
    // The type has to be known by now, as it decides which JSON value is accepted. An explicit
    // null counts as present and fails the type check; leaving the key out keeps the defaults of
    // AnimatorParameter.
    if (const Json* d = r.Find("default")) {
        switch (p.type) {
            case AnimatorParameterType::Bool:
                if (!d->is_boolean())
                    JsonReader::FailAt(r.Sub("default"), "a bool parameter takes true or false");
                p.defaultBool = d->get<bool>();
                break;
            case AnimatorParameterType::Float:
                if (!d->is_number()) JsonReader::FailAt(r.Sub("default"), "a float parameter takes a number");
                p.defaultFloat = d->get<float>();
                break;
            case AnimatorParameterType::Int:
                // The check goes by how the number is written: 2 passes, while 2.0 is a
                // floating-point value in JSON and is refused. A float parameter takes both.
                if (!d->is_number_integer())
                    JsonReader::FailAt(r.Sub("default"), "an int parameter takes a whole number");
                p.defaultInt = d->get<int>();
                break;
            case AnimatorParameterType::Trigger:
                JsonReader::FailAt(r.Sub("default"), "a trigger has no default (it starts unset)");
        }
    }
    r.Done();
    return p;
}

// Looks up the speed parameter in `c`, whose parameter list must therefore be filled before the
// first state is read.
AnimatorState ReadState(const Json& j, const std::string& place, const AnimatorController& c,
                        AssetDatabase* assets) {
    JsonReader r(j, place);
    AnimatorState s;
    s.name = r.RequiredString("name");
    if (r.Find("speedParameter")) {
        const std::string name = r.RequiredString("speedParameter");
        s.speedParameter = c.FindParameter(name);
        // The test for -1 has to come first: it keeps an unknown name from being used as an index.
        if (s.speedParameter < 0 ||
            c.parameters[static_cast<size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
            JsonReader::FailAt(r.Sub("speedParameter"), "\"" + name + "\" is not a float parameter");
    }
    // ReadTransition takes "Any" in "from" as kAny before looking at state names, so a state of
    // that name could never be the source of a transition.
    if (s.name == "Any")
        JsonReader::FailAt(r.Sub("name"), "\"Any\" is reserved for transitions from any state");
    s.speed = static_cast<float>(r.Number("speed", 1));
    // Written as a negated >= so that NaN fails as well. The check follows the narrowing to float,
    // so it judges the value that is really stored.
    if (!(s.speed >= 0) || !std::isfinite(s.speed)) JsonReader::FailAt(r.Sub("speed"), "must be 0 or more");
    const Json* clip = r.Find("clip");
    if (!clip || clip->is_null()) r.Fail("state \"" + s.name + "\" has no clip");
    if (clip->is_string()) {
        if (!assets) JsonReader::FailAt(r.Sub("clip"), "clip files cannot be loaded here");
        // The loader's error says nothing of the controller, so it is thrown again with the place
        // of the "clip" key in front.
        try {
            s.clip = assets->Load<AnimationClip>(clip->get<std::string>());
        } catch (const ContentError& e) {
            JsonReader::FailAt(r.Sub("clip"), e.what());
        }
        // A null result has to stop here, because the code below dereferences the clip.
        if (!s.clip)
            JsonReader::FailAt(r.Sub("clip"), clip->get<std::string>() + " is not an animation clip");
    } else if (clip->is_object()) {
        s.clip = AnimationClip::FromJson(*clip, r.Sub("clip"), s.name);
    } else {
        JsonReader::FailAt(r.Sub("clip"),
                           std::string("expected a clip path or an inline clip, got ") + JsonTypeName(*clip));
    }
    // A clip made elsewhere (a model's) gets its looping and its events here, in the controller:
    // the state plays its own copy.
    const Json* loop = r.Find("loop");
    const Json* events = r.Find("events");
    if (loop || events) {
        if (loop && !loop->is_boolean()) JsonReader::FailAt(r.Sub("loop"), "expected true or false");
        // Overrides go through the clip's own parser, so they meet the same checks as a clip file.
        // The description borrows the name and length of the real clip and has no curves: for a
        // clip "Walk" of 1.2 seconds with "loop": true it is name "Walk", length 1.2, loop true.
        // Only the loop flag and the events are taken from the result.
        Json desc = {
            {"name", s.clip->name}, {"length", s.clip->length}, {"loop", loop ? *loop : Json(s.clip->loop)}};
        if (events) desc["events"] = *events;
        auto parsed = AnimationClip::FromJson(desc, place, s.name);
        // Copied because the loaded clip may be shared with other states, which must not see this
        // state's overrides.
        auto own = std::make_shared<AnimationClip>(*s.clip);
        own->loop = parsed->loop;
        // A given list replaces the clip's events rather than adding to them; when only "loop" is
        // given, the copied events stay.
        if (events) own->events = parsed->events;
        s.clip = std::move(own);
    }
    r.Done();
    return s;
}

AnimatorCondition ReadCondition(const Json& j, const std::string& place, const AnimatorController& c) {
    JsonReader r(j, place);
    AnimatorCondition cond;
    std::string name = r.RequiredString("parameter");
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) JsonReader::FailAt(r.Sub("parameter"), "unknown parameter \"" + name + "\"");
    const AnimatorParameter& p = c.parameters[static_cast<size_t>(cond.parameter)];
    std::string modeText = r.RequiredString("mode");
    cond.mode = ReadMode(modeText, r.Sub("mode"));
    // Checked while loading, so that a condition which makes no sense for its parameter is
    // reported with its place instead of failing quietly in play.
    if (!ModeFits(cond.mode, p.type))
        JsonReader::FailAt(r.Sub("mode"), "mode \"" + modeText + "\" does not apply to the " +
                                              AnimatorParameterTypeName(p.type) + " parameter \"" + name +
                                              "\"");
    // The four comparing modes must have a threshold, and if and ifNot must not, so a stray one is
    // an error rather than ignored.
    bool numeric = cond.mode != AnimatorConditionMode::If && cond.mode != AnimatorConditionMode::IfNot;
    if (numeric)
        cond.threshold = static_cast<float>(r.RequiredNumber("threshold"));
    else if (r.Find("threshold"))
        JsonReader::FailAt(r.Sub("threshold"), "mode \"" + modeText + "\" takes no threshold");
    r.Done();
    return cond;
}

// FindState for names that must exist: -1 becomes an error at `place`, so callers can store the
// result as an index unchecked.
int StateIndex(const AnimatorLayer& layer, const std::string& name, const std::string& place) {
    int i = layer.FindState(name);
    if (i < 0) JsonReader::FailAt(place, "unknown state \"" + name + "\"");
    return i;
}

AnimatorTransition ReadTransition(const Json& j, const std::string& place, const AnimatorLayer& layer,
                                  const AnimatorController& c) {
    JsonReader r(j, place);
    AnimatorTransition t;
    std::string from = r.RequiredString("from");
    // "Any" is accepted only here. As a destination it fails as an unknown state, since ReadState
    // lets no state have that name.
    t.from = from == "Any" ? AnimatorTransition::kAny : StateIndex(layer, from, r.Sub("from"));
    t.to = StateIndex(layer, r.RequiredString("to"), r.Sub("to"));
    const Json& conds = r.Array("conditions");
    for (size_t i = 0; i < conds.size(); ++i)
        t.conditions.push_back(ReadCondition(conds[i], r.Sub("conditions", i), c));
    t.hasExitTime = r.Bool("hasExitTime", false);
    // Counted in passes of the source state and not capped at 1: 2.5 means halfway through the
    // third pass.
    t.exitTime = static_cast<float>(r.Number("exitTime", 1));
    if (!(t.exitTime >= 0) || !std::isfinite(t.exitTime))
        JsonReader::FailAt(r.Sub("exitTime"), "must be 0 or more");
    t.duration = static_cast<float>(r.Number("duration", 0));
    if (!(t.duration >= 0) || !std::isfinite(t.duration))
        JsonReader::FailAt(r.Sub("duration"), "must be 0 or more seconds");
    t.offset = static_cast<float>(r.Number("offset", 0));
    if (!(t.offset >= 0 && t.offset <= 1)) JsonReader::FailAt(r.Sub("offset"), "must lie between 0 and 1");
    t.canTransitionToSelf = r.Bool("canTransitionToSelf", true);
    // Comes before the two checks below so that a misspelt "hasExitTime" is reported as an unknown
    // key, not as a transition lacking conditions.
    r.Done();
    if (t.from == AnimatorTransition::kAny && t.hasExitTime)
        r.Fail("a transition from Any cannot wait for an exit time");
    // With neither, nothing would say when the transition is to be taken, as an empty list of
    // conditions holds trivially.
    if (t.conditions.empty() && !t.hasExitTime) r.Fail("a transition needs conditions or an exit time");
    return t;
}

AnimatorLayer ReadLayer(const Json& j, const std::string& place, size_t index, const AnimatorController& c,
                        AssetDatabase* assets) {
    JsonReader r(j, place);
    AnimatorLayer layer;
    // Unnamed layers become "Base Layer", "Layer 1", "Layer 2" and so on, by their place in the
    // list.
    layer.name = r.String("name", index == 0 ? "Base Layer" : "Layer " + std::to_string(index));
    const Json& states = r.Array("states");
    if (states.empty()) JsonReader::FailAt(r.Sub("states"), "a layer needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState s = ReadState(states[i], r.Sub("states", i), c, assets);
        // Tested before the state is added, or it would find itself. FindState returns the first
        // match, so a second state of the same name could not be reached by name.
        if (layer.FindState(s.name) >= 0)
            JsonReader::FailAt(r.Sub("states", i), "a second state named \"" + s.name + "\"");
        layer.states.push_back(std::move(s));
    }
    // Without the key the index stays 0, the first state listed.
    if (r.Find("defaultState"))
        layer.defaultState = StateIndex(layer, r.RequiredString("defaultState"), r.Sub("defaultState"));
    // Read once all states are in, so a transition may name any state of the layer. The stable
    // partition below keeps the listed order within each group: Idle to Walk, Any to Die, Walk to
    // Idle, Any to Hit becomes Any to Die, Any to Hit, Idle to Walk, Walk to Idle.
    const Json& transitions = r.Array("transitions");
    for (size_t i = 0; i < transitions.size(); ++i)
        layer.transitions.push_back(ReadTransition(transitions[i], r.Sub("transitions", i), layer, c));
    // Any transitions are tried before the current state's own, as listed.
    std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                          [](const AnimatorTransition& t) { return t.from == AnimatorTransition::kAny; });
    r.Done();
    return layer;
}

}  // namespace

// Gives the same words that ReadParameterType accepts, so error messages speak the language of the
// file; keep the two in step.
const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The index found here is stored in conditions and states, so the parameters must not be reordered
// or removed after loading.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& label,
                                                                 AssetDatabase* assets) {
    try {
        // The root has an empty place, so paths start at the key, as in
        // "layers[0].states[1].speed".
        JsonReader r(j, "");
        auto c = std::make_shared<AnimatorController>();
        const Json& params = r.Array("parameters");
        for (size_t i = 0; i < params.size(); ++i) {
            AnimatorParameter p = ReadParameter(params[i], r.Sub("parameters", i));
            if (c->FindParameter(p.name) >= 0)
                JsonReader::FailAt(r.Sub("parameters", i), "a second parameter named \"" + p.name + "\"");
            c->parameters.push_back(std::move(p));
        }
        const Json& layers = r.Array("layers");
        if (layers.empty()) JsonReader::FailAt(r.Sub("layers"), "a controller needs at least one layer");
        // Each layer gets the controller under construction, whose parameters are complete by now.
        for (size_t i = 0; i < layers.size(); ++i)
            c->layers.push_back(ReadLayer(layers[i], r.Sub("layers", i), i, *c, assets));
        r.Done();
        return c;
    } catch (const ContentError& e) {
        // The label is added once, at the outermost level: "layers[0].states[1].speed: must be 0
        // or more" gains "controllers/door.json: " in front. Exceptions of other types pass
        // through unchanged.
        throw ContentError(label + ": " + e.what());
    }
}

}  // namespace ss
