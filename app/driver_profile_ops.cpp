// The driver's ops on the profile and the log: pref, prefs, setpref, log.
#include <algorithm>

#include "app/driver.h"
#include "app/driver_args.h"
#include "app/driver_ops.h"
#include "engine/core/world.h"
#include "engine/store/profile_store.h"

namespace ss {

// Asks for the integer before the string and answers "missing" for an unknown key instead of
// throwing, so a script can probe for one.
Json PrefOp(Driver& d, const Json& c) {
    std::string key = RequireString(c, "key");
    ProfileStore& p = d.world().prefs();
    if (p.HasInt(key)) return Json{{"type", "int"}, {"value", p.GetInt(key)}};
    if (p.HasString(key)) return Json{{"type", "string"}, {"value", p.GetString(key)}};
    return Json{{"type", "missing"}};
}

Json PrefsOp(Driver& d, const Json&) {
    Json out = Json::array();
    for (const auto& e : d.world().prefs().All()) {
        if (auto* i = std::get_if<int>(&e.value))
            out.push_back({{"key", e.key}, {"type", "int"}, {"value", *i}});
        else
            out.push_back({{"key", e.key}, {"type", "string"}, {"value", std::get<std::string>(e.value)}});
    }
    return out;
}

Json SetPrefOp(Driver& d, const Json& c) {
    std::string key = RequireString(c, "key");
    // "int" wins when a command carries both members.
    if (c.contains("int")) {
        if (!c["int"].is_number_integer()) throw DriverError("\"int\" must be an integer");
        // The integer test above also accepts numbers wider than an int, so IntOf's result is
        // tested before anything is stored.
        auto n = IntOf(c["int"]);
        if (!n) throw DriverError("\"int\" must be a 32-bit integer (-2147483648 to 2147483647)");
        d.world().prefs().SetInt(key, *n);
    } else if (c.contains("string")) {
        d.world().prefs().SetString(key, RequireString(c, "string"));
    } else {
        throw DriverError("\"setpref\" needs \"int\" or \"string\"");
    }
    return Json(nullptr);
}

Json LogOp(Driver& d, const Json& c) {
    const Log& log = d.world().log();
    size_t since = 0;
    if (c.contains("since")) {
        if (!c["since"].is_number_unsigned()) throw DriverError("\"since\" must be a line index");
        since = c["since"].get<size_t>();
    }
    size_t first = log.historyStart();
    size_t end = first + log.historySize();
    Json lines = Json::array();
    for (size_t i = std::max(since, first); i < end; ++i) {
        LogLineView l = log.historyLine(i - first);
        lines.push_back({{"level", LogLevelName(l.level)}, {"text", std::string(l.text)}});
    }
    // Passing "next" back as "since" continues without gaps or repeats while the lines are still
    // kept.
    return Json{{"lines", lines}, {"next", end}};
}

}  // namespace ss
