#pragma once
// `sector-strike --validate`: loads every scene of the build and checks the content rules.
#include <set>
#include <string>
#include <vector>

#include "engine/scene/content_rule.h"

namespace ss {

class Scene;
class World;

// The build's settings file: readable, an object, and every setting the game reads present with
// its kind (the ad signature 32 lowercase hexadecimal characters, the links http or https). The
// messages name the setting, never its value.
std::vector<ValidationProblem> CheckSettingsFile(World& world);

class ContentValidator {
public:
    // Every problem of the settings file and of every scene of the build; an empty list means the
    // content is sound. The rules are the world's (ContentRules, added by each layer's module);
    // besides the rules, every weapon of a scene and every prefab its components
    // point at is copied and woken as a run would, and the content errors that logs are problems too.
    // The world is left with an empty active scene.
    std::vector<ValidationProblem> Run(World& world) const;

private:
    void TryCopies(World& world, Scene& trials, const Scene& scene, std::set<std::string>& triedPrefabs,
                   std::vector<ValidationProblem>& problems) const;
};

}  // namespace ss
