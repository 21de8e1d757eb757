#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class Button;

// The level-selection panel: numbered level buttons on four pages. Every time the panel is shown it
// rebuilds from the profile: levels up to the environment's progress open, the newest highlighted,
// the page of that level shown.
class LevelSelectionScript : public Behaviour {
public:
    static inline InstanceRef<LevelSelectionScript> Instance;
    // The first progress value of each page; a progress above kLastPageEnd opens no page.
    static constexpr int kPageStarts[] = {0, 19, 37, 55};
    static constexpr int kLastPageEnd = 75;

    int clickedEnvID = 0;
    // Entry i is level i+1: child 0 its lock icon, child 1 its number label.
    std::vector<Ref<GameObject>> btnLevels;
    std::vector<Ref<GameObject>> levelButtons;  // for LockLevels only
    std::vector<Ref<GameObject>> screens;       // the pages
    Ref<Button> btnNextScreen;
    Ref<Button> btnBackScreen;
    int screenID = 0;

    void Awake() override;
    // The rebuild.
    void OnEnable() override;

    void BtnOnNextScreen();
    void BtnOnBackScreen();
    void LockLevels();
    void SetUnLockingStatus(int envID);
    void SetLevelScreenAtStart(int levelCount);
    // Entry i marks level i+1; SetHighLighter(id) shows the mark of level id alone.
    const std::vector<Ref<GameObject>>& highLighter() const { return highLighter_; }
    void SetHighLighter(int id);
    void SettingLevelText();
    void ResetAllButton();

    // The page a progress value opens on, or -1 for none.
    static int PageOf(int progress);

    static void Reflect(TypeBuilder<LevelSelectionScript>& t);

private:
    std::vector<Ref<GameObject>> highLighter_;
    void ShowOnly(int page);
    void SetInteractable(const Ref<Button>& button, bool value, const char* field);
};

}  // namespace ss
