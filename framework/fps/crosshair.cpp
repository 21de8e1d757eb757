#include "framework/fps/crosshair.h"

#include "engine/physics/physics.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/weapon_handler.h"

namespace ss {

void Crosshair::Reflect(TypeBuilder<Crosshair>& t) {
    t.Field("trackingRadius", &Crosshair::trackingRadius).Field("enemyLayers", &Crosshair::enemyLayers);
}

float Crosshair::ReachFor(std::string_view weaponName) {
    if (weaponName == "1Knife") return 1.25f;
    if (weaponName == "5GrenadeThrow") return 0;
    return Mathf::Infinity;
}

FpsCamera* Crosshair::camera() {
    // Searched for once: a crosshair beside the camera finds it at no cost, one elsewhere on the HUD
    // would otherwise scan the scene every frame.
    if (!camera_) camera_ = GetComponentInParent<FpsCamera>();
    if (!camera_) camera_ = world().FindObjectOfType<FpsCamera>();
    return camera_.Get();
}

bool Crosshair::playerAlive() {
    FpsCamera* cam = camera();
    DamageHandler* health = cam ? cam->GetComponentInParent<DamageHandler>() : nullptr;
    return !health || !health->isDead();
}

bool Crosshair::autoFiring() const {
    FpsInput* input = FpsInput::Instance.Get();
    Component* manager = input ? input->levelManager.Get() : nullptr;
    auto& hook = world().Service<FpsHooks>().autoFiring;
    return manager && hook && hook(*manager);
}

std::string_view Crosshair::heldWeaponName() {
    if (auto& hook = world().Service<FpsHooks>().heldWeaponName) return hook(*this);
    FpsCamera* cam = camera();
    auto* handler = cam ? cam->GetComponentInParent<WeaponHandler>() : nullptr;
    return handler ? std::string_view(handler->currentWeaponName()) : std::string_view();
}

void Crosshair::Update() {
    tracking_ = false;
    target_ = nullptr;
    FpsCamera* cam = camera();
    if (!cam || !playerAlive()) return;
    float reach = ReachFor(heldWeaponName());
    if (reach <= 0) return;
    Physics& physics = Physics::Of(world());
    Vector3 origin = cam->transform().position();
    Vector3 dir = cam->transform().forward();
    DamageHandler* own = cam->GetComponentInParent<DamageHandler>();
    // Nothing is tracked through a wall.
    int walls = ~enemyLayers & ~LayerBit(2);
    if (int layer = cam->transform().parent() ? cam->transform().parent()->gameObject().layer : 0; layer != 0)
        walls &= ~LayerBit(layer);
    RaycastHit wall;
    GameObject* found = nullptr;
    if (physics.Raycast(origin, dir, wall, reach, walls)) {
        reach = wall.distance;
        // A hand-placed soldier or boss has no hit boxes: the body its shots strike is the target.
        if (IsLivingTarget(wall.collider->gameObject(), own)) found = &wall.collider->gameObject();
    }
    if (!found) found = SweepForTarget(physics, origin, dir, reach, walls, own);
    if (!found) return;
    tracking_ = true;
    target_ = found;
    if (autoFiring()) {
        if (FpsInput* input = FpsInput::Instance.Get()) input->FireStart();
    }
}

GameObject* Crosshair::SweepForTarget(Physics& physics, Vector3 origin, Vector3 dir, float reach, int walls,
                                      const DamageHandler* own) {
    // The nearest hit box; failing that, the sphere also finds a living body beside the view line,
    // as long as no wall is nearer. One sweep over both kinds of layer: it takes the nearest hit
    // box and notes the living bodies it passes, which settles the second question too unless it
    // passed more than one (then the nearest of them is asked for).
    Collider* body = nullptr;
    bool bodies = false;
    RaycastHit hit;
    if (physics.SphereCastFirst(origin, trackingRadius, dir, hit, reach, enemyLayers | walls,
                                [&](Collider& c) {
                                    if (LayerBit(c.gameObject().layer) & enemyLayers) return true;
                                    if (IsLivingTarget(c.gameObject(), own)) {
                                        bodies = bodies || (body && body != &c);
                                        body = &c;
                                    }
                                    return false;
                                }))
        return hit.gameObject();
    if (!body) return nullptr;
    if (!bodies) return &body->gameObject();
    if (physics.SphereCastFirst(origin, trackingRadius, dir, hit, reach, walls,
                                [&](Collider& c) { return IsLivingTarget(c.gameObject(), own); }))
        return hit.gameObject();
    return nullptr;
}

bool Crosshair::IsLivingTarget(GameObject& object, const DamageHandler* own) {
    auto* health = object.GetComponent<DamageHandler>();
    return health && health != own && health->isActiveAndEnabled() && !health->isDead();
}

void Crosshair::LateUpdate() {
    if (tracking_ || !playerAlive() || !autoFiring()) return;
    if (FpsInput* input = FpsInput::Instance.Get()) input->FireStop();
}

}  // namespace ss
