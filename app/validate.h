#pragma once
// `sector-strike --validate`: loads every scene of the build and checks the content rules.
#include <functional>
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

class ContentValidator {
public:
    void AddRule(std::string name, ContentRule rule);
    // Every problem of every scene of the build; an empty list means the content is sound.
    std::vector<ValidationProblem> Run(World& world) const;

private:
    std::vector<std::pair<std::string, ContentRule>> rules_;
};

}  // namespace ss
