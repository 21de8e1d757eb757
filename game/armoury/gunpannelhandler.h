#pragma once
#include "engine/core/reflection.h"

namespace ss {

// The weapon offers of the mission-complete screen: accepting one pays its fixed price, marks the
// weapon owned and equips it. Each offer is taken at most once while the screen lives.
class Gunpannelhandler : public Behaviour {
public:
    int trigger = 0;   // MP5 offer taken
    int trigger2 = 0;  // AK47
    int trigger3 = 0;  // shotgun
    int trigger4 = 0;  // heavy machine gun

    void BuyButton();
    void BuyButtonAK47();
    void BuyButtonShotgun();
    void BuyButtonheavy();

    static void Reflect(TypeBuilder<Gunpannelhandler>& t);

private:
    struct Offer {
        int weaponId;
        int price;
    };
    void Accept(const Offer& offer, int& flag, bool logCash);
};

}  // namespace ss
