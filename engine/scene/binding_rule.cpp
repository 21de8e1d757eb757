// The content rule "bindings": a control's bindings reach a method of their own scene.
#include "engine/scene/content_rule.h"
#include "engine/scene/scene_rules.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace ss {

namespace {

// A binding's receiver: what UiBinding::Invoke would call.
bool HasReceiver(const GameObject& target, const std::string& component, const std::string& method,
                 World& world) {
    // An empty component name leaves wanted null, which below means that any component with the
    // method will do. A name the registry does not know fails at once, so that a misspelt type is
    // not mistaken for that case.
    const TypeInfo* wanted = component.empty() ? nullptr : world.registry().Find(component);
    if (!component.empty() && !wanted) return false;
    for (const Component* c : target.components())
        if ((!wanted || c->type().IsA(*wanted)) && c->type().FindMethod(method)) return true;
    return false;
}

void CheckBindings(World& world, const Scene& scene, const Component& control, const char* list,
                   const std::vector<UiBinding>& bindings, const RuleReport& report) {
    for (size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        // Names the entry for the report by list, index and method, for example "onClick[0] Open".
        std::string where = std::string(list) + "[" + std::to_string(i) + "] " + b.method;
        const GameObject* target = b.target.Get();
        if (!target) {
            report(control, where + ": no target");
            // The checks below read the target, so a binding without one ends here with a single
            // problem.
            continue;
        }
        // Does not end the entry: a target outside the scene is still checked for the method, so
        // one binding can give two problems.
        if (!InScene(target, scene))
            report(control, where + ": the target " + target->path() + " is not an object of this scene");
        if (!HasReceiver(*target, b.component, b.method, world))
            report(control, where + ": " + target->path() + " has no component with a method " + b.method);
    }
}

// Runs one check over five lists: three on buttons and one each on toggles and sliders. The text
// passed along is the field name shown in the report, so it has to follow the field if that is
// renamed.
void BindingRule(World& world, const Scene& scene, ValidationProblems& problems) {
    RuleReport report{problems};
    for (Button* b : ComponentsIn<Button>(scene)) {
        CheckBindings(world, scene, *b, "onClick", b->onClick, report);
        CheckBindings(world, scene, *b, "onPress", b->onPress, report);
        CheckBindings(world, scene, *b, "onRelease", b->onRelease, report);
    }
    for (Toggle* t : ComponentsIn<Toggle>(scene))
        CheckBindings(world, scene, *t, "onValueChanged", t->onValueChanged, report);
    for (Slider* s : ComponentsIn<Slider>(scene))
        CheckBindings(world, scene, *s, "onValueChanged", s->onValueChanged, report);
}

}  // namespace

void AddBindingRule(World& world) {
    // The rule takes part in validation only after this call, which files it under the name
    // "bindings".
    AddContentRule(world, "bindings", BindingRule);
}

}  // namespace ss
