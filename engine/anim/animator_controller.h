#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"

namespace ss {

class AssetDatabase;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // never null
    float speed = 1;
    // A float parameter that multiplies `speed` (negative values count as 0), or -1: a walk cycle
    // played at the rate its character moves keeps the feet from sliding.
    int speedParameter = -1;
};

struct AnimatorTransition {
    static constexpr int kAny = -1;
    int from = kAny;  // a state index, or kAny
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of the source state
    float duration = 0;               // crossfade, seconds
    float offset = 0;                 // normalised start time in the destination
    bool canTransitionToSelf = true;  // only for transitions from Any
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // in order of priority; Any transitions are tried first
    int defaultState = 0;

    int FindState(std::string_view stateName) const;  // -1 if none
};

// A state machine description from controllers/*.json:
//   {"parameters": [{"name", "type": "bool"|"float"|"int"|"trigger", "default"}],
//    "layers": [{"name", "defaultState", "states": [{"name", "clip": path or inline clip, "speed",
//                   "speedParameter" (a float parameter multiplying the speed), "loop", "events" (override
//                   the clip's, for clips of models: "models/a.glb#Walk")}],
//                "transitions": [{"from": state or "Any", "to", "conditions": [{"parameter",
//                   "mode": "if"|"ifNot"|"greater"|"less"|"equals"|"notEqual", "threshold"}],
//                   "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"}]}]}
class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;  // never empty

    int FindParameter(std::string_view parameterName) const;  // -1 if none

    // `label` starts every message (the file's content path). Clip paths are loaded through
    // `assets`; without it only inline clips are accepted. Throws ContentError.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& label,
                                                        AssetDatabase* assets);
};

const char* AnimatorParameterTypeName(AnimatorParameterType type);

}  // namespace ss
