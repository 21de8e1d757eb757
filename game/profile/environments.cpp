/*
 * Maps an environment id to its scene name or progress key; unknown ids give an empty view or
 * null, which callers must test for.
 */
#include "game/profile/environments.h"

#include "game/profile/profile_keys.h"

namespace ss {

std::string_view EnvironmentSceneName(int envId) {
    switch (envId) {
        case 0:
            return scenes::MainMenu;
        case 1:
            return scenes::Env1;
        case 2:
            return scenes::Env2;
        case 3:
            return scenes::Env3;
        default:
            return {};
    }
}

const char* EnvironmentProgressKey(int envId) {
    // Id 0, the menu, has a scene but no progress key, so it falls to the default.
    switch (envId) {
        case 1:
            return keys::PoolEnvProgress;
        case 2:
            return keys::TurrenEnvProgress;
        case 3:
            return keys::ForestEnvProgress;
        default:
            return nullptr;
    }
}

}  // namespace ss
