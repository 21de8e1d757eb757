// The content rule "clip-events": an animation clip's events reach a method of the animated object.
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/scene/content_rule.h"
#include "engine/scene/scene_rules.h"

namespace ss {

namespace {

void CheckClipEvents(const GameObject& animated, const AnimationClip& clip, const std::string& owner,
                     const RuleReport& report) {
    for (const ClipEvent& e : clip.events) {
        // One component with the method is enough, and it may be any component on the animated
        // object itself; parents and children are not searched. Each event is judged alone, so two
        // events calling the same absent function give two problems.
        bool received = false;
        for (const Component* c : animated.components())
            received = received || c->type().FindMethod(e.function);
        if (!received)
            report(&animated, owner + ": clip " + Quoted(clip.name) + " calls " + e.function +
                                  ", which no component of this object has");
    }
}

void ClipEventRule(World&, const Scene& scene, ValidationProblems& problems) {
    RuleReport report{problems};
    for (Animator* a : ComponentsIn<Animator>(scene)) {
        // A missing controller is itself a problem, and skipping on is required because the loops
        // below read its layers.
        if (!a->controller) {
            report(*a, "no controller");
            continue;
        }
        // Goes through each state of each layer, so a clip used by two states is checked, and
        // reported, twice.
        for (const AnimatorLayer& layer : a->controller->layers)
            for (const AnimatorState& s : layer.states)
                CheckClipEvents(a->gameObject(), *s.clip, "Animator", report);
    }
    for (Animation* a : ComponentsIn<Animation>(scene)) {
        // The single clip and the list are both checked. Empty entries are passed over in silence,
        // unlike an Animator without a controller.
        if (a->clip) CheckClipEvents(a->gameObject(), *a->clip, "Animation", report);
        for (const auto& c : a->clips)
            if (c) CheckClipEvents(a->gameObject(), *c, "Animation", report);
    }
}

}  // namespace

void AddClipEventRule(World& world) {
    AddContentRule(world, "clip-events", ClipEventRule);
}

}  // namespace ss
