/*
 * Turns the stored language id into translations for the UI. At the end of a frame OnEndFrame
 * compares the id with the last one applied and the last one that failed; for a new id, Files
 * reads the index and Load the chosen table. Both throw on malformed content, and OnEndFrame
 * catches the error.
 */
#include "game/frontend/languages.h"

#include "engine/scene/assets.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "game/profile/profile_keys.h"

namespace ss {

namespace languages {

std::vector<std::string> Files(const AssetDatabase& assets) {
    Json index = assets.ReadJson(kIndexFile);
    const Json* list = index.is_object() && index.contains("languages") ? &index["languages"] : nullptr;
    if (!list || !list->is_array() || list->empty())
        throw ContentError(std::string(kIndexFile) +
                           ": \"languages\" must list the string tables by language id");
    std::vector<std::string> files;
    for (size_t i = 0; i < list->size(); ++i) {
        // An entry's position is its language id, so a bad one is an error; skipping it would
        // shift the ids after it.
        if (!(*list)[i].is_string())
            throw ContentError(std::string(kIndexFile) + ": languages[" + std::to_string(i) +
                               "] must be a file name");
        files.push_back((*list)[i].get<std::string>());
    }
    return files;
}

Table Load(const AssetDatabase& assets, const std::string& file) {
    Json doc = assets.ReadJson(file);
    const Json* texts = doc.is_object() && doc.contains("texts") ? &doc["texts"] : nullptr;
    if (!texts || !texts->is_object())
        throw ContentError(file + ": \"texts\" must map each text to its reading");
    Table table;
    for (auto it = texts->begin(); it != texts->end(); ++it) {
        if (!it.value().is_string() || it.value().get<std::string>().empty())
            throw ContentError(file + ": texts[\"" + it.key() + "\"] must be a non-empty string");
        table.emplace(it.key(), it.value().get<std::string>());
    }
    return table;
}

}  // namespace languages

void LanguageService::OnEndFrame(World& world) {
    const int id = world.prefs().GetInt(keys::languageID);
    // With three tables and 0 applied, a stored 7 fails once and is then left alone. Going back to
    // 0 needs no load, as that table is still in place.
    if (id == applied_ || id == failed_) return;
    UiSystem* ui = world.GetService<UiSystem>();
    // Neither id is recorded here, so the check is made again next frame.
    if (!ui || !world.assets().Exists(languages::kIndexFile)) return;
    try {
        std::vector<std::string> files = languages::Files(world.assets());
        if (id < 0 || id >= static_cast<int>(files.size()))
            throw ContentError(std::string(languages::kIndexFile) + ": no string table for languageID " +
                               std::to_string(id) + " (" + std::to_string(files.size()) + " languages)");
        // The table is read completely before the UI is touched, so an error in it cannot leave a
        // partial translation.
        ui->SetTranslations(languages::Load(world.assets(), files[static_cast<size_t>(id)]));
        applied_ = id;
        // Forgets the earlier failure, so that id gets another try when it is next chosen.
        failed_ = -1;
    } catch (const ContentError& e) {
        // The texts stay as they were shown; the content is at fault, not the player.
        world.log().Error(std::string("content error: ") + e.what());
        failed_ = id;
    }
}

}  // namespace ss
