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
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hit_box.h"
#include "framework/fps/crosshair.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/projectile.h"
#include "framework/fps/touch_look.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/enemies/boss_ai_script.h"
#include "game/enemies/robotic_boss_wrapper.h"
#include "game/enemies/soldier.h"
#include "game/level/level_enemy_spawning_detector.h"
#include "game/level/level_placement_manager.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/door_opening_script.h"
#include "game/objectives/key_collection_script.h"
#include "game/objectives/navigation_manager.h"
#include "game/objectives/target_pass_detector.h"
#include "game/player/granade_controller.h"
#include "game/profile/profile_keys.h"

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
constexpr float kHeadShotDamage = 100;
// How much more another enemy must be worth to draw the aim away from the one fought.
constexpr float kSwitchFactor = 1.5f;
// Beyond this an enemy is worth walking towards while fighting it.
constexpr float kFightRange = 20;
constexpr double kRepathSeconds = 0.5;
constexpr float kCornerReached = 0.4f;
constexpr double kStuckSeconds = 1.5;
constexpr double kUnstickSeconds = 0.6;
// Seen by two enemies at once, or by one while the magazine is being refilled, the player falls
// back out of every enemy's sight and stays there a while: the enemies come round one by one.
constexpr double kCoverHoldSeconds = 4;
constexpr double kCoverLongest = 20, kOutOfCoverSeconds = 5;
constexpr float kCoverRadii[] = {2.0f, 3.5f, 5.0f, 7.0f, 9.5f, 12.5f};
// The player's position is its body's centre. A spot is hidden from an enemy when the point it
// looks at on the player is out of its sight: the agent's aim point (its `targetOffset` from the
// centre), the centre itself for a hand-placed soldier, a metre above it for the boss.
constexpr float kFeetBelowBody = 0.9f;
constexpr float kBossLooksAbove = 1.0f;
constexpr int kCoverDirections = 16;
// A grenade goes at a group (the target and another enemy within its blast) or a boss, far
// enough away that the blast spares the thrower and near enough for the throw to reach.
constexpr float kGroupRadius = 4.5f;
constexpr float kThrowMin = 10, kThrowMax = 19;
// No throw while an enemy is this near: one that walks into the arc stops the grenade close by.
constexpr float kThrowClear = 9;
constexpr float kThrowSpeed = 14;  // the grenade weapon's projectileSpeed
constexpr float kGravity = 9.81f;
constexpr double kThrowAimSeconds = 0.7;  // the draw before the throw, and a little more
constexpr double kFuseSeconds = 2.5;      // the grenade's fuse
// A throw whose grenade would come down further than this from the target, or nearer the thrower
// than the blast reaches, is not made (a crate or a wall in the way stops a grenade where it hits).
constexpr float kLandingSlack = 3;
// The pointer id of the finger that holds a HUD control.
constexpr int kHoldPointer = 7;

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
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
        const AiHitBox *best = nullptr, *torso = nullptr;
        for (AiHitBox* box : h->gameObject().GetComponentsInChildren<AiHitBox>()) {
            if (!box->GetComponent<Collider>() || !box->GetComponent<Collider>()->enabled()) continue;
            if (!best || box->multiplier() > best->multiplier()) best = box;
            if (!torso || box->multiplier() < torso->multiplier()) torso = box;
        }
        if (best)
            out.push_back({Ref<GameObject>(&h->gameObject()), Ref<Collider>(best->GetComponent<Collider>()),
                           false, Ref<Collider>(torso->GetComponent<Collider>())});
    }
    for (DamageHandler* d : world_.FindObjectsOfType<DamageHandler>()) {
        if (dynamic_cast<PlayerDamageHandler*>(d) || d->isDead() || d->health <= 0) continue;
        if (!d->GetComponent<NavMeshAgent>()) continue;
        auto* body = d->GetComponent<Collider>();
        if (body && body->enabled())
            out.push_back({Ref<GameObject>(&d->gameObject()), Ref<Collider>(body), true, {}});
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

// Damage a second the enemy deals while it sees the player, for each point of health it has left.
float AutoplayPilot::Threat(const Enemy& enemy) {
    GameObject* o = enemy.object.Get();
    float dps = 1, health = 1;
    if (auto* h = o->GetComponent<AiHealth>()) health = h->health;
    if (auto* d = o->GetComponent<DamageHandler>()) health = d->health;
    if (auto* ai = o->GetComponent<AiBehaviour>(); ai && ai->gun())
        dps = ai->gun()->fireRate() * ai->gun()->accuracy() * ai->gun()->damage();
    else if (auto* s = o->GetComponent<Soldier>())
        dps = s->DamagePoints * s->HitAccuracy;
    else if (auto* b = o->GetComponent<BossAIScript>())
        dps = b->DamagePoints * b->HitAccuracy;
    return dps / std::max(health, 1.0f);
}

Vector3 AutoplayPilot::AimPoint(const Enemy& enemy) {
    Vector3 lo, hi;
    enemy.aimAt.Get()->GetBounds(lo, hi);
    // A body without hit boxes: chest height.
    float y = enemy.body ? lo.y + (hi.y - lo.y) * 0.7f : (lo.y + hi.y) / 2;
    return {(lo.x + hi.x) / 2, y, (lo.z + hi.z) / 2};
}

// The head takes a head shot's damage but is small: far off, with a gun that spreads, more shots
// land on the body. Aim where a shot is worth more on average (the spread taken as a disc).
Vector3 AutoplayPilot::AimFor(const Enemy& enemy, const Vector3& eye, const Weapon* weapon) const {
    const Vector3 head = AimPoint(enemy);
    Collider* torso = enemy.torso.Get();
    if (!weapon || !torso || enemy.body || weapon->spread <= 0) return head;
    float r = Vector3::Distance(eye, head) * std::tan(weapon->spread * Mathf::Deg2Rad);
    if (r <= 1e-3f) return head;
    Vector3 hlo, hhi, blo, bhi;
    enemy.aimAt.Get()->GetBounds(hlo, hhi);
    torso->GetBounds(blo, bhi);
    const float disc = Mathf::PI * r * r;
    float headArea = (hhi.x - hlo.x) * (hhi.y - hlo.y);
    float bodyArea = std::max(hhi.x - hlo.x, std::max(bhi.x - blo.x, bhi.z - blo.z)) * (bhi.y - blo.y);
    float headWorth = std::min(1.0f, headArea / disc) * kHeadShotDamage;
    float bodyWorth = std::min(1.0f, bodyArea / disc) * weapon->damage;
    if (headWorth >= bodyWorth) return head;
    return {(blo.x + bhi.x) / 2, (blo.y + bhi.y) / 2, (blo.z + bhi.z) / 2};
}

int AutoplayPilot::ShotMask() const {
    auto* hands = world_.FindObjectOfType<WeaponHandler>();
    return hands ? hands->shotMask() : Physics::AllLayers;
}

// Nothing the shots would strike stands between `from` and the enemy's aim point but enemies: a
// shot that strikes another on the way is not wasted (two soldiers standing in one spot hid each
// other, and the player stood by them for the rest of the mission).
bool AutoplayPilot::ClearLine(const Vector3& from, const Enemy& enemy) const {
    RaycastHit hit;
    return !Physics::Of(world_).Linecast(from, AimPoint(enemy), hit, ShotMask()) ||
           StrikesEnemy(*hit.collider, enemy);
}

bool AutoplayPilot::StrikesEnemy(const Collider& struck, const Enemy& target) const {
    if (PartOf(struck, target.object.Get())) return true;
    for (const Enemy& other : enemies_)
        if (Alive(other) && PartOf(struck, other.object.Get())) return true;
    return false;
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
// centre rests on the target's body or on another enemy standing in front of it.
bool AutoplayPilot::OnTarget(FpsCamera& camera, const Enemy& target) const {
    if (auto* crosshair = camera.GetComponent<Crosshair>(); crosshair && crosshair->tracking()) return true;
    RaycastHit hit;
    const Transform& view = camera.transform();
    return Physics::Of(world_).Raycast(view.position(), view.forward(), hit, kSightRange, ShotMask()) &&
           StrikesEnemy(*hit.collider, target);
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

// Where an enemy looks from: its eyes, or its head.
Vector3 AutoplayPilot::EyesOf(const Enemy& enemy) {
    GameObject* o = enemy.object.Get();
    if (auto* ai = o->GetComponent<AiBehaviour>()) return ai->EyePosition();
    if (auto* s = o->GetComponent<Soldier>(); s && s->head.Get()) return s->head.Get()->position();
    if (auto* b = o->GetComponent<BossAIScript>(); b && b->head.Get()) return b->head.Get()->position();
    return AimPoint(enemy);
}

// The point the enemy tests its sight to, for a player whose body's centre is at `body`.
Vector3 AutoplayPilot::SeenPoint(const Enemy& enemy, const Vector3& body) {
    GameObject* o = enemy.object.Get();
    if (auto* ai = o->GetComponent<AiBehaviour>()) return body + ai->targetOffset;
    if (o->GetComponent<BossAIScript>()) return body + Vector3{0, kBossLooksAbove, 0};
    return body;
}

// The enemy has a clear line from its eyes to a player standing at `feet` (tall robots see over
// crates that hide the player from a soldier).
bool AutoplayPilot::SeesSpot(const Enemy& enemy, const Vector3& feet) const {
    const Vector3 eyes = EyesOf(enemy), seen = SeenPoint(enemy, feet + Vector3{0, kFeetBelowBody, 0});
    if (Vector3::Distance(eyes, seen) > kSightRange) return false;
    RaycastHit hit;
    if (!Physics::Of(world_).Linecast(eyes, seen, hit, ShotMask())) return true;
    return PartOf(*hit.collider, Player()) || PartOf(*hit.collider, enemy.object.Get());
}

bool AutoplayPilot::WouldSee(const GameObject& enemy, const Vector3& body) const {
    for (const Enemy& e : LivingEnemies(body))
        if (e.object.Get() == &enemy) return SeesSpot(e, body - Vector3{0, kFeetBelowBody, 0});
    return false;
}

// No living enemy can see a player standing at `feet`.
bool AutoplayPilot::Hidden(const Vector3& feet) const {
    for (const Enemy& e : enemies_)
        if (Alive(e) && SeesSpot(e, feet)) return false;
    return true;
}

// The nearest spot on the navigation mesh, by the walk there, that no enemy can see: rings round
// the player, nearest ring first. Not set when there is none near.
AutoplayPilot::Goal AutoplayPilot::CoverSpot(const Vector3& here) const {
    auto* nav = world_.GetService<Navigation>();
    if (!nav) return {};
    std::vector<Vector3> corners;
    for (float radius : kCoverRadii) {
        Goal best;
        float bestLength = Mathf::Infinity;
        for (int k = 0; k < kCoverDirections; ++k) {
            float angle = static_cast<float>(k) * (360.0f / kCoverDirections) * Mathf::Deg2Rad;
            Vector3 spot;
            if (!nav->SamplePosition(here + Vector3{std::sin(angle), 0, std::cos(angle)} * radius, 1.0f,
                                     spot))
                continue;
            if (Vector3::Distance(Flat(spot), Flat(here)) > radius + 1.0f || !Hidden(spot)) continue;
            corners.clear();
            if (!nav->CalculatePath(here, spot, corners) || corners.empty()) continue;
            float length = 0;
            Vector3 from = here;
            for (const Vector3& c : corners) {
                length += Vector3::Distance(Flat(from), Flat(c));
                from = c;
            }
            if (Vector3::Distance(Flat(from), Flat(spot)) > 0.5f || length > radius * 2 + 2) continue;
            if (length < bestLength) {
                bestLength = length;
                best = {true, spot, 0.3f};
            }
        }
        if (best.set) return best;
    }
    return {};
}

void AutoplayPilot::TakeCover(GameObject& player, Weapon* weapon) {
    const double now = world_.time().unscaledTime;
    if (held_.Get()) {
        cover_ = {};
        coverUntil_ = -1;
        return;
    }
    bool reloading = weapon && (weapon->reloading() || (weapon->magazine > 0 && weapon->ammo == 0));
    if ((watchers_ >= 2 || (reloading && watchers_ >= 1)) && now >= outUntil_) {
        if (now >= coverUntil_) coverSince_ = now;
        coverUntil_ = now + kCoverHoldSeconds;
    }
    // Enemies that see the spot but never come would keep the player there for good: after a long
    // while in cover it comes out and fights for a moment whatever it sees.
    if (now < coverUntil_ && now - coverSince_ > kCoverLongest) {
        coverUntil_ = now;
        outUntil_ = now + kOutOfCoverSeconds;
    }
    if (now >= coverUntil_) {
        cover_ = {};
        return;
    }
    if (!cover_.set || !Hidden(cover_.position)) cover_ = CoverSpot(player.transform().position());
    if (cover_.set) goal_ = cover_;
}

// Where to look so that the throw lands on `ground`: the lowest pitch whose arc carries that far.
Vector3 AutoplayPilot::LobPoint(const Vector3& eye, const Vector3& ground) const {
    Vector3 flat = Flat(ground - eye);
    float distance = flat.magnitude();
    float drop = eye.y - ground.y;
    float pitch = 45;
    for (float p = -20; p <= 45; p += 0.5f) {
        float rad = p * Mathf::Deg2Rad;
        float up = kThrowSpeed * std::sin(rad);
        float t = (up + std::sqrt(std::max(0.0f, up * up + 2 * kGravity * drop))) / kGravity;
        if (kThrowSpeed * std::cos(rad) * t >= distance) {
            pitch = p;
            break;
        }
    }
    Vector3 dir = distance > 1e-3f ? flat / distance : Vector3{0, 0, 1};
    return eye + dir * 10 + Vector3{0, 10 * std::tan(pitch * Mathf::Deg2Rad), 0};
}

// Where a grenade thrown along `dir` comes to rest (or bursts in the air), stepped as the
// projectile steps: gravity each fixed step, stopped by the first thing its path strikes.
Vector3 AutoplayPilot::ThrowLanding(const Vector3& eye, const Vector3& dir) const {
    const float dt =
        static_cast<float>(world_.time().fixedDeltaTime > 0 ? world_.time().fixedDeltaTime : 0.02);
    Vector3 pos = eye + dir * 0.5f, velocity = dir * kThrowSpeed;
    for (float t = 0; t < kFuseSeconds; t += dt) {
        velocity += Vector3::down() * (kGravity * dt);
        Vector3 step = velocity * dt;
        float length = step.magnitude();
        RaycastHit hit;
        if (length > 0 && Physics::Of(world_).Raycast(pos, step / length, hit, length, ShotMask()))
            return hit.point;
        pos += step;
    }
    return pos;
}

// A grenade lying or flying within its blast of the player: walk straight away from it.
bool AutoplayPilot::FleeGrenades(GameObject& player) {
    const Vector3 here = player.transform().position();
    const Projectile* grenade = LiveGrenadeNear(world_, here);
    if (!grenade) return false;
    Vector3 away = Flat(here - grenade->transform().position());
    if (away.magnitude() < 1e-3f) away = Flat(player.transform().forward()) * -1.0f;
    world_.Service<FpsInputState>().move = StickFor(away.normalized(), player);
    return true;
}

void AutoplayPilot::ConsiderGrenade(const Vector3& eye) {
    const double now = world_.time().unscaledTime;
    // The throw keeps the gun down for more than two seconds: not while several enemies shoot.
    if (!target_ || held_.Get() || now < throwUntil_ + 2.5 || watchers_ > 1) return;
    GameObject* body = target_->object.Get();
    const Vector3 at = body->transform().position();
    float distance = Vector3::Distance(Flat(eye), Flat(at));
    if (distance < kThrowMin || distance > kThrowMax) return;
    int group = 0;
    for (const Enemy& e : enemies_)
        if (Alive(e) && Vector3::Distance(e.object.Get()->transform().position(), at) <= kGroupRadius)
            ++group;
    for (const Enemy& e : enemies_)
        if (Alive(e) &&
            Vector3::Distance(Flat(e.object.Get()->transform().position()), Flat(eye)) < kThrowClear)
            return;
    bool boss = target_->body || body->GetComponentInChildren<RoboticBossWrapper>();
    if (group < 2 && !boss) return;
    auto* grenades = GranadeController::instance.Get();
    GameObject* button = grenades ? grenades->btnGrenade.Get() : nullptr;
    Button* b = button ? button->GetComponent<Button>() : nullptr;
    auto* ui = world_.GetService<UiSystem>();
    if (!b || !ui || !button->activeInHierarchy() || !b->enabled() || !b->IsInteractable() ||
        world_.prefs().GetInt(keys::GrenadeCounter) <= 0)
        return;
    Vector3 landing = ThrowLanding(eye, (LobPoint(eye, at) - eye).normalized());
    if (Vector3::Distance(Flat(landing), Flat(at)) > kLandingSlack ||
        Vector3::Distance(Flat(landing), Flat(eye)) < kGrenadeBlastReach)
        return;
    throwAt_ = at;
    throwUntil_ = now + kThrowAimSeconds;
    ui->Click(*b);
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
    Vector3 way = Flat(path_.front() - here).normalized();
    // Caught on a body or a corner, the way ahead is blocked: a moment's walk to one side, then
    // the other, then back, frees it.
    if (now < unstickUntil_) {
        float a = static_cast<float>(unstickTurn_ % 3 + 1) * 90 * Mathf::Deg2Rad;
        way = {way.x * std::cos(a) + way.z * std::sin(a), 0, way.z * std::cos(a) - way.x * std::sin(a)};
    }
    input.move = StickFor(way, player);

    // A body that walks but does not get anywhere hops and finds a new way.
    if (Vector3::Distance(here, lastPosition_) > 0.3f) {
        lastPosition_ = here;
        lastProgressTime_ = now;
    } else if (now - lastProgressTime_ > kStuckSeconds) {
        input.jump = true;
        pathTime_ = -1;
        ++vantageTurn_;
        ++unstickTurn_;
        unstickUntil_ = now + kUnstickSeconds;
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
    // Of the enemies in sight, the one whose death soonest lowers the fire taken: the most
    // dangerous for the health it has left, nearer ones first as shots spread with distance. The
    // one already fought keeps the player's attention unless another clearly beats it.
    if (target_ && !(Alive(*target_) && CanSee(eye, *target_))) target_.reset();
    if (target_) target_->distance = Vector3::Distance(eye, AimPoint(*target_));
    auto worth = [](const Enemy& e) { return Threat(e) / (1 + e.distance / kFightRange); };
    float best = target_ ? worth(*target_) * kSwitchFactor : 0;
    for (const Enemy& e : enemies_) {
        if (target_ && e.object.Get() == target_->object.Get()) continue;
        if (worth(e) > best && CanSee(eye, e)) {
            target_ = e;
            best = worth(e) * kSwitchFactor;
        }
    }
    watchers_ = 0;
    if (GameObject* player = Player())
        for (const Enemy& e : enemies_)
            if (SeesSpot(e, player->transform().position() + Vector3{0, -kFeetBelowBody, 0})) ++watchers_;
    ConsiderGrenade(eye);
    HandlePlantButton();
    goal_ = held_.Get() ? Goal{} : NextObjective(enemies_, target_.has_value());
    // An enemy in range is fought standing: walking on into the open draws the others' fire. One
    // fought from far away is closed in on, as shots spread.
    if (target_ && target_->distance <= kFightRange)
        goal_ = {};
    else if (!goal_.set && !held_.Get() && target_)
        goal_ = {true, target_->object.Get()->transform().position(), kFightRange * 0.75f};
    // A better weapon lying near is fetched while it is safe to go.
    if (GameObject* player = Player(); player && !held_.Get() && world_.time().unscaledTime >= coverUntil_) {
        auto* hands = player->GetComponent<WeaponHandler>();
        float nearest = enemies_.empty() ? Mathf::Infinity : enemies_.front().distance;
        if (auto at = pickup_.Spot(*player, hands ? hands->currentWeapon() : nullptr, nearest, watchers_))
            goal_ = {true, *at, 0.3f};
    }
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
    Weapon* weapon = hands ? hands->currentWeapon() : nullptr;
    if (now >= nextLook_) {
        Perceive(eye);
        TakeCover(*player, weapon);
        nextLook_ = now + kReactionSeconds;
    }
    if (target_ && !Alive(*target_)) target_.reset();
    WalkTowards(goal_, *player);

    if (now < throwUntil_) {
        TurnTowards(LobPoint(eye, throwAt_), *player);
    } else if (target_) {
        TurnTowards(AimFor(*target_, eye, weapon), *player);
        // A gun that fires once a pull is tapped as it comes ready: held down it fires only once.
        bool pull = OnTarget(*camera, *target_);
        // The grenade in hand is thrown by its button, not by the trigger.
        auto* fps = player->GetComponentInChildren<FpsInput>();
        if (fps && fps->throwing()) pull = false;
        if (weapon && !weapon->automatic) pull = pull && !triggerHeld_ && weapon->readyToFire();
        input.fire = pull;
        KeepAway(*target_, *player);
    } else if (!path_.empty() && input.move != Vector2{}) {
        TurnTowards(path_.front() + Vector3{0, eye.y - player->transform().position().y, 0}, *player);
        input.run = true;
    }
    triggerHeld_ = input.fire;
    // Standing to fight in the open under fire: side steps, the aim kept.
    const bool standing = input.move == Vector2{} && !held_.Get() && now >= coverUntil_ && now >= throwUntil_;
    strafe_.Drive(*player, target_ ? target_->object.Get()->transform().position() : eye, watchers_,
                  target_ && standing, [this](const Vector3& feet) {
                      int seen = 0;
                      for (const Enemy& e : enemies_)
                          if (Alive(e) && SeesSpot(e, feet)) ++seen;
                      return seen;
                  });
    pickup_.Steer(*player, weapon);
    FleeGrenades(*player);
    // An empty magazine is refilled at once; a half-empty one while no enemy looks.
    if (Weapon* w = weapon; w && w->magazine > 0 && !w->reloading() &&
                            (w->ammo == 0 || (watchers_ == 0 && !target_ && w->ammo * 2 < w->magazine)))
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
    watchers_ = 0;
    cover_ = {};
    coverUntil_ = coverSince_ = outUntil_ = -1;
    throwUntil_ = -1;
    triggerHeld_ = false;
    strafe_.Reset();
    pickup_.Reset();
}

}  // namespace ss
