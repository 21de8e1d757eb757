#pragma once
#include <vector>

#include "engine/core/world.h"

namespace ss {

class SwtichingWeaponsScript;

// The weapon a dead enemy leaves behind: a random one of its entries, shown by its model, given to
// the player who walks into it.
class InGameWeaponPickupScript : public Behaviour {
public:
    std::vector<int> weaponOrgGameID;  // weapon-panel ids on offer
    std::vector<Ref<GameObject>> weaponModels;
    int weaponID = 0;  // the entry on offer
    Ref<GameObject> pickupGameObject;
    Ref<SwtichingWeaponsScript> wSelector;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeBuilder<InGameWeaponPickupScript>& t);

private:
    void Draw();
};

}  // namespace ss
