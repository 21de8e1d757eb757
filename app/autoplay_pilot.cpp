#include "app/autoplay_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hit_box.h"
#include "framework/fps/crosshair.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/touch_look.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/level/level_enemy_spawning_detector.h"
#include "game/level/level_placement_manager.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/door_opening_script.h"
#include "game/objectives/key_collection_script.h"
#include "game/objectives/navigation_manager.h"
#include "game/objectives/target_pass_detector.h"

namespace ss {
namespace {

// A person turns quickly but not instantly, and sees only so far.
constexpr float kTurnDegreesPerSecond = 360;
constexpr float kSightRange = 60;
constexpr double kReactionSeconds = 0.2;
// Where the eyes are above the feet, for judging what can be seen from a spot.
constexpr float kEyeHeight = 1.6f;
// How close a boss may come before the player backs off.
constexpr float kBossReach = 12;
// How much nearer another enemy must be to draw the aim away from the one fought.
constexpr float kSwitchMargin = 3;
// Beyond this an enemy is worth walking towards while fighting it.
constexpr float kFightRange = 20;
constexpr double kRepathSeconds = 0.5;
constexpr float kCornerReached = 0.4f;
constexpr double kStuckSeconds = 1.5;
// The pointer id of the finger that holds a HUD control.
constexpr int kHoldPointer = 7;

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// The stick's reading that walks the body along `dir` (flat, unit length): the stick moves
// relative to where the body faces.
Vector2 StickFor(Vector3 dir, const GameObject& body) {
    float yaw = body.transform().eulerAngles().y * Mathf::Deg2Rad;
    Vector3 forward{std::sin(yaw), 0, std::cos(yaw)};
    Vector3 right{std::cos(yaw), 0, -std::sin(yaw)};
    return {Vector3::Dot(dir, right), Vector3::Dot(dir, forward)};
}

// Whether the collider is one of `object`'s own or of its children.
bool PartOf(const Collider& collider, const GameObject* object) {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        if (&t->gameObject() == object) return true;
    return false;
}

}  // namespace

GameObject* AutoplayPilot::Player() const {
    GameObject* p = world_.FindWithTag("Player");
    return p && p->activeInHierarchy() ? p : nullptr;
}

// Agents and the framework's own health holders that move (soldiers, the boss); props that only
// take damage, such as barrels, are left alone.
std::vector<AutoplayPilot::Enemy> AutoplayPilot::LivingEnemies(const Vector3& eye) const {
    std::vector<Enemy> out;
    for (AiHealth* h : world_.FindObjectsOfType<AiHealth>()) {
        if (h->dead() || h->health <= 0) continue;
        const AiHitBox* best = nullptr;
        for (AiHitBox* box : h->gameObject().GetComponentsInChildren<AiHitBox>())
            if (box->GetComponent<Collider>() && box->GetComponent<Collider>()->enabled() &&
                (!best || box->multiplier() > best->multiplier()))
                best = box;
        if (best)
            out.push_back({Ref<GameObject>(&h->gameObject()), Ref<Collider>(best->GetComponent<Collider>())});
    }
    for (DamageHandler* d : world_.FindObjectsOfType<DamageHandler>()) {
        if (dynamic_cast<PlayerDamageHandler*>(d) || d->isDead() || d->health <= 0) continue;
        if (!d->GetComponent<NavMeshAgent>()) continue;
        auto* body = d->GetComponent<Collider>();
        if (body && body->enabled())
            out.push_back({Ref<GameObject>(&d->gameObject()), Ref<Collider>(body), true});
    }
    for (Enemy& e : out) e.distance = Vector3::Distance(eye, AimPoint(e));
    // Equally far enemies stay in hierarchy order, whichever standard library sorts them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Enemy& a, const Enemy& b) { return a.distance < b.distance; });
    return out;
}

bool AutoplayPilot::Alive(const Enemy& enemy) {
    GameObject* o = enemy.object.Get();
    Collider* c = enemy.aimAt.Get();
    if (!o || !c || !o->activeInHierarchy() || !c->enabled()) return false;
    if (auto* h = o->GetComponent<AiHealth>()) return !h->dead() && h->health > 0;
    if (auto* d = o->GetComponent<DamageHandler>()) return !d->isDead() && d->health > 0;
    return false;
}

Vector3 AutoplayPilot::AimPoint(const Enemy& enemy) {
    Vector3 lo, hi;
    enemy.aimAt.Get()->GetBounds(lo, hi);
    // A body without hit boxes: chest height.
    float y = enemy.body ? lo.y + (hi.y - lo.y) * 0.7f : (lo.y + hi.y) / 2;
    return {(lo.x + hi.x) / 2, y, (lo.z + hi.z) / 2};
}

int AutoplayPilot::ShotMask() const {
    auto* hands = world_.FindObjectOfType<WeaponHandler>();
    return hands ? hands->shotMask() : Physics::AllLayers;
}

// Nothing the shots would strike stands between `from` and the enemy's aim point but the enemy.
bool AutoplayPilot::ClearLine(const Vector3& from, const Enemy& enemy) const {
    RaycastHit hit;
    return !Physics::Of(world_).Linecast(from, AimPoint(enemy), hit, ShotMask()) ||
           PartOf(*hit.collider, enemy.object.Get());
}

bool AutoplayPilot::CanSee(const Vector3& eye, const Enemy& enemy) const {
    return enemy.distance <= kSightRange && ClearLine(eye, enemy);
}

AutoplayPilot::Goal AutoplayPilot::NextObjective(const std::vector<Enemy>& enemies, bool seesEnemy) const {
    GameObject* player = Player();
    const Vector3 here = player->transform().position();
    auto nearest = [&](auto&& components) -> Goal {
        Goal g;
        float best = Mathf::Infinity;
        for (auto* c : components) {
            float d = Vector3::Distance(Flat(here), Flat(c->transform().position()));
            if (d < best) {
                best = d;
                g = {true, c->transform().position(), 0.3f};
            }
        }
        return g;
    };
    if (Goal key = nearest(world_.FindObjectsOfType<KeyCollectionScript>()); key.set) return key;
    if (auto* route = NavigationManager::instance.Get(); route && route->gameObject().activeInHierarchy()) {
        const auto& targets = route->targets;
        if (route->passTargerts >= 0 && route->passTargerts < static_cast<int>(targets.size())) {
            Transform* t = targets[static_cast<size_t>(route->passTargerts)].Get();
            if (t && t->gameObject().activeInHierarchy() && t->GetComponent<TargetPassDetector>())
                return {true, t->position(), 0.3f};
        }
    }
    if (Goal site = nearest(world_.FindObjectsOfType<BombAdjuster>()); site.set) return site;
    std::vector<LevelEnemySpawningDetector*> triggers;
    for (auto* t : world_.FindObjectsOfType<LevelEnemySpawningDetector>())
        if (t->enemies.Get() && !t->enemies.Get()->activeSelf()) triggers.push_back(t);
    if (Goal trigger = nearest(triggers); trigger.set) return trigger;
    auto* lpm = world_.FindObjectOfType<LevelPlacementManager>();
    if (lpm && lpm->remainingEnemy <= 0) {
        std::vector<DoorOpeningScript*> doors;
        for (auto* d : world_.FindObjectsOfType<DoorOpeningScript>())
            if (!d->progressionDone) doors.push_back(d);
        if (Goal door = nearest(doors); door.set) {
            door.arriveRadius = 0.2f;
            return door;
        }
    }
    // Nothing else to do: go and find the enemies that are out of sight.
    if (!seesEnemy && !enemies.empty()) return VantagePoint(enemies.front());
    return {};
}

// Fire when the crosshair shows an enemy, or, for enemies without hit boxes, when the view's
// centre rests on the target's body.
bool AutoplayPilot::OnTarget(FpsCamera& camera, const Enemy& target) const {
    if (auto* crosshair = camera.GetComponent<Crosshair>(); crosshair && crosshair->tracking()) return true;
    RaycastHit hit;
    const Transform& view = camera.transform();
    return Physics::Of(world_).Raycast(view.position(), view.forward(), hit, kSightRange, ShotMask()) &&
           PartOf(*hit.collider, target.object.Get());
}

// A spot near the enemy from which it can be seen: around it at a few distances, on the
// navigation mesh, with a clear line from eye height. Each time the walk gets stuck the search
// starts from the next direction.
AutoplayPilot::Goal AutoplayPilot::VantagePoint(const Enemy& enemy) const {
    const Vector3 centre = enemy.object.Get()->transform().position();
    auto* nav = world_.GetService<Navigation>();
    constexpr int kDirections = 8;
    for (int k = 0; k < 3 * kDirections && nav; ++k) {
        float angle =
            static_cast<float>((vantageTurn_ + k) % kDirections) * (360.0f / kDirections) * Mathf::Deg2Rad;
        const int ring = k / kDirections;  // eight directions a ring, each ring 3 m further out
        float radius = 3.0f + 3.0f * static_cast<float>(ring);
        Vector3 spot;
        if (!nav->SamplePosition(centre + Vector3{std::sin(angle), 0, std::cos(angle)} * radius, 1.5f, spot))
            continue;
        if (ClearLine(spot + Vector3{0, kEyeHeight, 0}, enemy)) return {true, spot, 0.5f};
    }
    return {true, centre, 2.0f};
}

void AutoplayPilot::TurnTowards(const Vector3& point, GameObject& player) {
    auto* camera = player.GetComponentInChildren<FpsCamera>();
    auto* look = player.GetComponent<TouchLook>();
    if (!camera || !look || look->rotationSensitivity.x == 0 || look->rotationSensitivity.y == 0) return;
    Vector3 d = point - camera->transform().position();
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < 1e-3f && std::abs(d.y) < 1e-3f) return;
    float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    float pitch = -std::atan2(d.y, flat) * Mathf::Rad2Deg;  // looking down is positive
    Vector2 now = camera->viewAngles();
    float dt =
        static_cast<float>(world_.time().unscaledDeltaTime > 0 ? world_.time().unscaledDeltaTime : 1.0 / 60);
    float step = kTurnDegreesPerSecond * dt;
    float dYaw = Mathf::Clamp(Mathf::DeltaAngle(now.y, yaw), -step, step);
    float dPitch = Mathf::Clamp(pitch - now.x, -step, step);
    // The look movement, in the screen units the touch look turns by.
    FpsInputState& input = world_.Service<FpsInputState>();
    input.look = {dYaw / look->rotationSensitivity.x, -dPitch / look->rotationSensitivity.y};
}

void AutoplayPilot::WalkTowards(const Goal& goal, GameObject& player) {
    FpsInputState& input = world_.Service<FpsInputState>();
    input.move = {};
    const Vector3 here = player.transform().position();
    if (!goal.set || Vector3::Distance(Flat(here), Flat(goal.position)) <= goal.arriveRadius) {
        path_.clear();
        return;
    }
    const double now = world_.time().unscaledTime;
    if (pathTime_ < 0 || now - pathTime_ > kRepathSeconds ||
        Vector3::Distance(goal.position, pathGoal_) > 1) {
        path_.clear();
        auto* nav = world_.GetService<Navigation>();
        if (!nav || !nav->CalculatePath(here, goal.position, path_) || path_.empty()) path_ = {goal.position};
        pathGoal_ = goal.position;
        pathTime_ = now;
    }
    while (path_.size() > 1 && Vector3::Distance(Flat(here), Flat(path_.front())) < kCornerReached)
        path_.erase(path_.begin());
    if (path_.size() == 1 && Vector3::Distance(Flat(here), Flat(path_.front())) < kCornerReached) {
        // The way ends short of the goal (it is off the walkable ground): try another spot.
        ++vantageTurn_;
        pathTime_ = -1;
        return;
    }
    input.move = StickFor(Flat(path_.front() - here).normalized(), player);

    // A body that walks but does not get anywhere hops and finds a new way.
    if (Vector3::Distance(here, lastPosition_) > 0.3f) {
        lastPosition_ = here;
        lastProgressTime_ = now;
    } else if (now - lastProgressTime_ > kStuckSeconds) {
        input.jump = true;
        pathTime_ = -1;
        ++vantageTurn_;
        lastProgressTime_ = now;
    }
}

// Bosses hit hard up close: back away from one that comes within its reach, sidestepping so a
// wall behind does not stop the retreat, and keep shooting.
void AutoplayPilot::KeepAway(const Enemy& enemy, GameObject& player) {
    if (!enemy.body || held_.Get()) return;
    Vector3 away = Flat(player.transform().position() - enemy.object.Get()->transform().position());
    if (away.magnitude() > kBossReach || away.magnitude() < 1e-3f) return;
    away = away.normalized();
    Vector3 side{away.z, 0, -away.x};
    world_.Service<FpsInputState>().move = StickFor((away + side * 0.5f).normalized(), player);
}

void AutoplayPilot::PressControl(GameObject& control) {
    auto* ui = world_.GetService<UiSystem>();
    auto* rect = control.GetComponent<RectTransform>();
    if (!ui || !rect) return;
    Rect r = rect->ScreenRect();
    heldAt_ = {r.x + r.width / 2, r.y + r.height / 2};
    ui->PointerDown(kHoldPointer, heldAt_);
    held_ = Ref<GameObject>(&control);
}

void AutoplayPilot::ReleaseControl() {
    if (!held_.Get() && heldAt_ == Vector2{}) return;
    if (auto* ui = world_.GetService<UiSystem>()) ui->PointerUp(kHoldPointer, heldAt_);
    held_ = {};
    heldAt_ = {};
}

// Standing in a bomb site shows its plant panel: hold its button until the bomb is planted.
void AutoplayPilot::HandlePlantButton() {
    GameObject* shown = nullptr;
    for (BombAdjuster* site : world_.FindObjectsOfType<BombAdjuster>()) {
        GameObject* panel = site->level_UI.Get();
        if (!panel || !panel->activeInHierarchy()) continue;
        if (auto* button = panel->GetComponentInChildren<Button>()) shown = &button->gameObject();
    }
    if (shown && held_.Get() != shown) {
        ReleaseControl();
        PressControl(*shown);
    } else if (!shown && held_.Get()) {
        ReleaseControl();
    }
    // Some sites are set off by hand once planted.
    if (auto* ui = world_.GetService<UiSystem>())
        for (Button* b : world_.FindObjectsOfType<Button>())
            if (b->gameObject().name == "Detonate" && b->IsInteractable()) ui->Click(*b);
}

void AutoplayPilot::Perceive(const Vector3& eye) {
    enemies_ = LivingEnemies(eye);
    // The nearest enemy in sight; the one already fought keeps the player's attention unless
    // another is clearly nearer (the nearest is the one that hurts).
    if (target_ && !(Alive(*target_) && CanSee(eye, *target_))) target_.reset();
    if (target_) target_->distance = Vector3::Distance(eye, AimPoint(*target_));
    for (const Enemy& e : enemies_) {
        if (target_ && e.distance > target_->distance - kSwitchMargin) break;
        if (target_ && e.object.Get() == target_->object.Get()) continue;
        if (CanSee(eye, e)) {
            target_ = e;
            break;
        }
    }
    HandlePlantButton();
    goal_ = held_.Get() ? Goal{} : NextObjective(enemies_, target_.has_value());
    // An enemy in range is fought standing: walking on into the open draws the others' fire. One
    // fought from far away is closed in on, as shots spread.
    if (target_ && target_->distance <= kFightRange)
        goal_ = {};
    else if (!goal_.set && !held_.Get() && target_)
        goal_ = {true, target_->object.Get()->transform().position(), kFightRange * 0.75f};
}

void AutoplayPilot::Drive() {
    FpsInputState& input = world_.Service<FpsInputState>();
    input.fire = input.aim = input.jump = input.run = input.reload = false;
    input.move = {};
    GameObject* player = Player();
    if (!player) return;  // the opening episode still runs
    auto* hands = player->GetComponent<WeaponHandler>();
    auto* camera = player->GetComponentInChildren<FpsCamera>();
    if (!camera) return;
    const Vector3 eye = camera->transform().position();
    const double now = world_.time().unscaledTime;
    if (now >= nextLook_) {
        Perceive(eye);
        nextLook_ = now + kReactionSeconds;
    }
    if (target_ && !Alive(*target_)) target_.reset();
    WalkTowards(goal_, *player);

    if (target_) {
        TurnTowards(AimPoint(*target_), *player);
        input.fire = OnTarget(*camera, *target_);
        KeepAway(*target_, *player);
    } else if (!path_.empty() && input.move != Vector2{}) {
        TurnTowards(path_.front() + Vector3{0, eye.y - player->transform().position().y, 0}, *player);
        input.run = true;
    }
    if (Weapon* w = hands ? hands->currentWeapon() : nullptr;
        w && w->magazine > 0 && w->ammo == 0 && !w->reloading())
        input.reload = true;
}

void AutoplayPilot::ReleaseAll() {
    ReleaseControl();
    FpsInputState& input = world_.Service<FpsInputState>();
    input.fire = input.aim = input.jump = input.run = input.reload = input.crouch = false;
    input.move = {};
    input.look = {};
    path_.clear();
    pathTime_ = -1;
    enemies_.clear();
    target_.reset();
    goal_ = {};
    nextLook_ = 0;
}

}  // namespace ss
