/*
 * Prepares a world for the FPS framework by registering its component types under their names and
 * then adding the three services those components share.
 */
#include "framework/fps/fps_module.h"

#include <memory>
#include <stdexcept>

#include "framework/fps/crosshair.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/explosion.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_controller.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_hud.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/fps_pool.h"
#include "framework/fps/hit_events.h"
#include "framework/fps/inventory.h"
#include "framework/fps/pain_hud.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/player_event_handler.h"
#include "framework/fps/projectile.h"
#include "framework/fps/surface_identifier.h"
#include "framework/fps/touch_look.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "framework/fps/weapon_scroller.h"

namespace ss {

void InstallFps(World& world) {
    // The presence of FpsHooks marks a finished installation. Testing it before any registration
    // means a second call throws without touching the registry.
    if (world.GetService<FpsHooks>()) throw std::logic_error("InstallFps called twice on one world");
    Registry& r = world.registry();
    r.Register<DamageHandler>("DamageHandler");
    // The second template argument names the base class, DamageHandler, which is registered just
    // before.
    r.Register<PlayerDamageHandler, DamageHandler>("PlayerDamageHandler");
    r.Register<PainHud>("PainHud");
    r.Register<FpsHud>("FpsHud");
    r.Register<PlayerEventHandler>("PlayerEventHandler");
    r.Register<FpsCamera>("FpsCamera");
    r.Register<TouchLook>("TouchLook");
    r.Register<FpsInput>("FpsInput");
    r.Register<FpsController>("FpsController");
    r.Register<WeaponHandler>("WeaponHandler");
    r.Register<Weapon>("Weapon");
    r.Register<WeaponScroller>("WeaponScroller");
    r.Register<Crosshair>("Crosshair");
    r.Register<Projectile>("Projectile");
    r.Register<Explosion>("Explosion");
    r.Register<SurfaceIdentifier>("SurfaceIdentifier");
    r.Register<HitEvents>("HitEvents");
    r.Register<Inventory>("Inventory");
    // PooledObject derives from Component directly, not from Behaviour, so its base is named here.
    r.Register<PooledObject, Component>("PooledObject");
    // FpsInput, FpsController, FpsHud and PooledObject fetch these services while they run, so
    // they must be in place before such components do. The hooks start empty, and the game assigns
    // them afterwards.
    world.AddService(std::make_unique<FpsHooks>());
    world.AddService(std::make_unique<FpsInputState>());
    world.AddService(std::make_unique<FpsPool>());
}

}  // namespace ss
