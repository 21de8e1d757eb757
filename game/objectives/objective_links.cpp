/*
 * Turns a distance into label text: 2.5 gives "2 m", 3.5 gives "4 m".
 */
#include "game/objectives/objective_links.h"

namespace ss::objectives {

std::string MetresLabel(float distance) {
    return std::to_string(Mathf::RoundToInt(distance)) + " m";
}

}  // namespace ss::objectives
