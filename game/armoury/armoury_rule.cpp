/*
 * Checks the armoury's content in a menu scene and reports every mismatch it meets instead of
 * stopping at the first. ArmouryRule takes the tables and prices from each InventoryHandler, then
 * the loadout buttons from each InventoryManager, where LoadoutLabel looks for the weapon name.
 * AddArmouryRule hooks the rule into a world.
 */
#include "game/armoury/armoury_rule.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/content_rule.h"
#include "engine/ui/text.h"
#include "game/armoury/inventory_handler.h"
#include "game/armoury/inventory_manager.h"
#include "game/frontend/main_menu_manager.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

namespace {

void ArmouryRule(World&, const Scene& scene, ValidationProblems& problems) {
    if (ComponentsIn<MainMenuManager>(scene).empty()) return;  // the armoury is a part of the menu
    RuleReport report{problems};
    for (InventoryHandler* inv : ComponentsIn<InventoryHandler>(scene)) {
        const size_t n = static_cast<size_t>(weapons::kCount);
        if (inv->weaponModels.size() != n) report(*inv, "weaponModels needs the 9 entries of ids 0 to 8");
        if (inv->weaponsAmount.size() != n) report(*inv, "weaponsAmount needs the 9 prices of ids 0 to 8");
        if (inv->weaponsLockIcon.size() != 5)
            report(*inv, "weaponsLockIcon needs the 5 lock icons of ids 3 to 7");
        // Both tests are needed: 750 leaves a remainder of 250, but -500 divides evenly and is
        // caught by its sign alone. A price of 0 passes.
        for (size_t i = 0; i < inv->weaponsAmount.size(); ++i)
            if (inv->weaponsAmount[i] % 500 != 0 || inv->weaponsAmount[i] < 0)
                report(*inv, "weaponsAmount[" + std::to_string(i) + "] must be a multiple of 500");
        // Starts one past the first sold id, so that each price is compared with another sold
        // weapon's. The smaller bound keeps a short table from being read past its end: with 6
        // entries the last comparison is index 5 with 4. Equal prices are reported as well.
        for (size_t i = weapons::kFirstSoldId + 1;
             i < std::min<size_t>(inv->weaponsAmount.size(), weapons::kGatlingId + 1); ++i)
            if (inv->weaponsAmount[i] <= inv->weaponsAmount[i - 1])
                report(*inv, "the prices of ids 3 to 7 must rise with the weapon's power (weaponsAmount[" +
                                 std::to_string(i) + "])");
        // Held as pointers so that one loop can test all six arrays without copying them.
        const std::vector<float>* bars[] = {&inv->damage_,     &inv->accuracy_,    &inv->range_,
                                            &inv->rateOfFire_, &inv->magzineSize_, &inv->handling_};
        for (const auto* bar : bars) {
            if (bar->size() != n) report(*inv, "every statistic array needs the 9 entries of ids 0 to 8");
            for (float f : *bar)
                if (f < 0 || f > 1) report(*inv, "a statistic fraction lies outside 0 to 1");
        }
        // InventoryHandler uses one bar number for both lists, so they need the same length.
        if (inv->barsFiller.size() != 6 || inv->barHolder.size() != 6)
            report(*inv, "barsFiller and barHolder need the six statistic bars");
    }
    for (InventoryManager* im : ComponentsIn<InventoryManager>(scene)) {
        if (im->weaponButtons.size() != static_cast<size_t>(weapons::kEquippableCount))
            report(*im, "weaponButtons needs the buttons of weapon ids 0 to 7");
        // An unset button is reported here too, because LoadoutLabel answers null for it.
        for (const auto* list : {&im->weaponButtons, &im->freeWeaponButtons})
            for (const auto& ref : *list)
                if (!LoadoutLabel(ref.Get()))
                    report(ref.Get(),
                           "a loadout button needs the label with the weapon's in-level name at child 0");
    }
}

}  // namespace

// The search starts at the first child, so a label placed under a later child is not found. A null
// button or one without children gives null.
const Text* LoadoutLabel(const GameObject* button) {
    return button && !button->children().empty()
               ? button->children().front()->GetComponentInChildren<Text>(true)
               : nullptr;
}

void AddArmouryRule(World& world) {
    AddContentRule(world, "armoury", ArmouryRule);
}

}  // namespace ss
