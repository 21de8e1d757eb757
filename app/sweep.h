#pragma once
// The balance sweep: the built-in player plays chosen levels over several seeds, each mission in
// its own process, and the results go to a CSV file and an HTML report.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ss {

class ProfileStore;

inline constexpr int kSweepEnvironments = 3;
inline constexpr int kSweepLevels = 60;

// What the content says about money: the rewards of every level, the armoury's prices and bars.
struct Economy {
    // rewards[env - 1][level - 1]: cash paid for winning the level.
    std::vector<std::vector<int>> rewards;
    // grenadeRewards[env - 1]: level numbers whose reward panel grants grenades.
    std::vector<std::vector<int>> grenadeRewards;
    int grenadesPerReward = 2;
    // Armoury by weapon id (0 to 8): price and the bars the built-in player rates a weapon by.
    std::vector<int> prices;
    std::vector<float> damage, rateOfFire, range;
    // kinds[env - 1][level - 1]: the mission kind the level table names ("quota", "boss"...).
    std::vector<std::vector<std::string>> kinds;
};

// Reads the economy from the content folder; throws ContentError naming the file and the place.
Economy LoadEconomy(const std::filesystem::path& contentDir);
// The same, with a content error printed on stderr and nothing returned.
std::optional<Economy> LoadEconomyOrReport(const std::filesystem::path& contentDir);

// What a player has on reaching a level (the progression model):
// - the levels are played in order, environment 1 from level 1 to 60, then 2, then 3, each won once;
// - every win pays its reward, and reward panels of the grenade type add their grenades;
// - after every win, back in the menu, the player buys the one weapon the built-in player would:
//   the unowned one the cash covers that rates best (damage x rate of fire x range) above the
//   equipped one, and equips it. It buys no grenade packs and keeps the opening loadout slots.
// - grenades are kept: the model does not guess how many earlier missions used.
// The profile opens exactly the chosen level as the environment's newest.
struct StartProfile {
    int environment = 1, level = 1;
    int cash = 0;
    int grenades = 3;
    int equipped = 2;
    std::vector<int> owned;  // weapon ids 3 to 7 bought, in the order bought
    // progress[env - 1]: the value of the environment's progress key.
    int progress[kSweepEnvironments] = {1, 1, 1};
};

// `fresh`: a fresh profile's loadout and no cash, with the same progress.
StartProfile ProgressionProfile(const Economy& economy, int environment, int level, bool fresh);
// How the built-in player rates a weapon of the armoury.
float WeaponRating(const Economy& economy, int id);
// Writes the first-run values and then the model's into the store, and commits.
void WriteStartProfile(ProfileStore& store, const StartProfile& profile);

// One mission's result, one CSV row.
struct MissionResult {
    int environment = 0, level = 0;
    uint64_t seed = 0;
    std::string kind;
    std::string outcome;  // "won", "lost" or "stuck"
    double seconds = 0;
    int kills = 0;
    double damage = 0;
    int shots = 0, grenades = 0, cash = 0;
};

std::string CsvHeader();
std::string CsvRow(const MissionResult& r);
std::optional<MissionResult> ParseCsvRow(const std::string& line);

// The win threshold: a level passes when wins / seeds >= the fraction. "2/3" or "0.66".
std::optional<double> ParseWinFraction(const std::string& text);
// Levels (environment, level) whose share of won seeds falls under `minWin`, in order.
std::vector<std::pair<int, int>> LevelsUnder(const std::vector<MissionResult>& results, double minWin);

// The difficulty measure, per level. A mission's hardness is the health it cost plus the game
// seconds it took; a mission not won counts as the whole health (100) and the time limit of a
// fair fight (120 s), so a lost seed weighs more than any won one. A level's hardness is the mean
// over its seeds; its neighbours' is the mean of the levels up to two either side of it in the same
// environment, and `ratio` compares the two (above 2: the level is a spike).
inline constexpr double kLostHardness = 100 + 120;
struct LevelSummary {
    int environment = 0, level = 0;
    std::string kind;
    int played = 0, won = 0;
    double winSeconds = 0;                                  // mean over the won seeds, 0 when none was won
    double damage = 0, kills = 0, shots = 0, grenades = 0;  // means over all seeds
    double hardness = 0, neighbours = 0, ratio = 0;
};
double MissionHardness(const MissionResult& r);
std::vector<LevelSummary> SummariseLevels(const std::vector<MissionResult>& results);
// One row per level: the summary above, for a spreadsheet.
std::string LevelsCsv(const std::vector<LevelSummary>& levels);

// The self-contained report: tables and SVG charts drawn here, no scripts, no network.
std::string HtmlReport(const std::vector<MissionResult>& results, const Economy& economy, bool fresh,
                       double minWin);

struct SweepOptions {
    std::filesystem::path executable;  // this program, run once per mission
    std::filesystem::path contentDir;
    std::vector<int> environments{1, 2, 3};
    std::vector<int> levels;  // empty: 1 to 60
    int seeds = 3;
    uint64_t firstSeed = 1;
    int jobs = 0;  // 0: the core count
    bool fresh = false;
    std::string minWin = "2/3";
    std::filesystem::path out = "sweep";  // folder for sweep.csv and sweep.html
    bool jobsList = false;
};

struct MissionOptions {
    std::filesystem::path contentDir;
    int environment = 1, level = 1;
    uint64_t seed = 1;
    bool fresh = false;
    // The game's log (by default in the temporary folder, removed after) and an input recording
    // (none by default): `sector-strike --log F --record R mission ...` keeps them to see a loss.
    std::filesystem::path logFile, record;
};

// The job line that plays one mission (what the sweep runs and --jobs-list prints).
std::string MissionCommand(const SweepOptions& options, int environment, int level, uint64_t seed);
// Parses "1-5,9" into level numbers; empty on a malformed list or numbers out of 1..max.
std::vector<int> ParseNumberList(const std::string& text, int max);

// `sector-strike mission`: plays one mission from the model's profile and prints its CSV row.
int RunMission(const MissionOptions& options);
// `sector-strike sweep`: 0 when every level reaches the threshold, 1 when one falls under it or a
// job failed, 2 on bad arguments.
int RunSweep(const SweepOptions& options);

}  // namespace ss
