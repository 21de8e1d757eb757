/*
 * Shows the tutorial hints while the stored MMTutorial value is 0; MarkCompleted writes 1, which
 * OnEnable finds at the next visit.
 */
#include "game/frontend/mm_tutorial_handler_script.h"

#include "engine/store/profile_store.h"
#include "engine/ui/mask.h"
#include "game/frontend/menu_content.h"
#include "game/profile/profile_keys.h"

namespace ss {

void MMTutorialHandlerScript::Reflect(TypeBuilder<MMTutorialHandlerScript>& t) {
    t.Field("TutorialObjHolder", &MMTutorialHandlerScript::TutorialObjHolder)
        .Field("levelSelectionMask", &MMTutorialHandlerScript::levelSelectionMask)
        .Method("MMTutorialCompleted", &MMTutorialHandlerScript::MMTutorialCompleted);
}

void MMTutorialHandlerScript::OnEnable() {
    if (world().prefs().GetInt(keys::MMTutorial) != 0) return;
    for (size_t i = 0; i < TutorialObjHolder.size(); ++i) {
        // Done inside the loop, so the mask stays on when there are no hints to show.
        if (Mask* mask = Required(*this, levelSelectionMask, "levelSelectionMask")) mask->SetEnabled(false);
        if (GameObject* hint = Required(*this, TutorialObjHolder, static_cast<int>(i), "TutorialObjHolder"))
            hint->SetActive(true);
    }
}

// Only stores the value; hints already on show are not hidden here.
void MMTutorialHandlerScript::MarkCompleted(World& world) {
    world.prefs().SetInt(keys::MMTutorial, 1);
}

}  // namespace ss
