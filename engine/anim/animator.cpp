/*
 * Plays the states of a controller on an object, with one run per layer. Calls such as SetFloat,
 * Play and CrossFade only change the runtime data in rt_; time moves in Tick, which advances each
 * layer, applies the curves and then sends the clip events gathered in pending_. The outside calls
 * reach rt_ through Bound, which builds it from the controller on first use and again when the
 * controller changes. The helpers below Tick read rt_ directly and rely on that having been done.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"

namespace ss {

namespace {
// A frame longer than many short clips could chain transitions for ever; the rest of such a frame is dropped.
constexpr int kMaxTransitionsPerFrame = 16;
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::PlayByName)
        .Method("Rebind", &Animator::Rebind);
}

// Logs once per key, whatever the message: callers that share a key, such as "controller", also
// share the single log entry.
void Animator::Report(const std::string& key, const std::string& message) const {
    if (reported_.insert(key).second) log().Error("Animator at " + path() + ": " + message);
}

// ---------------------------------------------------------------- binding

void Animator::BindTo(const std::shared_ptr<AnimatorController>& c) const {
    rt_.controller = c;
    // Parameters and layers are held in the controller's own order, so an index stored in a
    // condition or found by name fits both lists. Assigning also wipes what an earlier controller
    // left.
    rt_.params.assign(c->parameters.size(), {});
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        const AnimatorParameter& p = c->parameters[i];
        rt_.params[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    rt_.layers.assign(c->layers.size(), {});
    for (size_t i = 0; i < c->layers.size(); ++i) rt_.layers[i].current.state = c->layers[i].defaultState;
    // Room for every path the states' clips animate, so a state played for the first time later on
    // allocates nothing.
    for (const AnimatorLayer& layer : c->layers)
        for (const AnimatorState& state : layer.states) targets_.Reserve(*state.clip);
}

// Binds on demand by comparing the controller asset itself, so a new asset in the field takes
// effect at the next call, with parameters and layers back at their defaults. Without a controller
// the old binding is dropped, and setting the same asset later starts afresh.
Animator::Runtime* Animator::Bound() const {
    const std::shared_ptr<AnimatorController>& c = controller.shared();
    if (!c) {
        rt_.controller.reset();
        return nullptr;
    }
    if (rt_.controller != c) BindTo(c);
    return &rt_;
}

// Dropping the bound controller makes Bound see a change even when the asset is the same. The
// targets are cleared first because binding reserves room in them again.
void Animator::Rebind() {
    rt_.controller.reset();  // bound again below, into the same memory
    targets_.Clear();
    Bound();
}

void Animator::Awake() {
    // Room for a frame's events, taken with the component.
    hits_.reserve(4);
    pending_.reserve(4);
    dispatching_.reserve(4);
}

void Animator::OnEnable() {
    if (rebindOnEnable_) Rebind();
    rebindOnEnable_ = false;
    if (auto* sys = world().GetService<AnimationSystem>()) {
        sys->Add(*this);
        // Remembers that Add took place, so OnDisable asks for removal only after a registration.
        registered_ = true;
    } else {
        Report("system", "this world has no animation system, so nothing will play");
    }
}

void Animator::OnDisable() {
    if (registered_)
        if (auto* sys = world().GetService<AnimationSystem>()) sys->Remove(*this);
    registered_ = false;
    // The reset waits for the next OnEnable; until then the old states and parameters can still be
    // read.
    rebindOnEnable_ = !keepAnimatorStateOnDisable;
}

// ---------------------------------------------------------------- parameters

Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type,
                                      const char* op) const {
    // The lookup behind every parameter getter and setter. On failure it reports and returns null,
    // which makes a setter do nothing and a getter return false or 0.
    Runtime* rt = Bound();
    if (!rt) {
        Report("controller", std::string(op) + " \"" + std::string(name) + "\" with no controller");
        return nullptr;
    }
    int i = rt->controller->FindParameter(name);
    if (i < 0) {
        Report("param:" + std::string(name),
               "no parameter \"" + std::string(name) + "\" in " + rt->controller->path + " (" + op + ")");
        return nullptr;
    }
    const AnimatorParameter& p = rt->controller->parameters[static_cast<size_t>(i)];
    // Types must match exactly: SetBool on a Trigger is refused although both keep their value in
    // b. The operation is part of the key, so SetBool and GetBool on the same wrong parameter are
    // logged separately.
    if (p.type != type) {
        Report("type:" + std::string(name) + op, std::string(op) + " on the " +
                                                     AnimatorParameterTypeName(p.type) + " parameter \"" +
                                                     p.name + "\" of " + rt->controller->path);
        return nullptr;
    }
    return &rt->params[static_cast<size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (ParamValue* p = Param(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    ParamValue* p = Param(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (ParamValue* p = Param(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    ParamValue* p = Param(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (ParamValue* p = Param(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    ParamValue* p = Param(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetTrigger(const std::string& name) {
    // Stays set until a transition that tests it begins, ResetTrigger clears it or a new binding
    // restores the defaults. Setting it twice before then counts once.
    if (ParamValue* p = Param(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (ParamValue* p = Param(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}

// ---------------------------------------------------------------- states

bool Animator::FindState(std::string_view stateName, int layer, int& layerOut, int& stateOut) const {
    Runtime* rt = Bound();
    if (!rt) return false;
    const auto& layers = rt->controller->layers;
    for (size_t li = 0; li < layers.size(); ++li) {
        // A negative layer searches all layers in order and the first match wins; an index past
        // the end matches none.
        if (layer >= 0 && static_cast<size_t>(layer) != li) continue;
        std::string_view name = stateName;
        std::string prefix = layers[li].name + ".";
        // With a layer called "Base", "Base.Run" is looked up there as "Run", while other layers
        // are asked for the full "Base.Run".
        if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
        int s = layers[li].FindState(name);
        if (s >= 0) {
            layerOut = static_cast<int>(li);
            stateOut = s;
            return true;
        }
    }
    return false;
}

bool Animator::Resolve(const char* op, std::string_view stateName, int layer, Runtime*& rt, int& layerOut,
                       int& stateOut) const {
    rt = Bound();
    if (!rt) {
        Report("controller", std::string(op) + " \"" + std::string(stateName) + "\" with no controller");
        return false;
    }
    if (!FindState(stateName, layer, layerOut, stateOut)) {
        Report("state:" + std::string(stateName),
               "no state \"" + std::string(stateName) + "\" in " + rt->controller->path);
        return false;
    }
    return true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Runtime* rt = nullptr;
    int li = 0, si = 0;
    if (!Resolve("Play", stateName, layer, rt, li, si)) return;
    LayerRun& run = rt->layers[static_cast<size_t>(li)];
    // Negative infinity asks to leave the state alone if it is already playing outside a
    // transition, and to start it from 0 otherwise.
    bool keepGoing = std::isinf(normalizedTime) && normalizedTime < 0;
    if (keepGoing && run.current.state == si && !run.inTransition) return;
    const AnimatorLayer& L = rt->controller->layers[static_cast<size_t>(li)];
    // The start is counted in clip lengths: 0.5 of a 2 second clip starts at 1 s. Values above 1
    // are kept, so 2.5 gives 5 s, halfway through the third pass of a looping clip.
    double start =
        keepGoing ? 0.0 : std::max(0.0f, normalizedTime) * L.states[static_cast<size_t>(si)].clip->length;
    // Clearing the run also ends a crossfade under way. The final true marks the play as fresh, so
    // an event exactly at the start time is still reported.
    run = {};
    run.current = {si, start, true};
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer) {
    Runtime* rt = nullptr;
    int li = 0, si = 0;
    if (!Resolve("CrossFade", stateName, layer, rt, li, si)) return;
    // Written this way round so that NaN also ends up here. The layer already found is passed on,
    // so Play acts on the same one.
    if (!(duration > 0)) {
        Play(stateName, li, 0);
        return;
    }
    LayerRun& run = rt->layers[static_cast<size_t>(li)];
    if (run.inTransition) run.current = run.next;  // a crossfade under way gives way to the new one
    run.next = {si, 0, true};
    run.inTransition = true;
    run.elapsed = 0;
    run.duration = duration;
}

// Reads rt_ without binding, so callers go through Bound first. The normalised time keeps counting
// passes: 5 s into a 2 second clip is 2.5. The speed includes the state's speed parameter but not
// the animator's own speed.
AnimatorStateInfo Animator::Info(int layer, const StatePlay& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorLayer& L = rt_.controller->layers[static_cast<size_t>(layer)];
    const AnimatorState& s = L.states[static_cast<size_t>(p.state)];
    info.name = s.name;
    info.layerName = L.name;
    info.length = s.clip->length;
    info.normalizedTime = static_cast<float>(p.time / s.clip->length);
    info.speed = static_cast<float>(Rate(s));
    info.loop = s.clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    Runtime* rt = Bound();
    if (!rt) {
        Report("controller", "GetCurrentAnimatorStateInfo with no controller: nothing plays");
        return {};
    }
    if (layer < 0 || static_cast<size_t>(layer) >= rt->layers.size()) {
        Report("layer:" + std::to_string(layer),
               "no layer " + std::to_string(layer) + " in " + rt->controller->path);
        return {};
    }
    return Info(layer, rt->layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // This check also binds and tests the layer's range, so the index below holds; a bad layer
    // gives an empty result without a report.
    if (!IsInTransition(layer)) return {};
    return Info(layer, rt_.layers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    Runtime* rt = Bound();
    return rt && layer >= 0 && static_cast<size_t>(layer) < rt->layers.size() &&
           rt->layers[static_cast<size_t>(layer)].inTransition;
}

int Animator::layerCount() const {
    Runtime* rt = Bound();
    return rt ? static_cast<int>(rt->layers.size()) : 0;
}

// ---------------------------------------------------------------- advancing

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, so a transition without conditions passes. If and IfNot read b,
    // which serves Bool and Trigger alike; the other modes compare as float, so an Int of 3 is
    // Greater than 2.5 but not than 3.
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = rt_.params[static_cast<size_t>(c.parameter)];
        bool isInt =
            rt_.controller->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
        float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = number == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = number != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Transitions that may be taken before any time passes: Any and condition-only ones, and exit
// times already behind a clip that does not loop (it holds its last pose until they can go).
const AnimatorTransition* Animator::FindImmediate(const AnimatorLayer& L, const LayerRun& run) const {
    const AnimatorState& s = L.states[static_cast<size_t>(run.current.state)];
    // Play time in clip lengths. A 2 second clip held at 3 s gives 1.5: an exit time of 1 is
    // behind it, one of 2 still ahead.
    double n = run.current.time / s.clip->length;
    for (const AnimatorTransition& t : L.transitions) {
        // An Any transition goes by its conditions alone, and its exit time is not looked at.
        // Among transitions that could be taken, the first in the list wins.
        if (t.from == AnimatorTransition::kAny) {
            if (!t.canTransitionToSelf && t.to == run.current.state) continue;
        } else if (t.from != run.current.state || (t.hasExitTime && (s.clip->loop || n < t.exitTime))) {
            continue;  // another state's, or its exit time is still ahead
        }
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

void Animator::Begin(const AnimatorLayer& L, LayerRun& run, const AnimatorTransition& t) {
    // Taking a transition uses up the triggers it tests; other triggers stay set for later
    // transitions.
    for (const AnimatorCondition& c : t.conditions)
        if (rt_.controller->parameters[static_cast<size_t>(c.parameter)].type ==
            AnimatorParameterType::Trigger)
            rt_.params[static_cast<size_t>(c.parameter)].b = false;
    // The offset is a fraction of the destination clip: 0.25 of a 4 second clip starts it at 1 s.
    StatePlay dest{t.to, t.offset * static_cast<double>(L.states[static_cast<size_t>(t.to)].clip->length),
                   true};
    // Without a duration the state is replaced at once. This keeps the duration above 0 whenever
    // inTransition is set, which Tick relies on when it divides by it.
    if (t.duration <= 0) {
        run = {};
        run.current = dest;
        return;
    }
    run.next = dest;
    run.inTransition = true;
    run.elapsed = 0;
    run.duration = t.duration;
}

void Animator::AdvanceTo(const AnimatorLayer& L, StatePlay& p, double clipTime) {
    // Without forward movement nothing is collected and the play stays fresh, so an event at its
    // start waits for the first real step.
    if (!(clipTime > p.time)) return;
    const AnimationClip& clip = *L.states[static_cast<size_t>(p.state)].clip;
    hits_.clear();
    // A fresh play from 0 to 0.1 covers both ends and the next step to 0.2 leaves 0.1 out, so an
    // event at 0.1 is reported once.
    clip.CollectEvents(p.time, clipTime, p.fresh, clip.loop, hits_);
    anim_detail::Collect(hits_, clip, pending_);
    p.time = clipTime;
    p.fresh = false;
}

// A negative index means no speed parameter. Otherwise the two multiply, with the parameter held
// at 0 or above: speed 2 with 0.5 gives 1, and with -1 gives 0, which freezes the state.
double Animator::Rate(const AnimatorState& s) const {
    if (s.speedParameter < 0) return s.speed;
    return s.speed * std::max(0.0f, rt_.params[static_cast<size_t>(s.speedParameter)].f);
}

void Animator::Advance(const AnimatorLayer& L, StatePlay& p, double dt) {
    AdvanceTo(L, p, p.time + dt * Rate(L.states[static_cast<size_t>(p.state)]));
}

namespace {
// The first exit point of `t` in (n0, n1] of normalised time. A looping state offers an exit time
// below 1 on every pass; otherwise it is offered once.
bool ExitPoint(const AnimatorTransition& t, bool looping, double n0, double n1, double& point) {
    double e = t.exitTime;
    // Moves the exit time to the first pass after n0. With 0.75 and n0 at 2.25, floor(1.5) + 1
    // adds 2 and gives 2.75; with n0 exactly at 0.75 it gives 1.75, so a point already passed is
    // not offered again.
    if (looping && e < 1) e += std::max(0.0, std::floor(n0 - e) + 1);
    if (n0 < e && e <= n1) {
        point = e;
        return true;
    }
    return false;
}
}  // namespace

// Spends the frame's time piece by piece: each round finishes a crossfade, begins a transition, or
// runs the current state to its next exit point or to the end of the budget. What one piece leaves
// over goes to the next.
void Animator::AdvanceLayer(size_t li, double dt) {
    const AnimatorLayer& L = rt_.controller->layers[li];
    LayerRun& run = rt_.layers[li];
    double budget = dt;
    bool first = true;
    for (int guard = 0; guard < kMaxTransitionsPerFrame; ++guard) {
        if (run.inTransition) {
            // Both states move during a crossfade and both report events. With 0.125 s left of the
            // blend and a budget of 0.2, the step is 0.125 and 0.075 remains for the new state.
            // Parameters are not consulted until the blend is over.
            double step = std::min(budget, run.duration - run.elapsed);
            Advance(L, run.current, step);
            Advance(L, run.next, step);
            run.elapsed += step;
            budget -= step;
            // The small tolerance absorbs rounding in the summed steps, which could otherwise
            // leave a finished blend open for another frame.
            if (run.elapsed < run.duration - 1e-9) return;
            StatePlay next = run.next;
            run = {};
            run.current = next;
            if (budget <= 0) return;
            continue;
        }
        // Immediate transitions are looked for once per call. Two states whose conditions lead to
        // each other would otherwise swap back and forth within one frame.
        if (first) {
            first = false;
            if (const AnimatorTransition* t = FindImmediate(L, run)) {
                Begin(L, run, *t);
                continue;
            }
        }
        const AnimatorState& s = L.states[static_cast<size_t>(run.current.state)];
        const double len = s.clip->length;
        const double rate = Rate(s);
        // A frozen state reaches no exit point, and the division by rate below needs it above 0.
        if (budget <= 0 || rate <= 0) return;
        double n0 = run.current.time / len;
        double n1 = (run.current.time + budget * rate) / len;
        const AnimatorTransition* best = nullptr;
        double bestPoint = 0;
        for (const AnimatorTransition& t : L.transitions) {
            if (t.from != run.current.state || !t.hasExitTime) continue;
            double p;
            // The earliest exit point in the frame wins, and on a tie the first in the list. If
            // the conditions fail at that point, a looping state gets another chance on a later
            // pass, while one that does not loop is picked up by FindImmediate.
            if (ExitPoint(t, s.clip->loop, n0, n1, p) && (!best || p < bestPoint) && ConditionsHold(t)) {
                best = &t;
                bestPoint = p;
            }
        }
        if (!best) {
            Advance(L, run.current, budget);
            return;
        }
        // Only the time up to the exit point belongs to this state; the rest goes to the next.
        budget -= std::clamp((bestPoint * len - run.current.time) / rate, 0.0, budget);
        // Runs before Begin, which may discard this state, so its events up to and including the
        // exit point are still collected. At 1.5 s of a 2 second clip with rate 2 and exit time 1,
        // a budget of 1 s pays 0.25 and keeps 0.75.
        AdvanceTo(L, run.current, bestPoint * len);
        Begin(L, run, *best);
    }
}

void Animator::Tick(const Time& time) {
    Runtime* rt = Bound();
    if (!rt) return;
    std::shared_ptr<AnimatorController> keep = rt->controller;  // an event may change `controller`
    // A negative speed counts as 0, so the animator stands still instead of running backwards.
    double dt = (updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime) *
                std::max(0.0f, speed);
    pending_.clear();
    // Nothing moves while time stands still, transitions included: a trigger set during a pause
    // is taken once the game goes on.
    if (dt > 0)
        for (size_t li = 0; li < rt->layers.size(); ++li) AdvanceLayer(li, dt);
    // Runs even when no time has passed, so a Play made during a pause shows its pose. Layers are
    // applied in list order.
    for (size_t li = 0; li < rt->layers.size(); ++li) {
        const AnimatorLayer& L = keep->layers[li];
        const LayerRun& run = rt->layers[li];
        const AnimationClip& cur = *L.states[static_cast<size_t>(run.current.state)].clip;
        if (!cur.curves.empty()) targets_.Apply(*this, cur, cur.SampleTime(run.current.time, cur.loop), 1);
        if (run.inTransition) {
            const AnimationClip& next = *L.states[static_cast<size_t>(run.next.state)].clip;
            // The current state goes on at full weight and the next is applied after it with a
            // growing one: 0.1 s into a 0.4 second blend gives 0.25.
            float w = static_cast<float>(run.elapsed / run.duration);
            if (!next.curves.empty())
                targets_.Apply(*this, next, next.SampleTime(run.next.time, next.loop), w);
        }
    }
    // An event may play or cross-fade this animator again, which collects into pending_.
    dispatching_.swap(pending_);
    // If an earlier dispatch was cut short by an exception, its leftovers come back with the swap
    // and are dropped here.
    pending_.clear();
    // Sent after all layers are applied, so receivers find the object in this frame's pose.
    anim_detail::Dispatch(*this, dispatching_, missingReceivers_);
    dispatching_.clear();
}

}  // namespace ss
