#pragma once
// The build's settings (content/settings.json, through the platform's Application service) as the
// game reads them, and web links. The ad signature, the policy and store links and the ad
// development switch live only there.
#include <string>
#include <string_view>

namespace ss {

class World;

namespace settings_keys {
inline constexpr const char* adSignature = "adSignature";  // never logged or recorded
inline constexpr const char* devMode = "devMode";
inline constexpr const char* privacyPolicyLink = "privacyPolicyLink";
inline constexpr const char* termsLink = "termsLink";
inline constexpr const char* rateUsLink = "rateUsLink";
inline constexpr const char* moreGamesLink = "moreGamesLink";
}  // namespace settings_keys

namespace build_settings {

// A setting; empty (or false) when it is missing, with a content error naming the key and `who`
// needs it, or of the wrong kind (reported by the settings). Messages never show a secret value.
std::string String(World& world, std::string_view key, std::string_view who);
bool Bool(World& world, std::string_view key, std::string_view who);

// Opens an http or https link through the platform; an empty or refused link is logged. Returns
// whether it was handed on.
bool OpenLink(World& world, const std::string& url, std::string_view who);

}  // namespace build_settings
}  // namespace ss
