// Every field the game's design names for a component can be read by name on a live component
// (what the driver's "get" does), and every named operation can be called by name ("call").
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss::test {
namespace {

class PathsOnly : public FieldContext {
public:
    GameObject* ResolveObject(std::string_view path) override {
        throw FieldError("not resolving " + std::string(path));
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index) override {
        throw FieldError("not loading " + std::string(path));
    }
    std::string PathOf(const GameObject& o) override { return o.path(); }
};

struct Listed {
    std::string type, name;
    bool method;
};

std::vector<Listed> ReadList() {
    std::ifstream in(std::string(SS_TEST_DATA_DIR) + "/design_fields.txt");
    std::vector<Listed> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        Listed l;
        words >> l.type >> l.name;
        l.method = l.name.size() > 2 && l.name.ends_with("()");
        if (l.method) l.name.resize(l.name.size() - 2);
        out.push_back(l);
    }
    return out;
}

TEST(DesignFields, EveryListedFieldAndOperationIsReachableByName) {
    const std::vector<Listed> listed = ReadList();
    ASSERT_GT(listed.size(), 400u) << "the list was not found or is cut short";
    AppOptions o;
    o.contentDir = SS_CONTENT_DIR;
    o.validate = true;  // no profile
    std::unique_ptr<World> world = CreateGameWorld(o);
    World::Scope scope(*world);
    world->ActivateScene(world->NewStagingScene("fields"));
    PathsOnly paths;
    std::string missing;
    for (const Listed& l : listed) {
        const TypeInfo* type = world->registry().Find(l.type);
        if (!type) {
            missing += "no component type " + l.type + "\n";
            continue;
        }
        if (l.method) {
            if (!type->FindMethod(l.name)) missing += l.type + "." + l.name + "() is not callable\n";
            continue;
        }
        const FieldInfo* field = type->FindField(l.name);
        if (!field) {
            missing += l.type + "." + l.name + " is not readable\n";
            continue;
        }
        if (!type->creatable()) {
            missing += l.type + " cannot be created\n";
            continue;
        }
        // Read on a component of its own, on an inactive object so that nothing of it runs.
        GameObject* holder = world->CreateGameObject(l.type);
        holder->SetActive(false);
        Component* c = world->AddComponent(*holder, *type);
        try {
            (void)field->toJson(*c, paths);
        } catch (const std::exception& e) {
            missing += l.type + "." + l.name + " cannot be read: " + e.what() + "\n";
        }
    }
    EXPECT_EQ(missing, "");
}

// Through the driver: a field the component finds itself reads, a write to it is refused with its
// name, and a routine named by the design starts by name.
TEST(DesignFields, TheDriverReadsSetUpFieldsRefusesWritingThemAndCallsRoutinesByName) {
    TempDir content, profile;
    content.Write("build.json", R"({"scenes": ["Start"]})");
    content.Write("scenes/Start.json", R"({"objects": [
        {"name": "Voices", "components": [{"type": "AudioSource"}, {"type": "VoiceOverHandler"}]},
        {"name": "Splash", "components": [{"type": "StartNextScene", "mPlaySceneInSeconds": 100}]}]})");
    GameRun run = RunGame({"--headless", "--drive", "--content", content.path().string(), "--profile",
                           (profile / "profile.db").string()},
                          R"({"op": "frames", "n": 1}
{"op": "get", "path": "/Voices", "type": "VoiceOverHandler", "field": "source"}
{"op": "get", "path": "/Voices", "type": "VoiceOverHandler", "field": "lastPlayedR"}
{"op": "set", "path": "/Voices", "type": "VoiceOverHandler", "field": "lastPlayedR", "value": 3}
{"op": "call", "path": "/Splash", "type": "StartNextScene", "method": "PlayScene"}
)");
    std::vector<Json> r;
    for (const std::string& l : run.lines()) r.push_back(Json::parse(l));
    ASSERT_EQ(r.size(), 5u) << run.out << run.err;
    EXPECT_EQ(r[1]["value"], "/Voices#AudioSource");
    EXPECT_EQ(r[2]["value"], -1);
    EXPECT_FALSE(r[3]["ok"].get<bool>());
    EXPECT_NE(r[3]["error"].get<std::string>().find("lastPlayedR is read-only"), std::string::npos)
        << r[3].dump();
    EXPECT_TRUE(r[4]["ok"].get<bool>()) << r[4].dump();
}

}  // namespace
}  // namespace ss::test
