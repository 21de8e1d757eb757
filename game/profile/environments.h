#pragma once
// Environment ids and the scene chain's names. Id 0 stands for the menu.
#include <string_view>

namespace ss {

namespace scenes {
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Env1 = "1_scifi1";
inline constexpr const char* Env2 = "2_scifi2";
inline constexpr const char* Env3 = "3_scifi3";
}  // namespace scenes

inline constexpr int kFirstEnvironmentId = 1;
inline constexpr int kLastEnvironmentId = 3;

// 0 "MainMenu", 1 to 3 the environment scenes; any other id the empty name.
std::string_view EnvironmentSceneName(int envId);
// The progress key of environments 1 to 3; null for any other id.
const char* EnvironmentProgressKey(int envId);

}  // namespace ss
