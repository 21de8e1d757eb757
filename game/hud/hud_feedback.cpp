/*
 * Gathers reports of hits, hurts and enemy shots during a frame and turns them, once in
 * LateUpdate, into the hit marker, the damage arrow and the magazine label. InstallHudFeedback
 * hangs lambdas on the framework and AI hooks, and these lambdas only write to the shared
 * HitFeedback service. HudFeedback then reads the service, empties its lists and keeps the outcome
 * as end times on the game clock, so a marker or arrow outlasts the frame that caused it. The
 * hooks are looked up when InstallHudFeedback runs, so their services must exist by then.
 */
#include "game/hud/hud_feedback.h"

#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hooks.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/hud/floating_text_spread.h"
#include "game/hud/name_tag.h"
#include "game/hud/weapon_bar_icons.h"
#include "game/hud/weapon_feel.h"

namespace ss {

void InstallHudFeedback(World& world) {
    world.registry().Register<HudFeedback>("HudFeedback");
    world.registry().Register<FloatingTextSpread>("FloatingTextSpread");
    world.registry().Register<WeaponFeel>("WeaponFeel");
    world.registry().Register<NameTag>("NameTag");
    world.registry().Register<WeaponBarIcons>("WeaponBarIcons");
    // The world owns the service, and the lambdas below keep a bare pointer to it, so the hooks
    // must not fire once the service is gone.
    auto* feedback = &world.AddService(std::make_unique<HitFeedback>());
    if (auto* fps = world.GetService<FpsHooks>()) {
        // The capture moves the old handler out before the assignment replaces it, so handlers
        // form a chain: the earlier one runs first, and this one records afterwards.
        fps->shotHit = [feedback, previous = std::move(fps->shotHit)](ShotHit& hit) {
            if (previous) previous(hit);
            GameObject& o = hit.object();
            // Health is sought up the parents because the struck object may be one part of the
            // enemy, while the "Head" tag is read from the struck part itself. A hit on something
            // with no AiHealth above it gives no marker.
            AiHealth* h = o.GetComponentInParent<AiHealth>();
            if (!h) return;
            feedback->hits.push_back({h, o.CompareTag("Head"), o.world().time().frameCount});
        };
        fps->playerDamaged = [feedback, previous = std::move(fps->playerDamaged)](PlayerDamageHandler& p,
                                                                                  float d) {
            if (previous) previous(p, d);
            feedback->hurts.push_back({p.world().time().frameCount});
        };
    }
    if (AiHooks* ai = world.GetService<AiHooks>()) {
        ai->gunShot = [feedback, previous = std::move(ai->gunShot)](AiGun& g) {
            if (previous) previous(g);
            // Only the latest shot is kept, and its frame number is what ties it to a hurt in
            // LateUpdate.
            feedback->lastShooter = g.MuzzlePosition();
            feedback->lastShotFrame = g.world().time().frameCount;
        };
    }
}

void HudFeedback::Reflect(TypeBuilder<HudFeedback>& t) {
    t.Field("hitMarker", &HudFeedback::hitMarker)
        .Field("damageArrow", &HudFeedback::damageArrow)
        .Field("ammoLabel", &HudFeedback::ammoLabel)
        .Field("markerTime", &HudFeedback::markerTime)
        .Field("arrowTime", &HudFeedback::arrowTime)
        .Field("bodyColor", &HudFeedback::bodyColor)
        .Field("headColor", &HudFeedback::headColor)
        .Field("killColor", &HudFeedback::killColor);
}

void HudFeedback::LateUpdate() {
    HitFeedback* feedback = world().GetService<HitFeedback>();
    if (!feedback) return;
    const double now = time().time;
    // A hit this frame: its damage has been dealt by now, so a kill shows as one.
    if (!feedback->hits.empty()) {
        // Several hits in one frame share one marker, and the strongest wins. This relies on the
        // order Body, Head, Kill in HitKind: a body hit (0) and a headshot (1) together show as
        // Head.
        HitKind kind = HitKind::Body;
        for (const HitFeedback::Hit& h : feedback->hits) {
            AiHealth* target = h.target.Get();
            // A target that no longer exists counts as a kill, and a kill outranks the head flag.
            HitKind k = !target || target->health <= 0 ? HitKind::Kill
                        : h.head                       ? HitKind::Head
                                                       : HitKind::Body;
            if (static_cast<int>(k) > static_cast<int>(kind)) kind = k;
        }
        feedback->hits.clear();
        lastKind_ = kind;
        // A new hit restarts the full marker time instead of adding to what is left.
        markerUntil_ = now + markerTime;
    }
    if (Image* m = hitMarker.Get()) {
        const bool on = markerUntil_ > now;
        m->SetEnabled(on);
        if (on) {
            m->color = lastKind_ == HitKind::Kill   ? killColor
                       : lastKind_ == HitKind::Head ? headColor
                                                    : bodyColor;
            const float s = lastKind_ == HitKind::Kill ? 1.4f : 1.0f;
            m->transform().SetLocalScale({s, s, 1});
        }
    }

    // An enemy's shot lands before the gun reports it, so the shooter of a hurt is the gun that
    // fired in the same frame.
    bool hurt = false;
    // A hurt with no enemy shot in its frame raises no arrow, since there is no shooter to point
    // at. lastShotFrame starts at -1, so nothing matches before the first shot.
    for (const HitFeedback::Hurt& h : feedback->hurts) hurt = hurt || h.frame == feedback->lastShotFrame;
    feedback->hurts.clear();
    if (hurt) {
        const Vector3 from = feedback->lastShooter;
        GameObject* cam = world().FindWithTag("MainCamera");
        if (!cam)
            if (auto* c = world().FindObjectOfType<Camera>()) cam = &c->gameObject();
        if (cam) {
            const Transform& ct = cam->transform();
            Vector3 f = ct.rotation() * Vector3::forward();
            Vector3 to = from - ct.position();
            // Both directions are flattened to the ground plane, so looking up or down, or a
            // shooter on higher ground, doesn't change the angle.
            f.y = to.y = 0;
            // Looking straight up or down, or having the shooter directly overhead, leaves no
            // direction to normalise; the previous angle and end time then stay as they were.
            if (f.sqrMagnitude() > 1e-6f && to.sqrMagnitude() > 1e-6f) {
                f = f.normalized();
                to = to.normalized();
                // Clockwise seen from above in the game's left-handed space: +X is to the right of +Z.
                const float cross = f.z * to.x - f.x * to.z;
                // With the camera facing +Z (0, 0, 1) and the shooter towards +X (1, 0, 0), cross
                // is 1 and the dot product 0, which gives 90 degrees: to the right. The angle is
                // fixed at the moment of the hurt and doesn't follow later turns of the camera.
                arrowAngle_ = std::atan2(cross, Vector3::Dot(f, to)) * Mathf::Rad2Deg;
                arrowUntil_ = now + arrowTime;
            }
        }
    }
    if (Image* a = damageArrow.Get()) {
        const bool on = arrowUntil_ > now;
        a->SetEnabled(on);
        // The arrow picture points up; a UI turn about Z is anticlockwise on the screen.
        Transform* pivot = a->transform().parent();
        // The clockwise angle is negated to suit the anticlockwise turn. Turning the parent swings
        // the picture round the parent's pivot instead of spinning it in place.
        if (on && pivot) pivot->SetLocalRotation(Quaternion::Euler(0, 0, -arrowAngle_));
    }

    if (Text* label = ammoLabel.Get()) {
        // The text stays empty, which blanks the label, when there is no handler, no weapon in
        // hand or a weapon whose magazine size is 0. Otherwise 7 rounds of 30 read "7 / 30".
        std::string text;
        if (auto* handler = world().FindObjectOfType<WeaponHandler>())
            if (Weapon* w = handler->currentWeapon(); w && w->magazine > 0)
                text = std::to_string(std::max(w->ammo, 0)) + " / " + std::to_string(w->magazine);
        // The label is written only when the text differs, so an unchanged count doesn't touch it.
        if (label->text != text) label->text = text;
    }
}

}  // namespace ss
