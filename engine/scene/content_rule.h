#pragma once
// Content rules for `sector-strike --validate`: what the scenes must hold so that the components
// find what they rely on. Each layer's module adds its rules (AddContentRule) beside the components
// whose invariants they check; the validator runs them over every scene of the build in order.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene.h"

namespace ss {

struct ValidationProblem {
    std::string file;
    std::string where;  // object path
    std::string what;
};

using ValidationProblems = std::vector<ValidationProblem>;

// Looks at one loaded (not yet live) scene at a time. A rule that compares scenes with each other
// gathers what it needs in Check and reports in Finish, after the last scene of the build.
class ContentRule {
public:
    virtual ~ContentRule() = default;
    // A fresh run over the build starts.
    virtual void Begin() {}
    virtual void Check(World& world, const Scene& scene, ValidationProblems& problems) = 0;
    virtual void Finish(World& /*world*/, ValidationProblems& /*problems*/) {}
};

// A rule that looks at each scene on its own.
using SceneRule = std::function<void(World&, const Scene&, ValidationProblems&)>;

// The rules of a world, in the order they were added.
class ContentRules : public WorldService {
public:
    void Add(std::string name, std::unique_ptr<ContentRule> rule);
    void Add(std::string name, SceneRule rule);
    const std::vector<std::pair<std::string, std::unique_ptr<ContentRule>>>& rules() const { return rules_; }

private:
    std::vector<std::pair<std::string, std::unique_ptr<ContentRule>>> rules_;
};

// Adds a rule to the world's rules (installing the service on first use).
void AddContentRule(World& world, std::string name, std::unique_ptr<ContentRule> rule);
void AddContentRule(World& world, std::string name, SceneRule rule);

// Reports against the scene being checked: the validator fills in the file.
struct RuleReport {
    ValidationProblems& out;
    void operator()(const GameObject* where, std::string what) const {
        out.push_back({"", where ? where->path() : std::string(), std::move(what)});
    }
    void operator()(const Component& where, std::string what) const {
        out.push_back({"", where.gameObject().path(), where.typeName() + ": " + std::move(what)});
    }
};

// The object and every object below it, active or not, in hierarchy order.
void VisitBelow(const GameObject& o, const std::function<void(const GameObject&)>& f);
void VisitScene(const Scene& scene, const std::function<void(const GameObject&)>& f);

// Every component of type T in the scene, or below (and on) `root`.
template <class T>
std::vector<T*> ComponentsBelow(const GameObject& root) {
    std::vector<T*> out;
    VisitBelow(root, [&](const GameObject& o) {
        for (T* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

template <class T>
std::vector<T*> ComponentsIn(const Scene& scene) {
    std::vector<T*> out;
    for (const GameObject* r : scene.roots())
        for (T* c : ComponentsBelow<T>(*r)) out.push_back(c);
    return out;
}

std::vector<const GameObject*> TaggedIn(const Scene& scene, const std::string& tag);
bool InScene(const GameObject* o, const Scene& scene);
// A name as a message quotes it.
std::string Quoted(const std::string& s);

}  // namespace ss
