#pragma once
// `sector-strike --validate`: loads every scene of the build and checks the content rules.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ss {

class Scene;
class World;

struct ValidationProblem {
    std::string file;
    std::string where;  // object path
    std::string what;
};

// A content rule: looks at one loaded (not yet live) scene and reports what is wrong with it.
using ContentRule = std::function<void(World&, const Scene&, std::vector<ValidationProblem>&)>;

// The build's settings file: readable, an object, and every setting the game reads present with
// its kind (the ad signature 32 lowercase hexadecimal characters, the links http or https). The
// messages name the setting, never its value.
std::vector<ValidationProblem> CheckSettingsFile(World& world);

class ContentValidator {
public:
    void AddRule(std::string name, ContentRule rule);
    // Every problem of the settings file and of every scene of the build; an empty list means the
    // content is sound. Besides the rules, every weapon of a scene and every prefab its components
    // point at is copied and woken as a run would, and the content errors that logs are problems too.
    // The world is left with an empty active scene.
    std::vector<ValidationProblem> Run(World& world) const;

private:
    void TryCopies(World& world, Scene& trials, const Scene& scene, std::set<std::string>& triedPrefabs,
                   std::vector<ValidationProblem>& problems) const;
    std::vector<std::pair<std::string, ContentRule>> rules_;
};

}  // namespace ss
