#pragma once
// The main menu's two store links. They come whole from the build settings ("rateUsLink",
// "moreGamesLink"); the store identifiers in their query are percent-encoded before the link is
// handed to the platform, which opens only http and https links and never through a shell.
#include <string>
#include <string_view>

namespace ss {

class World;

namespace store_links {

// Percent-encodes every name and value of the link's query (RFC 3986 unreserved characters and
// existing %XX escapes stay); the rest of the link is left as it is.
std::string EncodeQuery(std::string_view url);

// Opens the link of a settings key; false (logged against `who`) when it is missing or refused.
bool Open(World& world, const char* settingsKey, std::string_view who);

}  // namespace store_links
}  // namespace ss
