// The sweep's HTML report: summary tables and SVG charts written out here, so the page needs no
// script and no network.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/sweep.h"

namespace ss {
namespace {

// Gives a mission kind the same colour in the legend and in the charts. A kind not in the table,
// such as the "?" of a level without a table entry, gets grey.
const char* KindColour(const std::string& kind) {
    static const std::map<std::string, const char*> colours = {
        {"episode", "#8c564b"}, {"quota", "#1f77b4"},          {"bomb1", "#ff7f0e"},   {"bomb2", "#d62728"},
        {"barrels", "#bcbd22"}, {"door", "#2ca02c"},           {"keydoor", "#17becf"}, {"route", "#9467bd"},
        {"guards", "#e377c2"},  {"barrels_guards", "#7f7f7f"}, {"boss", "#000000"}};
    auto it = colours.find(kind);
    return it == colours.end() ? "#999999" : it->second;
}

// Formats with rounding, so 12.96 at one decimal prints as 13.0. Coordinates, labels and table
// cells all use it, which keeps the markup short.
std::string Num(double v, int decimals = 0) {
    char t[32];
    std::snprintf(t, sizeof t, "%.*f", decimals, v);
    return t;
}

// A chart of one value by level number: bars or points, coloured by mission kind.
struct Series {
    // Matched by index with colours. Chart falls back to blue for a point without a colour.
    std::vector<std::pair<int, double>> points;  // level, value (missing levels are left out)
    std::vector<std::string> colours;
};

// Returns one complete SVG element. Later elements paint over earlier ones, so the order is frame,
// grid, marks, data and then the trend line on top.
std::string Chart(const std::string& title, const Series& s, double maxValue, int levels, bool bars,
                  const std::vector<std::pair<double, std::string>>& marks = {},
                  const std::vector<std::pair<int, double>>& trend = {}) {
    constexpr int kW = 900, kH = 220, kLeft = 60, kRight = 10, kTop = 24, kBottom = 30;
    // The margins leave a plot of 830 by 166: 900 - 60 - 10 wide and 220 - 24 - 30 high.
    const double plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
    // y divides by maxValue, and callers pass 0 when there is nothing to show, for example no won
    // level.
    if (maxValue <= 0) maxValue = 1;
    // Each level owns an equal slot and is drawn at its centre: with 60 levels, level 1 lands at
    // 60 + 0.5 / 60 * 830, about 66.9, and level 60 at about 883.1.
    auto x = [&](double level) { return kLeft + (level - 0.5) / levels * plotW; };
    // SVG's y axis points down, so 0 sits at 24 + 166 = 190 and maxValue at 24. Larger values are
    // held at the top edge instead of leaving the plot.
    auto y = [&](double v) { return kTop + plotH - std::min(v, maxValue) / maxValue * plotH; };
    std::ostringstream o;
    o << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kW << "' height='" << kH << "' role='img'>";
    o << "<text x='" << kLeft << "' y='16' font-size='13' font-weight='bold'>" << title << "</text>";
    o << "<rect x='" << kLeft << "' y='" << kTop << "' width='" << plotW << "' height='" << plotH
      << "' fill='#fafafa' stroke='#ccc'/>";
    // Five lines at quarters of the scale: a maximum of 200 gives 0, 50, 100, 150 and 200. Small
    // scales print two decimals, as 0.25 would otherwise read 0.
    for (int k = 0; k <= 4; ++k) {
        double v = maxValue * k / 4;
        o << "<line x1='" << kLeft << "' x2='" << kW - kRight << "' y1='" << Num(y(v), 1) << "' y2='"
          << Num(y(v), 1) << "' stroke='#e4e4e4'/><text x='" << kLeft - 4 << "' y='" << Num(y(v) + 4, 1)
          << "' font-size='10' text-anchor='end'>" << Num(v, maxValue < 5 ? 2 : 0) << "</text>";
    }
    // Numbering every level would crowd the axis, so 1 and the multiples of 5 are labelled.
    for (int n = 1; n <= levels; ++n)
        if (n == 1 || n % 5 == 0)
            o << "<text x='" << Num(x(n), 1) << "' y='" << kH - 12 << "' font-size='10' text-anchor='middle'>"
              << n << "</text>";
    // A mark above the scale is drawn along the top edge, because y clamps it; its label still
    // carries the text it was given.
    for (const auto& [v, label] : marks)
        o << "<line x1='" << kLeft << "' x2='" << kW - kRight << "' y1='" << Num(y(v), 1) << "' y2='"
          << Num(y(v), 1) << "' stroke='#c00' stroke-dasharray='4 3'/><text x='" << kW - kRight - 4 << "' y='"
          << Num(y(v) - 3, 1) << "' font-size='10' fill='#c00' text-anchor='end'>" << label << "</text>";
    // Leaves a gap of 2 between bars: 830 / 60 - 2 is about 11.8. The floor of 1 keeps bars
    // visible when there are very many levels.
    const double barW = std::max(1.0, plotW / levels - 2);
    std::string line;
    for (size_t i = 0; i < s.points.size(); ++i) {
        auto [n, v] = s.points[i];
        const std::string colour = i < s.colours.size() ? s.colours[i] : "#1f77b4";
        if (bars) {
            // An SVG rectangle grows downwards from its top, so it starts at y(v) and its height
            // reaches the baseline at 190. Half the scale gives y 107 and height 83. The nested
            // title shows as a tooltip.
            o << "<rect x='" << Num(x(n) - barW / 2, 1) << "' y='" << Num(y(v), 1) << "' width='"
              << Num(barW, 1) << "' height='" << Num(kTop + plotH - y(v), 1) << "' fill='" << colour
              << "'><title>level " << n << ": " << Num(v, 2) << "</title></rect>";
        } else {
            // The first point moves the pen and later ones draw to it, so a level left out is
            // bridged by a straight line. With bars the string stays empty and no path is written.
            line += (line.empty() ? "M" : " L") + Num(x(n), 1) + " " + Num(y(v), 1);
            o << "<circle cx='" << Num(x(n), 1) << "' cy='" << Num(y(v), 1) << "' r='3.5' fill='" << colour
              << "'><title>level " << n << ": " << Num(v, 1) << "</title></circle>";
        }
    }
    if (!line.empty()) o << "<path d='" << line << "' fill='none' stroke='#888' stroke-width='1'/>";
    std::string trendLine;
    for (auto [n, v] : trend)
        trendLine += (trendLine.empty() ? "M" : " L") + Num(x(n), 1) + " " + Num(y(v), 1);
    if (!trendLine.empty())
        o << "<path d='" << trendLine
          << "' fill='none' stroke='#c00' stroke-width='1.5' stroke-dasharray='5 3'/>";
    o << "</svg>\n";
    return o.str();
}

}  // namespace

// Builds the whole page in one string. The mission sections follow the results, while the cash
// sections replay the model for all three environments, so the economy must be fully loaded even
// if the sweep covered a few levels. Empty results still give a valid page.
std::string HtmlReport(const std::vector<MissionResult>& results, const Economy& economy, bool fresh,
                       double minWin) {
    // environment -> level -> its summary
    const std::vector<LevelSummary> summary = SummariseLevels(results);
    // The pointers lead into summary, which is const and outlives the map. The nested maps also
    // put environments and levels in ascending order for the loops below.
    std::map<int, std::map<int, const LevelSummary*>> by;
    std::set<std::string> kinds;
    for (const LevelSummary& l : summary) {
        by[l.environment][l.level] = &l;
        kinds.insert(l.kind);
    }
    // Uses the same results and threshold as the text and the "bad" rows, so the count in the
    // introduction agrees with the marked levels.
    const auto under = LevelsUnder(results, minWin);
    int won = 0;
    for (const MissionResult& r : results) won += r.outcome == "won" ? 1 : 0;

    std::ostringstream o;
    o << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Sector Strike balance sweep</title><style>"
         "body{font-family:sans-serif;margin:20px;color:#222}table{border-collapse:collapse;font-size:12px}"
         "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}th{background:#eee}"
         ".bad{background:#fdd}.legend span{display:inline-block;margin-right:12px;font-size:12px}"
         ".legend i{display:inline-block;width:11px;height:11px;margin-right:4px;vertical-align:-1px}"
         "</style></head><body>\n";
    // The threshold is rounded for display alone: 2/3 prints as 67%, while LevelsUnder compared
    // against the full fraction.
    o << "<h1>Balance sweep</h1><p>" << results.size() << " missions, " << won
      << " won; loadout: " << (fresh ? "a fresh profile's" : "the progression model's")
      << "; threshold: a level passes when at least " << Num(minWin * 100, 0)
      << "% of its seeds are won. Levels under it: " << under.size() << ".</p>\n";
    o << "<p class='legend'>Mission kinds: ";
    // Lists the kinds that occur in the results, once each and in alphabetical order.
    for (const std::string& k : kinds)
        o << "<span><i style='background:" << KindColour(k) << "'></i>" << k << "</span>";
    o << "</p>\n";

    for (auto& [env, levels] : by) {
        Series win, time, damage;
        double maxTime = 0, maxDamage = 0;
        for (const auto& [n, l] : levels) {
            const LevelSummary& s = *l;
            const std::string c = KindColour(s.kind);
            // A level has a summary when at least one mission was played, so the divisor is not 0.
            win.points.push_back({n, static_cast<double>(s.won) / s.played});
            win.colours.push_back(c);
            // A level without a win has winSeconds 0, which would look like an instant win, so it
            // is left out and the line runs past it.
            if (s.won) {
                time.points.push_back({n, s.winSeconds});
                time.colours.push_back(c);
                maxTime = std::max(maxTime, s.winSeconds);
            }
            damage.points.push_back({n, s.damage});
            damage.colours.push_back(c);
            maxDamage = std::max(maxDamage, s.damage);
        }
        o << "<h2>Environment " << env << "</h2>\n";
        // The scale is fixed at 1 so that the win charts of different environments can be compared
        // directly; the other charts scale to their own data.
        o << Chart("Win rate by level", win, 1.0, kSweepLevels, true, {{minWin, "threshold"}});
        // Rounds the scale up to a multiple of 50: 132 becomes 150, while 150 stays. A maximum of
        // 0 stays 0, and Chart then uses 1.
        o << Chart("Time to win (game seconds, mean of won seeds)", time, std::ceil(maxTime / 50) * 50,
                   kSweepLevels, false);
        o << Chart("Damage taken (health points, mean of all seeds)", damage, std::ceil(maxDamage / 50) * 50,
                   kSweepLevels, false);
        Series hard;
        std::vector<std::pair<int, double>> trend;
        double maxHard = 0;
        for (const LevelSummary& l : summary) {
            if (l.environment != env) continue;
            hard.points.push_back({l.level, l.hardness});
            hard.colours.push_back(KindColour(l.kind));
            // For a level with no neighbours in the sweep this equals its own hardness, so the
            // dashed line passes through its point.
            trend.push_back({l.level, l.neighbours});
            maxHard = std::max(maxHard, l.hardness);
        }
        o << Chart("Hardness (damage taken + seconds to win; a lost seed counts " + Num(kLostHardness) +
                       "); dashed: the neighbours' mean",
                   hard, std::ceil(maxHard / 50) * 50, kSweepLevels, false, {}, trend);
    }

    // The difficulty measure: spikes against the neighbours, and the step between environments.
    o << "<h2>Difficulty</h2><p>A mission's hardness is the health it cost plus the game seconds it took; a "
         "mission not won counts "
      << Num(kLostHardness)
      << ". A level's hardness is the mean of its seeds, its neighbours' the mean of the levels up to two "
         "either side in the same environment. A level more than twice as hard as its neighbours is a "
         "spike.</p>"
         "<table><tr><th>environment</th><th>levels</th><th>mean hardness</th><th>highest ratio to the "
         "neighbours</th><th>spikes (ratio &gt; 2)</th></tr>\n";
    // Reads the ratios that SummariseLevels worked out; nothing is compared anew here.
    for (const auto& [env, levels] : by) {
        double sum = 0, worst = 0;
        int count = 0, worstLevel = 0;
        std::string spikes;
        for (const LevelSummary& l : summary) {
            if (l.environment != env) continue;
            sum += l.hardness;
            ++count;
            // The strict comparison keeps the lowest level number when two levels share the
            // highest ratio.
            if (l.ratio > worst) {
                worst = l.ratio;
                worstLevel = l.level;
            }
            // A ratio of exactly 2 is not a spike, in line with the "more than twice" in the text
            // above.
            if (l.ratio > 2) spikes += (spikes.empty() ? "" : ", ") + std::to_string(l.level);
        }
        o << "<tr><td>" << env << "</td><td>" << count << "</td><td>" << Num(count ? sum / count : 0, 1)
          << "</td><td>" << Num(worst, 2) << " (level " << worstLevel << ")</td><td>"
          << (spikes.empty() ? "none" : spikes) << "</td></tr>\n";
    }
    o << "</table>\n";
    // Averages the swept levels from from to to, both included, with equal weight. The empty
    // result sets "nothing swept there" apart from a true mean of 0.
    auto meanOf = [&](int env, int from, int to) {
        double sum = 0;
        int n = 0;
        for (const LevelSummary& l : summary)
            if (l.environment == env && l.level >= from && l.level <= to) {
                sum += l.hardness;
                ++n;
            }
        return n ? std::optional<double>(sum / n) : std::nullopt;
    };
    // Starts at 2 because each environment is compared with the one before it. The end range is 60
    // - 4 = 56 to 60, five levels against five. The sentence is left out if either side has no
    // results, and equal means count as "no harder".
    for (int env = 2; env <= kSweepEnvironments; ++env) {
        auto last = meanOf(env - 1, kSweepLevels - 4, kSweepLevels), first = meanOf(env, 1, 5);
        if (last && first)
            o << "<p>Environment " << env << " levels 1-5: mean hardness " << Num(*first, 1)
              << "; environment " << env - 1 << " levels 56-60: " << Num(*last, 1)
              << (*first <= *last ? " (no harder)" : " (harder)") << ".</p>\n";
    }

    // Cash on reaching each level, by the progression model, with the armoury's prices.
    o << "<h2>Cash by level (progression model)</h2>\n";
    // Drawn for every environment and level whatever was swept, and with fresh set to false even
    // in a fresh-loadout report, since that profile has no cash to plot.
    for (int env = 1; env <= kSweepEnvironments; ++env) {
        Series cash;
        double maxCash = 0;
        for (int n = 1; n <= kSweepLevels; ++n) {
            // Each call replays all wins before this level, so nothing carries over from one turn
            // of the loop to the next.
            StartProfile p = ProgressionProfile(economy, env, n, false);
            // Cash earned in total shows when a purchase becomes possible; held cash drops at each buy.
            cash.points.push_back({n, p.cash});
            // The colours are borrowed and say nothing about the mission kind here: an equipped
            // weapon with id 3 or higher was bought, and the lower id is the opening one.
            cash.colours.push_back(p.equipped >= 3 ? KindColour("route") : KindColour("quota"));
            maxCash = std::max(maxCash, static_cast<double>(p.cash));
        }
        std::vector<std::pair<double, std::string>> marks;
        // Indexed by weapon id, so the blanks hold the places of ids 0 to 2 and the order must
        // follow the armoury's.
        const char* names[] = {"", "", "", "MP5", "AK47", "shotgun", "HMG", "Gatling"};
        // Prices up to 5% above the highest cash are marked too, to show a weapon just out of
        // reach: with at most 10000 held, 10500 still gets a line, drawn at the top edge. The size
        // test keeps a short price list from being overrun.
        for (int id = 3; id <= 7 && static_cast<size_t>(id) < economy.prices.size(); ++id)
            if (economy.prices[id] <= std::max(maxCash, 1.0) * 1.05)
                marks.push_back(
                    {economy.prices[id], std::string(names[id]) + " " + std::to_string(economy.prices[id])});
        // Rounds the scale up to a multiple of 10000, so 12300 gives 20000. The floor of 1 turns a
        // chart with no cash at all into a scale of 10000.
        o << Chart("Environment " + std::to_string(env) + ": cash held on reaching the level", cash,
                   std::ceil(std::max(maxCash, 1.0) / 10000) * 10000, kSweepLevels, true, marks);
    }
    o << "<table><tr><th>environment</th><th>level</th><th>equipped on "
         "arrival</th><th>owned</th><th>cash</th>"
         "<th>grenades</th></tr>\n";
    for (int env = 1; env <= kSweepEnvironments; ++env) {
        // Restarts for each environment, so level 1 gets a row even if the weapon came from the
        // environment before.
        int lastEquipped = -1;
        for (int n = 1; n <= kSweepLevels; ++n) {
            StartProfile p = ProgressionProfile(economy, env, n, false);
            // A purchase changes the equipped weapon, so no purchase goes unlisted. The profile is
            // the state on arrival: a weapon bought after winning level 4 first shows in the row
            // for level 5.
            if (p.equipped == lastEquipped && n != 1) continue;
            lastEquipped = p.equipped;
            std::string owned;
            // Ids appear in the order bought, so the last one is the weapon equipped.
            for (int id : p.owned) owned += (owned.empty() ? "" : " ") + std::to_string(id);
            o << "<tr><td>" << env << "</td><td>" << n << "</td><td>" << p.equipped << "</td><td>" << owned
              << "</td><td>" << p.cash << "</td><td>" << p.grenades << "</td></tr>\n";
        }
    }
    o << "</table><p>Rows show where the equipped weapon changes (weapon ids: 2 assault rifle, 3 MP5, 4 "
         "AK47, "
         "6 heavy machine gun, 7 Gatling gun).</p>\n";

    o << "<h2>Every level</h2><table><tr><th>env</th><th>level</th><th>kind</th><th>won</th><th>time to win "
         "(s)</th><th>damage</th><th>kills</th><th>shots</th><th>grenades</th></tr>\n";
    for (const auto& [env, levels] : by)
        for (const auto& [n, l] : levels) {
            const LevelSummary& s = *l;
            // Looks the level up in the list from LevelsUnder instead of comparing again, which
            // keeps its rounding tolerance in one place.
            bool bad = std::find(under.begin(), under.end(), std::make_pair(env, n)) != under.end();
            o << "<tr" << (bad ? " class='bad'" : "") << "><td>" << env << "</td><td>" << n << "</td><td>"
              << s.kind << "</td><td>" << s.won << "/" << s.played << "</td><td>"
              << (s.won ? Num(s.winSeconds, 1) : "-") << "</td><td>" << Num(s.damage) << "</td><td>"
              << Num(s.kills, 1) << "</td><td>" << Num(s.shots) << "</td><td>" << Num(s.grenades, 1)
              << "</td></tr>\n";
        }
    o << "</table></body></html>\n";
    return o.str();
}

}  // namespace ss
