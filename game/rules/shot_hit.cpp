#include "game/rules/shot_hit.h"

#include <memory>
#include <string>

#include "engine/physics/collider.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/weapon.h"
#include "game/common/reports.h"
#include "game/common/tags.h"
#include "game/enemies/floating_text_controller.h"
#include "game/player/level_manager_script.h"

namespace ss {

namespace {

constexpr float kHeadshotDamage = 100;
// The numbers shown are for show: they are not the damage dealt.
constexpr int kBodyNumberMin = 30;
constexpr int kBodyNumberMax = 249;
constexpr int kHeadNumberMin = 500;
constexpr int kHeadNumberMax = 999;

void ShowFloatingNumber(int min, int max, Vector3 point, const Component& who, OnceReports& reports) {
    std::string number = std::to_string(who.random().Range(min, max + 1));
    if (FloatingTextController* texts = FloatingTextController::instance.Get())
        texts->CreateFloatingText(number, point);
    else
        reports.Missing(who, "the level has no FloatingTextController for the hit numbers");
}

// Runs before the shot's damage message goes to the hit collider's object, so the damage it
// leaves is the damage dealt.
void OnShotHit(ShotHit& hit, OnceReports& reports) {
    World& world = hit.weapon.world();
    const std::string tag = hit.object().tag;
    const bool head = tag == tags::Head;

    // 1. A head is hit once: the logo and sound, the collider off, a fixed damage. (Calling the
    //    headshot display again later in the hit would show nothing while the logo is up.)
    if (head) {
        if (LevelManagerScript* manager = LevelManagerScript::instance.Get())
            manager->Headshot();
        else
            reports.Missing(hit.weapon, "the level has no LevelManagerScript for the headshot");
        hit.collider.SetEnabled(false);
        hit.damage = kHeadshotDamage;
    }

    // 2. The hit's tag goes to the log.
    world.log().Info("TAG : " + tag);

    // 3. A body hit bleeds and shows a small number; 4. a head hit shows a large one.
    if (tag == tags::HitBox) {
        world.log().Info("BloodEffect");
        ShowFloatingNumber(kBodyNumberMin, kBodyNumberMax, hit.point, hit.weapon, reports);
        if (GameObject* blood = hit.weapon.bloodEffect.Get())
            world.Instantiate(*blood, hit.point, Quaternion::identity());
        else
            reports.Missing(hit.weapon, "bloodEffect of " + hit.weapon.gameObject().name + " is not set");
    } else if (head) {
        ShowFloatingNumber(kHeadNumberMin, kHeadNumberMax, hit.point, hit.weapon, reports);
    }
}

}  // namespace

void InstallShotHitRule(World& world) {
    auto* fps = world.GetService<FpsHooks>();
    if (!fps) {
        world.log().Error("InstallShotHitRule: the FPS module is not installed; hits will show nothing");
        return;
    }
    fps->shotHit = [reports = std::make_shared<OnceReports>()](ShotHit& hit) { OnShotHit(hit, *reports); };
}

}  // namespace ss
