/*
 * Prepares the level panel each time it is enabled, then handles paging through its screens.
 * OnEnable numbers and locks the level buttons, takes the chosen environment from the menu, and
 * uses that environment's stored progress to pick the page, open the reached levels and place the
 * highlight. Locking must come before unlocking, because SetUnLockingStatus only opens buttons and
 * never closes one. screenID is the page shown, shared by the start-up choice and the two paging
 * methods.
 */
#include "game/frontend/level_selection_script.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/menu_content.h"
#include "game/frontend/mm_sound_handler.h"
#include "game/profile/environments.h"
#include "game/profile/profile_keys.h"

namespace ss {

namespace {
constexpr Color kLockedLabel{0.5f, 0.5f, 0.5f, 1};
constexpr Color kOpenLabel = Color::white();
// Child positions inside a level button: the lock comes first and the number second, so reordering
// the children in the content breaks both lookups.
constexpr int kLockIcon = 0;
constexpr int kNumberLabel = 1;
}  // namespace

void LevelSelectionScript::Reflect(TypeBuilder<LevelSelectionScript>& t) {
    t.Field("clickedEnvID", &LevelSelectionScript::clickedEnvID)
        .Field("btnLevels", &LevelSelectionScript::btnLevels)
        .Field("levelButtons", &LevelSelectionScript::levelButtons)
        .Field("screens", &LevelSelectionScript::screens)
        .Field("highLighter", &LevelSelectionScript::highLighter_)
        .Field("btnNextScreen", &LevelSelectionScript::btnNextScreen)
        .Field("btnBackScreen", &LevelSelectionScript::btnBackScreen)
        .Field("screenID", &LevelSelectionScript::screenID)
        .Method("BtnOnNextScreen", &LevelSelectionScript::BtnOnNextScreen)
        .Method("BtnOnBackScreen", &LevelSelectionScript::BtnOnBackScreen)
        .Method("LockLevels", &LevelSelectionScript::LockLevels)
        .Method("SetUnLockingStatus", &LevelSelectionScript::SetUnLockingStatus)
        .Method("SetLevelScreenAtStart", &LevelSelectionScript::SetLevelScreenAtStart)
        .Method("SetHighLighter", &LevelSelectionScript::SetHighLighter)
        .Method("SettingLevelText", &LevelSelectionScript::SettingLevelText)
        .Method("ResetAllButton", &LevelSelectionScript::ResetAllButton);
}

int LevelSelectionScript::PageOf(int progress) {
    if (progress < 0 || progress > kLastPageEnd) return -1;
    int page = 0;
    // Keeps the last page whose start is not above the progress, which relies on the starts being
    // in ascending order. If they were 0, 10 and 20, a progress of 12 would give page 1.
    for (int i = 0; i < static_cast<int>(std::size(kPageStarts)); ++i)
        if (progress >= kPageStarts[i]) page = i;
    return page;
}

void LevelSelectionScript::Awake() {
    Instance = this;
}

void LevelSelectionScript::OnEnable() {
    SettingLevelText();
    ResetAllButton();
    if (MMSoundHandler* sounds = MMSoundHandler::Instance.Get()) sounds->TriggerLSSound();

    // Without a menu, clickedEnvID keeps the value it already had, and that value is still stored
    // and used below.
    if (MainMenuManager* menuManager = MainMenuManager::Instance.Get())
        clickedEnvID = menuManager->tempEnvID;
    else
        ReportUnset(*this, "the menu (MainMenuManager) whose tempEnvID this panel shows");
    world().prefs().SetInt(keys::tempEnvID, clickedEnvID);
    log().Info(std::to_string(clickedEnvID) + " ID");

    const char* key = EnvironmentProgressKey(clickedEnvID);
    // An environment without a progress key counts as progress 0, so no level is opened and no
    // mark is shown.
    int levelCount = key ? world().prefs().GetInt(key) : 0;
    SetLevelScreenAtStart(levelCount);
    SetUnLockingStatus(clickedEnvID);
    SetHighLighter(levelCount);
}

void LevelSelectionScript::SettingLevelText() {
    for (size_t i = 0; i < btnLevels.size(); ++i) {
        GameObject* button = Required(*this, btnLevels, static_cast<int>(i), "btnLevels");
        if (!button) continue;
        // Levels are numbered from 1, so the button at index 0 becomes "Level_1".
        std::string number = std::to_string(i + 1);
        button->name = "Level_" + number;
        if (Text* label = menu::ChildLabel(*this, *button, kNumberLabel, "btnLevels")) label->text = number;
    }
}

void LevelSelectionScript::ResetAllButton() {
    for (size_t i = 0; i < btnLevels.size(); ++i) {
        GameObject* button = Required(*this, btnLevels, static_cast<int>(i), "btnLevels");
        if (!button) continue;
        if (auto* control = button->GetComponent<Button>()) control->interactable = false;
        if (Text* label = menu::ChildLabel(*this, *button, kNumberLabel, "btnLevels"))
            label->color = kLockedLabel;
        if (Transform* lock = button->transform().GetChild(kLockIcon)) lock->gameObject().SetActive(true);
    }
}

// Works on levelButtons, a separate list from the btnLevels used by ResetAllButton, and leaves the
// label colours as they are.
void LevelSelectionScript::LockLevels() {
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        GameObject* button = Required(*this, levelButtons, static_cast<int>(i), "levelButtons");
        if (!button) continue;
        if (auto* control = button->GetComponent<Button>()) control->interactable = false;
        if (Transform* lock = button->transform().GetChild(kLockIcon)) lock->gameObject().SetActive(true);
    }
}

void LevelSelectionScript::SetLevelScreenAtStart(int levelCount) {
    // Both buttons are enabled first, so the end pages below only have to switch one off.
    SetInteractable(btnBackScreen, true, "btnBackScreen");
    SetInteractable(btnNextScreen, true, "btnNextScreen");
    int page = PageOf(levelCount);
    if (page < 0) return;  // no page of its own: the buttons stay enabled and the page as it was
    // Only the progress's page: one paged to earlier would otherwise stay under it and take the taps.
    ShowOnly(page);
    if (page == 0) SetInteractable(btnBackScreen, false, "btnBackScreen");
    // The last page is counted from kPageStarts here but from screens in the paging methods, so
    // the two must have the same length for the next button to stop on the same page.
    if (page == static_cast<int>(std::size(kPageStarts)) - 1)
        SetInteractable(btnNextScreen, false, "btnNextScreen");
    screenID = page;
}

void LevelSelectionScript::SetUnLockingStatus(int envID) {
    const char* key = EnvironmentProgressKey(envID);
    // Without a key the buttons stay as they were, which after ResetAllButton means locked.
    if (!key) return;
    // After the last level the progress is one past the buttons: open only the buttons there are.
    int open = std::min(world().prefs().GetInt(key), static_cast<int>(btnLevels.size()));
    // Progress counts the open levels: 3 opens indices 0 to 2, which are levels 1 to 3. Zero or a
    // negative value opens none.
    for (int i = 0; i < open; ++i) {
        GameObject* button = Required(*this, btnLevels, i, "btnLevels");
        if (!button) continue;
        if (auto* control = button->GetComponent<Button>()) control->interactable = true;
        if (Transform* lock = button->transform().GetChild(kLockIcon)) lock->gameObject().SetActive(false);
        if (Text* label = menu::ChildLabel(*this, *button, kNumberLabel, "btnLevels"))
            label->color = kOpenLabel;
    }
}

void LevelSelectionScript::SetHighLighter(int id) {
    for (const Ref<GameObject>& mark : highLighter_)
        if (GameObject* o = mark.Get()) o->SetActive(false);
    // No environment chosen (0) or past the last level: there is no mark to show.
    int index = id - 1;
    // The progress is also the number of the newest open level, so 5 marks index 4.
    if (index < 0 || index >= static_cast<int>(highLighter_.size())) return;
    if (GameObject* mark = Required(*this, highLighter_, index, "highLighter")) mark->SetActive(true);
}

void LevelSelectionScript::BtnOnNextScreen() {
    const int last = static_cast<int>(screens.size()) - 1;
    if (screenID < 0 || screenID >= last) return;  // no page after this one
    int old = screenID++;
    // The old page tells whether the end was just reached. With three screens last is 2, so
    // leaving page 1 lands on page 2 and switches the next button off.
    if (old == last - 1) SetInteractable(btnNextScreen, false, "btnNextScreen");
    // There is now a page behind this one, even if the back button was off on page 0.
    SetInteractable(btnBackScreen, true, "btnBackScreen");
    ShowOnly(screenID);
}

void LevelSelectionScript::BtnOnBackScreen() {
    const int last = static_cast<int>(screens.size()) - 1;
    if (screenID <= 0 || screenID > last) return;  // no page before this one
    int old = screenID--;
    // Leaving page 1 lands on page 0, which has nothing before it.
    if (old == 1) SetInteractable(btnBackScreen, false, "btnBackScreen");
    SetInteractable(btnNextScreen, true, "btnNextScreen");
    ShowOnly(screenID);
}

void LevelSelectionScript::ShowOnly(int page) {
    // Every screen is hidden before one is shown, so the result does not depend on which page was
    // open before. Unset entries are passed over.
    for (const Ref<GameObject>& screen : screens)
        if (GameObject* o = screen.Get()) o->SetActive(false);
    if (GameObject* screen = Required(*this, screens, page, "screens")) screen->SetActive(true);
}

void LevelSelectionScript::SetInteractable(const Ref<Button>& button, bool value, const char* field) {
    if (Button* b = Required(*this, button, field)) b->interactable = value;
}

}  // namespace ss
