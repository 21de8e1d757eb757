// Content, settings and profiles from outside that used to crash the game or lose data: each now
// fails with a message naming the file and the place, and the game goes no further with it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

// Kept in the form the settings check accepts, 32 lowercase hexadecimal characters, so that the
// baseline settings are valid. The tests also search the game's output and log for it.
constexpr const char* kSignature = "3f9a1c7e5b2d4068a1e9c3b7d5f20486";

// Binary mode keeps the bytes exact for the profile comparison. A file that can't be opened gives
// an empty string, not an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value is pasted in as raw JSON, so callers bring their own quotes and can leave one out. It
// starts at column 17, after the 16 characters of {"adSignature": and a space, which is the column
// the overflow case expects.
std::string Settings(const std::string& signatureValue) {
    return R"({"adSignature": )" + signatureValue + R"(, "devMode": true,
  "privacyPolicyLink": "https://example.com/p", "termsLink": "https://example.com/t",
  "rateUsLink": "https://example.com/r", "moreGamesLink": "https://example.com/m"})";
}

TEST(HostileContentTest, ValidateNamesTheFileAndThePlaceInsteadOfCrashing) {
    // Each of the 7600 rounds opens an object and an array, so the text nests 15,202 deep with the
    // outer pair. Every bracket is closed again, which leaves the depth as the only thing wrong
    // with it.
    const std::string deep = [] {
        std::string s = R"({"objects": [)";
        for (int i = 0; i < 7600; ++i) s += R"({"name": "a", "children": [)";
        for (int i = 0; i < 7600; ++i) s += "]}";
        return s + "]}";
    }();
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::string expected;
    } cases[] = {
        {"number overflow in a scene", "scenes/Start.json", R"({"objects": [{"name": "A",
  "transform": {"position": [1e999, 0, 0]}}]})",
         "scenes/Start.json: malformed JSON: number 1e999 out of range at line 2, column 30"},
        {"number overflow in a prefab", "prefabs/p.json", R"({"name": "P", "layer": -1e999})",
         "scenes/Start.json: /GameObject: prefab: prefabs/p.json: malformed JSON: number -1e999 out of range "
         "at line 1, column 24"},
        {"deep children", "scenes/Start.json", deep,
         "scenes/Start.json: malformed JSON: nested deeper than 256 levels at line 1"},
        {"long path component", "scenes/Start.json",
         R"({"objects": [{"prefab": "prefabs/)" + std::string(300, 'x') + R"(.json"}]})",
         "has a name longer than 255 characters"},
        {"position past the world", "scenes/Start.json",
         R"({"objects": [{"name": "Far", "transform": {"position": [0, 1e30, 0]}}]})",
         "scenes/Start.json: /Far: transform.position: each coordinate must be within 1000000"},
        {"scale past the world", "scenes/Start.json",
         R"({"objects": [{"name": "Big", "transform": {"scale": [1, 1, 3e38]}}]})",
         "scenes/Start.json: /Big: transform.scale: each coordinate must be within 1000000"},
        {"number overflow in the settings", "settings.json", Settings("1e999"),
         "settings.json: malformed JSON: number out of range at line 1, column 17"},
        {"signature without its closing quote", "settings.json", Settings("\"" + std::string(kSignature)),
         "settings.json: malformed JSON: parse error at line 1, column"},
        {"signature not hexadecimal", "settings.json", Settings("\"ABC\""),
         "settings.json: adSignature: expected 32 lowercase hexadecimal characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir content;
        content.Write("build.json", R"({"scenes": ["Start"]})");
        // The scene refers to the prefab so that validating it also reads prefabs/p.json; the
        // broken prefab is then reported under the scene's name first.
        content.Write("scenes/Start.json", R"({"objects": [{"prefab": "prefabs/p.json"}]})");
        content.Write("prefabs/p.json", R"({"name": "P"})");
        content.Write("settings.json", Settings('"' + std::string(kSignature) + '"'));
        // Written last, so that it takes the place of the valid file of the same name.
        content.Write(c.file, c.text);
        auto run = test::RunGame({"--validate", "--content", content.path().string()});
        EXPECT_EQ(run.exitCode, 1) << run.err.substr(0, 2000);
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out.substr(0, 2000);
        // Both streams are searched, because a parse error that quoted the unterminated string
        // would give the signature away.
        EXPECT_EQ((run.out + run.err).find(kSignature), std::string::npos);
    }
    // build.json is read before any scene: the run ends with the message.
    test::TempDir content;
    // The overflow sits under an extra key after a valid scene list, at column 28. Unlike the
    // cases above, this message is expected on standard error.
    content.Write("build.json", R"({"scenes": ["Start"], "x": 1e999})");
    auto run = test::RunGame({"--validate", "--content", content.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("build.json: malformed JSON: number 1e999 out of range at line 1, column 28"),
              std::string::npos)
        << run.err;
}

// The game's own content with one settings file swapped in.
void LinkContentWithSettings(const test::TempDir& content, const std::string& settings) {
    // The settings file must not be linked: writing to it below would go through the link and
    // overwrite the game's own. Directories are linked whole, so a test must not write inside them
    // either.
    for (const auto& entry : fs::directory_iterator(SS_CONTENT_DIR))
        if (entry.path().filename() != "settings.json")
            fs::create_symlink(entry.path(), content / entry.path().filename().string());
    content.Write("settings.json", settings);
}

TEST(BrokenSettingsTest, TheSignatureNeverReachesTheLogAndTheGameGoesOn) {
    // An unterminated string and an overflowing number both stop the parse. Validation exits with
    // 1 on the same settings, while a normal run logs the error and plays on.
    for (const std::string& signature : {"\"" + std::string(kSignature), std::string("1e999")}) {
        SCOPED_TRACE(signature);
        test::TempDir content, dir;
        LinkContentWithSettings(content, Settings(signature));
        fs::path log = dir / "log.txt";
        auto run = test::RunGame({"--headless", "--drive", "--content", content.path().string(), "--profile",
                                  (dir / "p.db").string(), "--log", log.string()},
                                 "{\"op\": \"frames\", \"n\": 2}\n"
                                 "{\"op\": \"call\", \"type\": \"ConsentScript\", \"method\": \"Yes\"}\n"
                                 "{\"op\": \"until\", \"scene\": \"MainMenu\", \"timeout\": 30}\n");
        std::string text = Slurp(log);
        EXPECT_EQ(text.find(kSignature), std::string::npos) << text.substr(0, 3000);
        // This also proves that the log was written; an empty one would pass the signature check
        // above.
        EXPECT_NE(text.find("settings.json: malformed JSON"), std::string::npos) << text.substr(0, 3000);
        auto lines = run.lines();
        // One reply for each of the three commands; the assertion stops the test before lines[2]
        // could be read out of range.
        ASSERT_EQ(lines.size(), 3u) << run.out << run.err.substr(0, 2000);
        EXPECT_EQ(Json::parse(lines[2])["ok"], true) << lines[2];  // past the consent screen
    }
}

// Writes a profile as another tool would, with the given rows.
void WriteProfile(const fs::path& file, const std::string& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite stores each value as given: '50000' stays
    // text and 50000 an integer. With an INTEGER column the text would be converted and the first
    // case would test nothing.
    std::string sql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); PRAGMA user_version = 1;"
        "INSERT INTO prefs VALUES " +
        rows + ";";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(HostileProfileTest, AnIntegerKeyHoldingTextIsRefusedAndTheFileKept) {
    // Each pair holds the rows and the key that the error must name. In the last one the refused
    // value is an integer, 2, so text is not the only thing turned away.
    const std::pair<const char*, const char*> cases[] = {
        {"('v1.0', 1), ('currentCash', '50000'), ('PoolEnvProgress', 4)", "'currentCash'"},
        {"('v1.0', '1'), ('currentCash', 50000)", "'v1.0'"},
        {"('v1.0', 1), ('weaponOne', 2)", "'weaponOne'"},
    };
    for (auto [rows, key] : cases) {
        SCOPED_TRACE(rows);
        test::TempDir dir;
        fs::path file = dir / "profile.db";
        WriteProfile(file, rows);
        // Taken after the database is closed and before the game runs, so any byte the game
        // changes shows.
        std::string before = Slurp(file);
        auto run = test::RunGame({"--headless", "--frames", "5", "--profile", file.string()});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(key), std::string::npos) << run.err;
        // Compared inside EXPECT_TRUE so that a failure doesn't print two binary files.
        EXPECT_TRUE(Slurp(file) == before) << "the profile changed";
    }
}

}  // namespace
}  // namespace ss
