#pragma once
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_pose.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

struct Time;

// What a layer is playing, as game code asks for it.
struct AnimatorStateInfo {
    std::string name;  // empty when nothing plays (no controller)
    std::string layerName;
    float normalizedTime = 0;  // passes of the clip: goes on past 1 as the state keeps playing
    float length = 0;          // the state's clip length in seconds
    float speed = 1;
    bool loop = false;
    // "Idle" or "Base Layer.Idle".
    bool IsName(std::string_view stateName) const {
        return !name.empty() && (stateName == name || stateName == layerName + "." + name);
    }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };
inline std::vector<std::string_view> EnumNames(AnimatorUpdateMode) {
    return {"Normal", "UnscaledTime"};
}

// Plays a controller's state machine on its object. Advances after Update and the routines by the
// frame's scaled time (unscaled with UnscaledTime, for menus shown while the game is paused).
class Animator : public Behaviour {
public:
    AssetRef<AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: leaving the active hierarchy (or being disabled) sends every layer back to its default
    // state and every parameter to its default, so a panel's intro plays again when it is shown.
    bool keepAnimatorStateOnDisable = false;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Stays set until a transition that tests it is taken, which clears it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Switches to a state ("Idle" or "Layer.Idle") at once. Without a time, a state that is
    // already playing goes on rather than restarting; `layer` -1 searches every layer.
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // Blends into a state over `duration` seconds, as a transition would.
    void CrossFade(std::string_view stateName, float duration, int layer = -1);
    // Default states and parameter defaults again.
    void Rebind();

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of the crossfade under way (empty name when there is none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Animator>& t);

    // Once a frame, from the animation system.
    void Tick(const Time& time);

private:
    struct StatePlay {
        int state = -1;
        double time = 0;    // seconds of clip time, not wrapped
        bool fresh = true;  // events at the entry time fire with the first advance
    };
    struct LayerRun {
        StatePlay current;
        StatePlay next;
        bool inTransition = false;
        double elapsed = 0;
        double duration = 0;
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Runtime {
        std::shared_ptr<AnimatorController> controller;
        std::vector<ParamValue> params;
        std::vector<LayerRun> layers;
    };

    // Binds to `controller` when it is new or was changed; null when there is none.
    Runtime* Bound() const;
    void BindTo(const std::shared_ptr<AnimatorController>& c) const;
    ParamValue* Param(std::string_view name, AnimatorParameterType type, const char* op) const;
    void Report(const std::string& key, const std::string& message) const;
    AnimatorStateInfo Info(int layer, const StatePlay& p) const;
    bool FindState(std::string_view stateName, int layer, int& layerOut, int& stateOut) const;
    // The bound controller and the named state for Play or CrossFade (op); false, reported once,
    // when there is no controller or no such state.
    bool Resolve(const char* op, std::string_view stateName, int layer, Runtime*& rt, int& layerOut,
                 int& stateOut) const;

    void AdvanceLayer(size_t layer, double dt);
    void Advance(const AnimatorLayer& layer, StatePlay& p, double dt);
    // The state's playback rate now: its speed times its speed parameter, if it has one.
    double Rate(const AnimatorState& s) const;
    void AdvanceTo(const AnimatorLayer& layer, StatePlay& p, double clipTime);
    const AnimatorTransition* FindImmediate(const AnimatorLayer& layer, const LayerRun& run) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Begin(const AnimatorLayer& layer, LayerRun& run, const AnimatorTransition& t);

    void PlayByName(const std::string& stateName) { Play(stateName); }

    mutable Runtime rt_;
    mutable std::set<std::string> reported_;
    std::set<std::string> missingReceivers_;
    mutable anim_detail::CurveTargets targets_;  // room made when binding
    std::vector<anim_detail::PendingEvent> pending_, dispatching_;
    std::vector<const ClipEvent*> hits_;
    bool rebindOnEnable_ = false;
    bool registered_ = false;
};

}  // namespace ss
