#pragma once
// What an explosion needs from a health holder that is not a DamageHandler (the AI agents' health
// receivers implement it), so the framework never includes their headers.
#include "engine/core/math.h"

namespace ss {

class IExplosionReceiver {
public:
    virtual ~IExplosionReceiver() = default;
    // An explosion in a radius reached this receiver: once per receiver per explosion.
    virtual void OnExplosionDamage(float damage, Vector3 origin) = 0;
    // A damage handler's blast reached a collider on this receiver's own object: take `damage`,
    // set the health to 0 and run the death check. Comes once per collider, possibly on a receiver
    // that is already dying; its death must still count once.
    virtual void OnBlastKill(float damage) = 0;
};

}  // namespace ss
