/*
 * Sets up the agent package for a world by registering its component types and adding the services
 * they look up.
 */
#include "framework/ai/ai_module.h"

#include <memory>

#include "engine/core/world.h"
#include "framework/ai/ai_animation_switch.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_cover_point.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hit_box.h"
#include "framework/ai/ai_hooks.h"
#include "framework/ai/ai_squad_captain.h"
#include "framework/ai/ai_squad_follower.h"

namespace ss {

void InstallAi(World& world) {
    // AiHooks doubles as the mark of a finished install; without this check a second call would
    // repeat the registrations and add the services again.
    if (world.GetService<AiHooks>()) return;
    Registry& r = world.registry();
    r.Register<AiHealth>("AiHealth");
    r.Register<AiHitBox>("AiHitBox");
    r.Register<AiBehaviour>("AiBehaviour");
    r.Register<AiGun>("AiGun");
    r.Register<AiAnimationSwitch>("AiAnimationSwitch");
    r.Register<AiSquadCaptain>("AiSquadCaptain");
    r.Register<AiSquadFollower>("AiSquadFollower");
    r.Register<AiCoverPoint>("AiCoverPoint");
    world.AddService(std::make_unique<AiHooks>());
    // A cover point enabled before this service exists is not listed by its OnEnable.
    world.AddService(std::make_unique<AiCoverRegistry>());
}

}  // namespace ss
