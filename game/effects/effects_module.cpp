/*
 * Enters the effect components in the world's registry, one call per type, so that each is known
 * there under a string name.
 */
#include "game/effects/effects_module.h"

#include "engine/core/world.h"
#include "game/effects/auto_disabler.h"
#include "game/effects/canvas_disabler.h"
#include "game/effects/cfx_blood_particle_destroyer.h"
#include "game/effects/destroy.h"
#include "game/effects/explosion_light.h"
#include "game/effects/image_swap.h"
#include "game/effects/material_changer.h"
#include "game/effects/mytext.h"
#include "game/effects/object_disabler.h"
#include "game/effects/particlemove.h"
#include "game/effects/rotate_with_touch.h"
#include "game/effects/self_destruct.h"
#include "game/effects/spin_logic.h"

namespace ss {

void InstallEffects(World& world) {
    Registry& r = world.registry();
    // Each string is spelled exactly like its class, lower-case first letters included (destroy,
    // mytext). It is separate from the C++ name: renaming a class leaves the registered name as it
    // was until the string is changed too.
    r.Register<AutoDisabler>("AutoDisabler");
    r.Register<ObjectDisabler>("ObjectDisabler");
    r.Register<CanvasDisabler>("CanvasDisabler");
    r.Register<SelfDestruct>("SelfDestruct");
    r.Register<destroy>("destroy");
    r.Register<cfxBloodParticleDestroyer>("cfxBloodParticleDestroyer");
    r.Register<explosion_light>("explosion_light");
    r.Register<materialChanger>("materialChanger");
    r.Register<Particlemove>("Particlemove");
    r.Register<SpinLogic>("SpinLogic");
    r.Register<rotateWithTouch>("rotateWithTouch");
    r.Register<ImageSwap>("ImageSwap");
    r.Register<mytext>("mytext");
}

}  // namespace ss
