/*
 * Models what a player owns on reaching a level, plays one mission from that state and turns
 * result rows into figures per level. LoadEconomy reads rewards, prices and level kinds from the
 * scene files; ProgressionProfile replays the earlier wins over them, and WriteStartProfile stores
 * the outcome. RunMission chains these, runs the game headless on a temporary profile and prints a
 * CSV row. ParseCsvRow reads such a row back, and LevelsUnder and SummariseLevels group the
 * results by environment and level. Broken content travels as ContentError until
 * LoadEconomyOrReport prints it.
 */
#include "app/sweep.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/game_app.h"
#include "engine/scene/assets.h"
#include "engine/store/profile_store.h"
#include "game/profile/gameplay_statistic.h"
#include "game/profile/profile_keys.h"

namespace ss {
namespace {

using Json = nlohmann::json;

// Indexed by environment minus 1, as is kProgressKeys below; the two lists must keep the same
// order.
constexpr const char* kEnvScenes[kSweepEnvironments] = {"1_scifi1", "2_scifi2", "3_scifi3"};
constexpr const char* kProgressKeys[kSweepEnvironments] = {keys::PoolEnvProgress, keys::TurrenEnvProgress,
                                                           keys::ForestEnvProgress};
// Indexed by weapon id minus kFirstShopWeapon, so the order must follow ids 3 to 7: id 5 gives
// index 2, the isAdShotGun key.
constexpr const char* kOwnedKeys[] = {keys::isMp5, keys::isAK47, keys::isAdShotGun, keys::isHMG,
                                      keys::isGatling};
// Both ends are included. Widening the range needs a matching entry in kOwnedKeys and a larger
// minimum for the price list in LoadEconomy.
constexpr int kFirstShopWeapon = 3, kLastShopWeapon = 7;
constexpr int kFreshEquipped = 2, kFreshGrenades = 3;
// Progress that opens the next environment; a finished environment stands at its last level.
constexpr int kEnvUnlockProgress = 10;
constexpr int kGrenadeRewardType = 0;

// An unreadable file and malformed JSON both end as ContentError with the file's name, so callers
// have one exception type to handle.
Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The third argument makes the parser throw on bad input. Comments must be accepted
        // because the environment scenes open with the "//" lines that LevelKinds reads.
        return Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        throw ContentError(file.string() + ": " + e.what());
    }
}

// The first component of the type anywhere in the scene's object tree, with the object's path.
const Json* FindComponent(const Json& objects, const std::string& type, std::string& where,
                          const std::string& at = "") {
    // A value that is not an array counts as having no objects, which also ends the recursion.
    if (!objects.is_array()) return nullptr;
    for (const Json& o : objects) {
        // An object without a name shows as "?" in the path; a child B of a root object A gives
        // "/A/B".
        std::string path = at + "/" + o.value("name", std::string("?"));
        if (o.contains("components") && o["components"].is_array())
            for (const Json& c : o["components"])
                if (c.value("type", std::string()) == type) {
                    where = path;
                    // The pointer leads into the caller's JSON document, which must outlive it.
                    // The search is depth first: an object's own components, then its children,
                    // then its next sibling.
                    return &c;
                }
        if (o.contains("children"))
            if (const Json* c = FindComponent(o["children"], type, where, path)) return c;
    }
    return nullptr;
}

// Copies a numeric array out of a component, so the result no longer depends on the JSON document.
// An empty array is accepted here; callers that index the result check its length themselves.
template <typename T>
std::vector<T> NumberArray(const Json& component, const char* field, const std::filesystem::path& file,
                           const std::string& where) {
    auto it = component.find(field);
    if (it == component.end() || !it->is_array())
        throw ContentError(file.string() + ": " + where + ": " + field + " is missing or not an array");
    std::vector<T> out;
    for (const Json& v : *it) {
        // Checked before the conversion so that the error names the file, object and field; a
        // string would otherwise raise the JSON library's own exception.
        if (!v.is_number())
            throw ContentError(file.string() + ": " + where + ": " + field + " holds a non-number");
        out.push_back(v.get<T>());
    }
    return out;
}

// The level table at the head of an environment scene: "  3 boss | 4 quota ...".
std::vector<std::string> LevelKinds(const std::filesystem::path& file) {
    // Nothing is thrown here: a file that does not open, or has no table, leaves every kind at
    // "?". LoadEconomy has already read the same file through ReadJson by then.
    std::ifstream in(file);
    std::vector<std::string> kinds(kSweepLevels, "?");
    std::string line;
    // rfind at position 0 is a prefix test. The table ends at the first line that does not start
    // with "//", so a blank line above it would hide it.
    while (std::getline(in, line) && line.rfind("//", 0) == 0) {
        std::stringstream cells(line.substr(2));
        std::string cell;
        while (std::getline(cells, cell, '|')) {
            int n = 0;
            char name[64] = {};
            // Both a number and a word are needed, and the number must lie in 1 to 60; other
            // cells, such as headings, are skipped. " 3 boss " sets kinds[2] to "boss". The width
            // 63 leaves room for the terminator in name.
            if (std::sscanf(cell.c_str(), " %d %63s", &n, name) == 2 && n >= 1 && n <= kSweepLevels)
                kinds[static_cast<size_t>(n - 1)] = name;
        }
    }
    return kinds;
}

// Returns a reference into the scene, so the scene must outlive it. The empty array is static
// because a local one would be gone when the caller used the reference.
const Json& Objects(const Json& scene) {
    static const Json kNone = Json::array();
    auto it = scene.find("objects");
    return it == scene.end() ? kNone : *it;
}

// Makes a path usable as one word of a shell command; text without the listed characters is
// returned unchanged, which keeps the usual job lines short.
std::string Quote(const std::string& s) {
    if (s.find_first_of(" '\"\\$`") == std::string::npos) return s;
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

// Stops at the first fault, so an Economy that is returned has 60 or more rewards and 60 kinds for
// each environment, and at least 8 prices. The code that indexes these tables relies on that.
Economy LoadEconomy(const std::filesystem::path& contentDir) {
    Economy e;
    const auto menuFile = contentDir / "scenes" / "MainMenu.json";
    Json menu = ReadJson(menuFile);
    std::string where;
    const Json* shop = FindComponent(Objects(menu), "InventoryHandler", where);
    if (!shop) throw ContentError(menuFile.string() + ": no InventoryHandler");
    e.prices = NumberArray<int>(*shop, "weaponsAmount", menuFile, where);
    e.damage = NumberArray<float>(*shop, "damage_", menuFile, where);
    e.rateOfFire = NumberArray<float>(*shop, "rateOfFire_", menuFile, where);
    e.range = NumberArray<float>(*shop, "range_", menuFile, where);
    // ProgressionProfile indexes prices up to id 7 without a check of its own. The three bar
    // arrays need no such test, because WeaponRating counts a missing bar as 0.
    if (e.prices.size() <= static_cast<size_t>(kLastShopWeapon))
        throw ContentError(menuFile.string() + ": " + where + ": weaponsAmount has fewer than 8 weapons");
    for (int env = 1; env <= kSweepEnvironments; ++env) {
        const auto file = contentDir / "scenes" / (std::string(kEnvScenes[env - 1]) + ".json");
        Json scene = ReadJson(file);
        // The component points into this iteration's scene, so everything needed is copied out
        // before the iteration ends.
        const Json* done = FindComponent(Objects(scene), "MissionCompleteHandler", where);
        if (!done) throw ContentError(file.string() + ": no MissionCompleteHandler");
        auto rewards = NumberArray<int>(*done, "RewardedAmount", file, where);
        if (rewards.size() < static_cast<size_t>(kSweepLevels))
            throw ContentError(file.string() + ": " + where + ": RewardedAmount has fewer than 60 levels");
        auto levels = NumberArray<int>(*done, "rewardLevels", file, where);
        auto types = NumberArray<int>(*done, "rewardType", file, where);
        // The screen shows the first entry listed for a level.
        std::vector<int> grenades;
        std::set<int> seen;
        // The insertion comes before the type test, so a first entry of another type also claims
        // its level: level 4 listed with type 1 and then type 0 grants no grenades. Entries beyond
        // the shorter array are ignored. rewardLevels counts from 0, hence the + 1: an entry of 4
        // means level 5.
        for (size_t i = 0; i < levels.size() && i < types.size(); ++i)
            if (seen.insert(levels[i]).second && types[i] == kGrenadeRewardType)
                grenades.push_back(levels[i] + 1);
        // Each of the three lists gets one entry per environment in loop order, which keeps index
        // env - 1 valid for all of them.
        e.rewards.push_back(std::move(rewards));
        e.grenadeRewards.push_back(std::move(grenades));
        e.kinds.push_back(LevelKinds(file));
    }
    return e;
}

// The bars are multiplied, so one missing bar makes the whole rating 0. A negative id becomes a
// huge index in the cast and also rates 0.
float WeaponRating(const Economy& e, int id) {
    auto bar = [&](const std::vector<float>& v) { return static_cast<size_t>(id) < v.size() ? v[id] : 0.0f; };
    return bar(e.damage) * bar(e.rateOfFire) * bar(e.range);
}

// Replays the wins from the very first level instead of storing running totals, so equal arguments
// give equal profiles. It needs environment in 1 to 3 and level in 1 to 60. Environment 2, level 1
// means 60 wins in environment 1, none in 2, and progress {60, 1, 1}.
StartProfile ProgressionProfile(const Economy& e, int environment, int level, bool fresh) {
    StartProfile p;
    p.environment = environment;
    p.level = level;
    for (int env = 1; env <= kSweepEnvironments; ++env) {
        // Environments before the chosen one are finished; the chosen one stands at the level.
        p.progress[env - 1] = env < environment ? kSweepLevels : env == environment ? level : 1;
        // The chosen level itself has not been won yet: level 5 counts wins 1 to 4, and later
        // environments count none.
        const int last = env < environment ? kSweepLevels : env == environment ? level - 1 : 0;
        for (int n = 1; n <= last; ++n) {
            // The reward is added before the purchase below, so a win can help pay for the weapon
            // bought right after it.
            p.cash += e.rewards[static_cast<size_t>(env - 1)][static_cast<size_t>(n - 1)];
            const auto& g = e.grenadeRewards[static_cast<size_t>(env - 1)];
            if (std::find(g.begin(), g.end(), n) != g.end()) p.grenades += e.grenadesPerReward;
            // Back in the menu: the one purchase the built-in player makes.
            int best = -1;
            // The equipped weapon sets the bar and the comparison is strict, so an equal rating
            // buys nothing, and between two equally rated candidates the lower id wins.
            float bestRating = WeaponRating(e, p.equipped);
            for (int id = kFirstShopWeapon; id <= kLastShopWeapon; ++id) {
                if (std::find(p.owned.begin(), p.owned.end(), id) != p.owned.end()) continue;
                // A price equal to the cash is affordable. With 1000 cash, a weapon at 800 rated 8
                // and one at 1000 rated 9, the second is bought and the cash drops to 0.
                if (e.prices[static_cast<size_t>(id)] > p.cash) continue;
                if (float r = WeaponRating(e, id); r > bestRating) {
                    best = id;
                    bestRating = r;
                }
            }
            if (best >= 0) {
                // At most one weapon is bought per win, and it is equipped at once, so the last id
                // in owned is the equipped one and later purchases must beat it.
                p.cash -= e.prices[static_cast<size_t>(best)];
                p.owned.push_back(best);
                p.equipped = best;
            }
        }
    }
    // Applied after the replay so that it overrides the loadout and cash while progress stays at
    // the chosen level.
    if (fresh) {
        p.cash = 0;
        p.grenades = kFreshGrenades;
        p.equipped = kFreshEquipped;
        p.owned.clear();
    }
    return p;
}

// The order matters: the first-run values go in first and the model's values then overwrite those
// that share a key.
void WriteStartProfile(ProfileStore& store, const StartProfile& p) {
    for (const ProfileDefault& d : FirstRunDefaults()) {
        if (const int* i = std::get_if<int>(&d.value))
            store.SetInt(d.key, *i);
        else
            store.SetString(d.key, std::get<std::string_view>(d.value));
    }
    store.SetInt(keys::currentCash, p.cash);
    store.SetInt(keys::GrenadeCounter, p.grenades);
    store.SetInt(keys::EW, p.equipped);
    // Ids outside 3 to 7 would index past kOwnedKeys; ProgressionProfile adds none outside that
    // range.
    for (int id : p.owned) store.SetInt(kOwnedKeys[id - kFirstShopWeapon], 1);
    for (int env = 1; env <= kSweepEnvironments; ++env)
        store.SetInt(kProgressKeys[env - 1], p.progress[env - 1]);
    // The one-time messages of environments already past them were seen.
    if (p.progress[0] > kEnvUnlockProgress) store.SetInt(keys::modeunlockcheck_PoolEnv, 1);
    // Progress of exactly 10 leaves the first-run value in place; 11 or more, which includes the
    // 60 of a finished environment, sets the key.
    if (p.progress[1] > kEnvUnlockProgress) store.SetInt(keys::modeunlockcheck_TurrenEnv, 1);
    store.SetInt(keys::LanguageSelectionT, 1);
    store.Commit();
}

// The column order is shared with CsvRow and with the field numbers in ParseCsvRow; all three must
// change together.
std::string CsvHeader() {
    return "environment,level,seed,kind,outcome,seconds,kills,damage_taken,shots_fired,grenades_used,cash";
}

std::string CsvRow(const MissionResult& r) {
    char line[256];
    // Seconds keep one decimal and damage none, so a row read back is rounded: 12.34 seconds
    // becomes 12.3 and 7.6 damage becomes 8.
    std::snprintf(line, sizeof line, "%d,%d,%llu,%s,%s,%.1f,%d,%.0f,%d,%d,%d", r.environment, r.level,
                  static_cast<unsigned long long>(r.seed), r.kind.c_str(), r.outcome.c_str(), r.seconds,
                  r.kills, r.damage, r.shots, r.grenades, r.cash);
    return line;
}

std::optional<MissionResult> ParseCsvRow(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) f.push_back(cell);
    // A comma inside the kind would shift the fields and fail this count. An empty last field
    // fails too, since getline yields no cell for it.
    if (f.size() != 11) return std::nullopt;
    // The number conversions throw on text and on values out of range, and both mean "not a row".
    // The header line has 11 fields as well and is turned away here, at stoi.
    try {
        MissionResult r;
        r.environment = std::stoi(f[0]);
        r.level = std::stoi(f[1]);
        r.seed = std::stoull(f[2]);
        r.kind = f[3];
        r.outcome = f[4];
        r.seconds = std::stod(f[5]);
        r.kills = std::stoi(f[6]);
        r.damage = std::stod(f[7]);
        r.shots = std::stoi(f[8]);
        r.grenades = std::stoi(f[9]);
        r.cash = std::stoi(f[10]);
        if (r.outcome != "won" && r.outcome != "lost" && r.outcome != "stuck") return std::nullopt;
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Tries "a/b" first and a plain decimal second; text that fits neither, or lies outside 0 to 1,
// gives an empty result.
std::optional<double> ParseWinFraction(const std::string& text) {
    int a = 0, b = 0;
    char slash = 0, rest = 0;
    // The fourth conversion must fail, which rules out trailing text: "2/3x" yields 4. "0.66" also
    // yields 3 conversions, with '.' as the separator, so the slash test sends it on to strtod.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &slash, &b, &rest) == 3 && slash == '/') {
        if (b <= 0 || a < 0 || a > b) return std::nullopt;
        return static_cast<double>(a) / b;
    }
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Empty text needs its own test because strtod leaves end on the terminator there too. The
    // negated range check also rejects NaN, for which both comparisons are false.
    if (text.empty() || *end != '\0' || !(v >= 0 && v <= 1)) return std::nullopt;
    return v;
}

// A stuck mission counts as played but not won. A level enters the tally with its first result, so
// played is at least 1 and the division holds; the map's key order gives the sorted output.
std::vector<std::pair<int, int>> LevelsUnder(const std::vector<MissionResult>& results, double minWin) {
    std::map<std::pair<int, int>, std::pair<int, int>> tally;  // level -> (won, played)
    for (const MissionResult& r : results) {
        auto& t = tally[{r.environment, r.level}];
        t.first += r.outcome == "won" ? 1 : 0;
        ++t.second;
    }
    std::vector<std::pair<int, int>> under;
    // A small tolerance, so that 2 of 3 meets "2/3".
    for (const auto& [level, t] : tally)
        if (static_cast<double>(t.first) / t.second + 1e-9 < minWin) under.push_back(level);
    return under;
}

// A win with 30 damage in 45 seconds scores 75; lost and stuck missions both score kLostHardness,
// whatever their own figures.
double MissionHardness(const MissionResult& r) {
    return r.outcome == "won" ? r.damage + r.seconds : kLostHardness;
}

// Works in two passes: the first turns sums into means for each level, the second compares levels.
// Levels without a result get no entry.
std::vector<LevelSummary> SummariseLevels(const std::vector<MissionResult>& results) {
    std::map<std::pair<int, int>, LevelSummary> by;
    for (const MissionResult& r : results) {
        // A new entry starts at zero. Until the loop over the map divides them, the fields hold
        // sums, not means.
        LevelSummary& s = by[{r.environment, r.level}];
        s.environment = r.environment;
        s.level = r.level;
        s.kind = r.kind;
        ++s.played;
        if (r.outcome == "won") {
            ++s.won;
            s.winSeconds += r.seconds;
        }
        s.damage += r.damage;
        s.kills += r.kills;
        s.shots += r.shots;
        s.grenades += r.grenades;
        s.hardness += MissionHardness(r);
    }
    std::vector<LevelSummary> out;
    for (auto& [key, s] : by) {
        // winSeconds is divided by the wins alone and stays 0 without one; the other fields are
        // divided by played, which is at least 1.
        if (s.won) s.winSeconds /= s.won;
        s.damage /= s.played;
        s.kills /= s.played;
        s.shots /= s.played;
        s.grenades /= s.played;
        s.hardness /= s.played;
        out.push_back(s);
    }
    // Must follow the loop above, since it reads the finished hardness of other levels.
    for (LevelSummary& s : out) {
        double sum = 0;
        int n = 0;
        // The level itself is left out, and so are levels not played: level 1 compares with 2 and
        // 3. If level 10 has hardness 90 and levels 8, 9, 11 and 12 have 30, 40, 40 and 50, the
        // mean is 40 and the ratio 2.25.
        for (const LevelSummary& t : out)
            if (t.environment == s.environment && t.level != s.level && std::abs(t.level - s.level) <= 2) {
                sum += t.hardness;
                ++n;
            }
        // A level with no neighbour in the results is compared with itself, so it gets ratio 1
        // when its hardness is above 0.
        s.neighbours = n ? sum / n : s.hardness;
        s.ratio = s.neighbours > 0 ? s.hardness / s.neighbours : 1;
    }
    return out;
}

// The values must follow the header's order. The "seeds" column holds the missions played, and the
// means of shots and grenades are left out.
std::string LevelsCsv(const std::vector<LevelSummary>& levels) {
    std::ostringstream o;
    o << "environment,level,kind,seeds,won,win_seconds,damage_taken,kills,hardness,neighbours,ratio\n";
    char line[256];
    for (const LevelSummary& s : levels) {
        std::snprintf(line, sizeof line, "%d,%d,%s,%d,%d,%.1f,%.1f,%.1f,%.1f,%.1f,%.2f\n", s.environment,
                      s.level, s.kind.c_str(), s.played, s.won, s.winSeconds, s.damage, s.kills, s.hardness,
                      s.neighbours, s.ratio);
        o << line;
    }
    return o.str();
}

// One bad part rejects the whole list, so a typing error never yields a partial selection. Empty
// text gives an empty list as well.
std::vector<int> ParseNumberList(const std::string& text, int max) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int a = 0, b = 0;
        char dash = 0, rest = 0;
        int n = std::sscanf(part.c_str(), "%d%c%d%c", &a, &dash, &b, &rest);
        // The count tells the forms apart: "9" converts 1 item, "1-5" converts 3, "5-" stops at 2
        // and "1-5x" reaches 4. An empty part converts none and is rejected.
        if (n == 1) {
            b = a;
        } else if (n != 3 || dash != '-') {
            return {};
        }
        if (a < 1 || b > max || a > b) return {};
        for (int v = a; v <= b; ++v) out.push_back(v);
    }
    // Sorting brings duplicates together for unique, so "3,1-4" gives 1, 2, 3, 4.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The two paths go through Quote because the line is meant for a shell; the numbers need no
// quoting.
std::string MissionCommand(const SweepOptions& o, int environment, int level, uint64_t seed) {
    std::string line = Quote(o.executable.string()) + " mission --content " + Quote(o.contentDir.string()) +
                       " --env " + std::to_string(environment) + " --level " + std::to_string(level) +
                       " --seed " + std::to_string(seed);
    if (o.fresh) line += " --fresh-loadout";
    return line;
}

// Catches ContentError alone; other exceptions pass on to the caller.
std::optional<Economy> LoadEconomyOrReport(const std::filesystem::path& contentDir) {
    try {
        return LoadEconomy(contentDir);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "sector-strike: %s\n", e.what());
        return std::nullopt;
    }
}

// The environment and level must already be within range, as they index the economy's tables.
// Failures before the game starts return 1 without a row; after a finished run the result is 0
// even for a lost mission.
int RunMission(const MissionOptions& o) {
    const std::optional<Economy> loaded = LoadEconomyOrReport(o.contentDir);
    if (!loaded) return 1;
    const Economy& economy = *loaded;
    char pattern[] = "/tmp/sector-strike-mission-XXXXXX";
    // mkdtemp writes the unique name into pattern itself, so it must be a writable array. Each run
    // gets its own folder, which keeps parallel missions apart.
    if (!mkdtemp(pattern)) {
        std::perror("sector-strike: mission: cannot make a temporary folder");
        return 1;
    }
    const std::filesystem::path dir = pattern;
    AppOptions app;
    app.contentDir = o.contentDir;
    app.profilePath = dir / "profile.db";
    app.seed = o.seed;
    app.headless = true;
    app.autoplay = true;
    app.missions = 1;
    app.environment = o.environment;
    app.logFile = o.logFile.empty() ? dir / "log" : o.logFile;
    app.record = o.record;
    app.recordFile = dir / "record.csv";
    int code = 0;
    try {
        // The store goes out of scope with the try block, before RunGame is given the same profile
        // path.
        auto store = ProfileStore::Open(app.profilePath);
        WriteStartProfile(*store, ProgressionProfile(economy, o.environment, o.level, o.fresh));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sector-strike: %s\n", e.what());
        std::filesystem::remove_all(dir);
        return 1;
    }
    {
        // The bot's own lines are not this command's output: the row is.
        std::ostringstream botLines;
        // The old buffer must be put back before botLines is destroyed at the closing brace, or
        // std::cout would keep a dangling pointer.
        std::streambuf* saved = std::cout.rdbuf(botLines.rdbuf());
        code = RunGame(app);
        std::cout.rdbuf(saved);
    }
    MissionResult r;
    r.environment = o.environment;
    r.level = o.level;
    r.seed = o.seed;
    r.kind = economy.kinds[static_cast<size_t>(o.environment - 1)][static_cast<size_t>(o.level - 1)];
    r.outcome = "stuck";  // never reached the end of the mission
    std::ifstream record(app.recordFile);
    std::string line;
    if (std::getline(record, line)) {
        int env = 0, level = 0;
        char outcome[16] = {};
        // The outcome stops at the first character that is not a lower-case letter, and 15
        // characters plus the terminator fill the array. With fewer than nine matches the outcome
        // stays "stuck".
        if (std::sscanf(line.c_str(), "%d,%d,%15[a-z],%lf,%d,%lf,%d,%d,%d", &env, &level, outcome, &r.seconds,
                        &r.kills, &r.damage, &r.shots, &r.grenades, &r.cash) == 9) {
            r.outcome = outcome;
            if (env != o.environment || level != o.level) {
                std::fprintf(stderr,
                             "sector-strike: mission: played environment %d level %d, not %d level %d\n", env,
                             level, o.environment, o.level);
                r.outcome = "stuck";
            }
        }
    }
    // Comes after the record has been read. A log or recording that the caller placed elsewhere is
    // kept.
    std::filesystem::remove_all(dir);
    std::printf("%s\n", CsvRow(r).c_str());
    std::fflush(stdout);
    // Won, lost or stuck, the row is the result; a run that breaks down never gets here.
    (void)code;
    return 0;
}

}  // namespace ss
