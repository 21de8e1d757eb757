/*
 * Keeps a world's content rules by name and gives rules the helpers they use to walk a scene. A
 * rule given as a plain function is wrapped in an object whose Check calls it, so both kinds share
 * one list and keep the order they were added in.
 */
#include "engine/scene/content_rule.h"

namespace ss {

namespace {

class FunctionRule : public ContentRule {
public:
    explicit FunctionRule(SceneRule f) : f_(std::move(f)) {}
    void Check(World& world, const Scene& scene, ValidationProblems& problems) override {
        f_(world, scene, problems);
    }

private:
    SceneRule f_;
};

}  // namespace

void ContentRules::Add(std::string name, std::unique_ptr<ContentRule> rule) {
    rules_.emplace_back(std::move(name), std::move(rule));
}

void ContentRules::Add(std::string name, SceneRule rule) {
    Add(std::move(name), std::make_unique<FunctionRule>(std::move(rule)));
}

void AddContentRule(World& world, std::string name, std::unique_ptr<ContentRule> rule) {
    ContentRules* rules = world.GetService<ContentRules>();
    // The first caller creates the service and later ones find it, so callers need no set-up step.
    if (!rules) rules = &world.AddService(std::make_unique<ContentRules>());
    rules->Add(std::move(name), std::move(rule));
}

void AddContentRule(World& world, std::string name, SceneRule rule) {
    AddContentRule(world, std::move(name), std::make_unique<FunctionRule>(std::move(rule)));
}

void VisitBelow(const GameObject& o, const std::function<void(const GameObject&)>& f) {
    f(o);
    for (const GameObject* c : o.children()) VisitBelow(*c, f);
}

void VisitScene(const Scene& scene, const std::function<void(const GameObject&)>& f) {
    for (const GameObject* r : scene.roots()) VisitBelow(*r, f);
}

// The pointers refer to the scene's own objects, so they must not be used after those are
// destroyed.
std::vector<const GameObject*> TaggedIn(const Scene& scene, const std::string& tag) {
    std::vector<const GameObject*> out;
    VisitScene(scene, [&](const GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
    });
    return out;
}

// A null object is in no scene, so a rule can pass an unset reference directly.
bool InScene(const GameObject* o, const Scene& scene) {
    return o && o->scene() == &scene;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace ss
