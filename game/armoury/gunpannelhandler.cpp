/*
 * Carries out the weapon offers shown after a mission. Each button method pairs a fixed weapon id
 * and price with its own flag and hands them to Accept, which records ownership, takes the cash,
 * refreshes the screen's total and equips the weapon. The flags keep an offer from being paid for
 * twice.
 */
#include "game/armoury/gunpannelhandler.h"

#include <string>

#include "engine/store/profile_store.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_content.h"
#include "game/level/mission_complete_handler.h"
#include "game/profile/profile_keys.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

namespace {
// The only fixed prices of the game; the screen decides when an offer is shown and tests the cash.
constexpr int kMp5Id = 3, kMp5Price = 20000;
constexpr int kAk47Id = 4, kAk47Price = 45000;
constexpr int kShotgunId = 5, kShotgunPrice = 55000;
constexpr int kHeavyId = 6, kHeavyPrice = 100000;
}  // namespace

void Gunpannelhandler::Reflect(TypeBuilder<Gunpannelhandler>& t) {
    t.Field("trigger", &Gunpannelhandler::trigger)
        .Field("trigger2", &Gunpannelhandler::trigger2)
        .Field("trigger3", &Gunpannelhandler::trigger3)
        .Field("trigger4", &Gunpannelhandler::trigger4)
        .Method("BuyButton", &Gunpannelhandler::BuyButton)
        .Method("BuyButtonAK47", &Gunpannelhandler::BuyButtonAK47)
        .Method("BuyButtonShotgun", &Gunpannelhandler::BuyButtonShotgun)
        .Method("BuyButtonheavy", &Gunpannelhandler::BuyButtonheavy);
}

// The one offer that also logs the cash held before paying.
void Gunpannelhandler::BuyButton() {
    Accept({kMp5Id, kMp5Price}, trigger, true);
}
void Gunpannelhandler::BuyButtonAK47() {
    Accept({kAk47Id, kAk47Price}, trigger2, false);
}
void Gunpannelhandler::BuyButtonShotgun() {
    Accept({kShotgunId, kShotgunPrice}, trigger3, false);
}
void Gunpannelhandler::BuyButtonheavy() {
    Accept({kHeavyId, kHeavyPrice}, trigger4, false);
}

// The cash must already be known to cover the price, as no comparison is made here: 50000 less the
// 20000 offer stores 30000. The flag is taken by reference so that each offer closes separately.
void Gunpannelhandler::Accept(const Offer& offer, int& flag, bool logCash) {
    if (flag == 1) return;  // a second tap pays nothing
    ProfileStore& prefs = world().prefs();
    if (logCash) log().Info("cash " + std::to_string(prefs.GetInt(keys::currentCash)));
    weapons::MarkOwned(prefs, offer.weaponId);
    const int cash = prefs.GetInt(keys::currentCash) - offer.price;
    prefs.SetInt(keys::currentCash, cash);
    // Without the screen the purchase still goes through; only the label update is left out and
    // reported.
    if (MissionCompleteHandler* screen = MissionCompleteHandler::instance.Get())
        menu::SetText(*this, screen->TotalCoins, std::to_string(cash),
                      "the mission-complete screen's TotalCoins");
    else
        ReportUnset(*this, "the mission-complete screen (MissionCompleteHandler) for its TotalCoins");
    // The weapon is equipped at once, unlike a purchase in InventoryHandler, which leaves the
    // equipped one alone.
    prefs.SetInt(keys::EW, offer.weaponId);
    // The flag is held by this component and not in the profile.
    flag = 1;
}

}  // namespace ss
