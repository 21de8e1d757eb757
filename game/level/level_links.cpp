/*
 * Brings a level number into the range the content has and reports each number it had to change.
 */
#include "game/level/level_links.h"

namespace ss::level {

int CheckedLevel(const Component& who, int level, int count, std::string_view against) {
    if (count <= 0) {
        who.log().ContentError(Where(who), "level " + std::to_string(level) + " cannot be played: " +
                                               std::string(against) + " has no level");
        // The caller must test for 0 before using level - 1 as an index.
        return 0;
    }
    if (level >= 1 && level <= count) return level;
    // With 60 levels, 0 becomes 1 and 75 becomes 60.
    int nearest = level < 1 ? 1 : count;
    who.log().ContentError(Where(who), "selectedLevelID " + std::to_string(level) + " is outside 1 to " +
                                           std::to_string(count) + " (" + std::string(against) +
                                           "); using level " + std::to_string(nearest));
    return nearest;
}

}  // namespace ss::level
