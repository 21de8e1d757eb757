#include "app/validate.h"

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/scene/assets.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/weapon.h"
#include "game/profile/build_settings.h"

namespace ss {

namespace {
constexpr const char* kSettingsFile = "settings.json";

bool IsSignature(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

constexpr std::string_view kContentErrorPrefix = "content error: ";

// Reads every field of a component only to learn which objects its references point at.
class ReferenceCollector : public FieldContext {
public:
    GameObject* ResolveObject(std::string_view) override { throw FieldError("not resolving"); }
    std::shared_ptr<Asset> LoadAsset(std::string_view, std::type_index) override {
        throw FieldError("not loading");
    }
    std::string PathOf(const GameObject& o) override {
        found.push_back(&o);
        return {};
    }
    std::vector<const GameObject*> found;
};

void VisitTree(const GameObject& o, const std::function<void(const GameObject&)>& f) {
    f(o);
    for (const GameObject* c : o.children()) VisitTree(*c, f);
}

// The prefabs (by content path) that the components of a tree point at.
void CollectPrefabs(World& world, const GameObject& root, std::map<std::string, const GameObject*>& out) {
    VisitTree(root, [&](const GameObject& o) {
        for (const Component* c : o.components()) {
            ReferenceCollector refs;
            for (const FieldInfo& f : c->type().fields()) {
                try {
                    f.toJson(*c, refs);
                } catch (const std::exception&) {
                }
            }
            for (const GameObject* target : refs.found) {
                const GameObject* top = target;
                while (top->parent()) top = top->parent();
                std::string path = world.assets().PrefabPathOf(*top);
                if (!path.empty() && out.emplace(path, top).second) CollectPrefabs(world, *top, out);
            }
        }
    });
}

}  // namespace

std::vector<ValidationProblem> CheckSettingsFile(World& world) {
    std::vector<ValidationProblem> problems;
    Json doc;
    try {
        doc = world.assets().ReadJson(kSettingsFile, /*quoteText=*/false);
    } catch (const ContentError& e) {
        std::string what = e.what();
        if (what.rfind(std::string(kSettingsFile) + ": ", 0) == 0)
            what = what.substr(std::string(kSettingsFile).size() + 2);
        problems.push_back({kSettingsFile, "", what});
        return problems;
    }
    if (!doc.is_object()) {
        problems.push_back({kSettingsFile, "", "expected a JSON object of settings"});
        return problems;
    }
    auto check = [&](const char* key, bool (Json::*isKind)() const noexcept, const char* kind,
                     const std::function<const char*(const Json&)>& more = nullptr) {
        auto it = doc.find(key);
        if (it == doc.end()) {
            problems.push_back({kSettingsFile, key, "missing"});
        } else if (!((*it).*isKind)()) {
            problems.push_back(
                {kSettingsFile, key, std::string("expected ") + kind + ", got " + JsonTypeName(*it)});
        } else if (more) {
            if (const char* why = more(*it)) problems.push_back({kSettingsFile, key, why});
        }
    };
    namespace k = settings_keys;
    check(k::adSignature, &Json::is_string, "a string", [](const Json& v) -> const char* {
        return IsSignature(v.get<std::string>()) ? nullptr : "expected 32 lowercase hexadecimal characters";
    });
    check(k::devMode, &Json::is_boolean, "true or false");
    for (const char* key : {k::privacyPolicyLink, k::termsLink, k::rateUsLink, k::moreGamesLink})
        check(key, &Json::is_string, "a string", [](const Json& v) -> const char* {
            return Application::IsWebLink(v.get<std::string>()) ? nullptr : "expected an http or https link";
        });
    return problems;
}

// What a run checks only when an object comes alive (a weapon drawn for the first time, a prefab
// copied in): a copy of it is woken in a scene of trial copies and every content error it logs is
// a problem of the file it came from.
void ContentValidator::TryCopies(World& world, Scene& trials, const Scene& scene,
                                 std::set<std::string>& triedPrefabs,
                                 std::vector<ValidationProblem>& problems) const {
    std::vector<std::pair<const GameObject*, std::string>> originals;  // and the file to report in
    std::map<std::string, const GameObject*> prefabs;
    for (const GameObject* r : scene.roots()) {
        VisitTree(*r, [&](const GameObject& o) {
            if (o.GetComponent<Weapon>()) originals.emplace_back(&o, scene.file);
        });
        CollectPrefabs(world, *r, prefabs);
    }
    for (const auto& [path, root] : prefabs)
        if (triedPrefabs.insert(path).second) originals.emplace_back(root, path);
    for (const auto& [original, file] : originals) {
        std::vector<std::string> errors;
        int sink = world.log().AddSink(
            [&](const LogLine& line) {
                if (line.text.rfind(kContentErrorPrefix, 0) == 0)
                    errors.push_back(line.text.substr(kContentErrorPrefix.size()));
            },
            LogLevel::Error);
        // An explosion goes off as it wakes; the level's sound rule for it needs the level.
        auto& explosionRule = world.Service<FpsHooks>().explosion;
        auto rule = std::exchange(explosionRule, nullptr);
        GameObject* copy = world.InstantiateIn(trials, *original, nullptr);
        copy->SetActive(true);
        copy->SetActive(false);
        explosionRule = std::move(rule);
        world.log().RemoveSink(sink);
        const std::string where = file == scene.file ? original->path() : std::string();
        const std::string own = copy->path();
        for (std::string& e : errors) {
            // Only faults of the copy itself: a prefab woken outside its level misses what the
            // level gives it (a level manager, a player), and that is no fault of the prefab.
            if (e.rfind(own, 0) != 0 || (e.size() > own.size() && e[own.size()] != ' ' &&
                                         e[own.size()] != '/' && e[own.size()] != ':'))
                continue;
            std::string what = e.substr(own.size());
            if (!what.empty() && what.front() == '/')
                what = original->path() + what;  // a child of the copy
            else if (!what.empty() && what.front() == ' ')
                what.erase(0, 1);
            problems.push_back({file, where, what});
        }
    }
}

std::vector<ValidationProblem> ContentValidator::Run(World& world) const {
    std::vector<ValidationProblem> problems = CheckSettingsFile(world);
    world.ActivateScene(world.NewStagingScene("validation"));
    Scene& trials = *world.activeScene();
    std::set<std::string> triedPrefabs;
    ContentRules noRules;
    const ContentRules* rules = world.GetService<ContentRules>();
    const auto& all = (rules ? *rules : noRules).rules();
    for (const auto& [ruleName, rule] : all) rule->Begin();
    for (const std::string& name : world.sceneManager().buildScenes()) {
        std::string file = "scenes/" + name + ".json";
        std::unique_ptr<Scene> scene;
        try {
            scene = ContentLoader(world).LoadScene(file, name);
        } catch (const ContentError& e) {
            // The loader's message already begins with the file it failed in.
            std::string what = e.what();
            if (what.rfind(file + ": ", 0) == 0) what = what.substr(file.size() + 2);
            problems.push_back({file, "", what});
            continue;
        }
        for (const auto& [ruleName, rule] : all) {
            try {
                rule->Check(world, *scene, problems);
            } catch (const std::exception& e) {
                problems.push_back({file, "", "rule " + ruleName + " failed: " + e.what()});
            }
        }
        TryCopies(world, trials, *scene, triedPrefabs, problems);
        for (auto& p : problems)
            if (p.file.empty()) p.file = file;
        world.DiscardStagingScene(std::move(scene));
    }
    // The rules that compare scenes report once every scene was seen.
    for (const auto& [ruleName, rule] : all) {
        try {
            rule->Finish(world, problems);
        } catch (const std::exception& e) {
            problems.push_back({"build.json", "", "rule " + ruleName + " failed: " + e.what()});
        }
    }
    // The trial copies go with their scene.
    world.ActivateScene(world.NewStagingScene("validated"));
    return problems;
}

}  // namespace ss
