#pragma once
// What the HUD tells the player about the fight beyond the design's own labels: a marker at the
// crosshair for each hit (its own look for a headshot and for a kill), an arrow towards whoever
// last hurt the player, and the rounds left in the held weapon's magazine.
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace ss {

class AiHealth;

enum class HitKind { Body, Head, Kill };

// Hits and hurts of the running game, gathered at the framework's and the AI package's hook
// points (after the game's own rules there) for the HUD to show.
class HitFeedback final : public WorldService {
public:
    struct Hit {
        Ref<AiHealth> target;
        bool head = false;
        int64_t frame = 0;
    };
    struct Hurt {
        int64_t frame = 0;
    };
    std::vector<Hit> hits;  // this frame's, until the HUD has looked at them
    std::vector<Hurt> hurts;
    Vector3 lastShooter;
    int64_t lastShotFrame = -1;

    // Nothing carries over to a frame with no HUD to show it.
    void OnEndFrame(World&) override {
        hits.clear();
        hurts.clear();
    }
};

void InstallHudFeedback(World& world);

class HudFeedback : public Behaviour {
public:
    Ref<Image> hitMarker;
    Ref<Image> damageArrow;  // shown for a while after each hurt; its parent is turned towards the shooter
    Ref<Text> ammoLabel;
    float markerTime = 0.25f;
    float arrowTime = 1.0f;
    Color bodyColor{1, 1, 1, 1};
    Color headColor{1, 0.85f, 0.2f, 1};
    Color killColor{1, 0.2f, 0.15f, 1};

    HitKind lastKind() const { return lastKind_; }
    bool markerShowing() const { return markerUntil_ > time().time; }
    // Degrees clockwise from straight ahead to the last shooter, as the arrow shows it.
    float arrowAngle() const { return arrowAngle_; }

    void LateUpdate() override;
    static void Reflect(TypeBuilder<HudFeedback>& t);

private:
    HitKind lastKind_ = HitKind::Body;
    double markerUntil_ = -1;
    double arrowUntil_ = -1;
    float arrowAngle_ = 0;
};

}  // namespace ss
