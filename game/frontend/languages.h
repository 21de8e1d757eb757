#pragma once
// The languages the menu offers: one string table per language under content/strings/. The
// index file lists the tables by language id (the profile's "languageID", the flag buttons'
// order); each table maps every text a player reads, as the game sets it, to its reading in that
// language. Texts the rules compose with numbers ("3-Left", "1/10") are no keys and keep their
// form; log lines and analytics texts never pass through the tables.
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace ss {

class AssetDatabase;

namespace languages {

inline constexpr const char* kIndexFile = "strings/languages.json";

using Table = std::map<std::string, std::string, std::less<>>;

// The table files by language id. Throws ContentError naming the file and the place.
std::vector<std::string> Files(const AssetDatabase& assets);
// One table. Throws ContentError naming the file and the key.
Table Load(const AssetDatabase& assets, const std::string& file);

}  // namespace languages

// Keeps the UI's translations on the stored language: at the end of every frame in which
// "languageID" differs from the language shown, its table is loaded. A content folder without
// string tables shows the texts as they are; a bad table is reported once, naming the file.
class LanguageService : public WorldService {
public:
    void OnEndFrame(World& world) override;

private:
    int applied_ = -1;
    int failed_ = -1;
};

}  // namespace ss
