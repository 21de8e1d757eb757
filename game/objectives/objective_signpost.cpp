#include "game/objectives/objective_signpost.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level/level_enemy_spawning_detector.h"
#include "game/level/level_handler.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/door_opening_script.h"
#include "game/objectives/key_collection_script.h"
#include "game/objectives/objective_links.h"

namespace ss {

namespace {

struct Spot {
    const GameObject* object = nullptr;
    const char* caption = nullptr;
    float distance = std::numeric_limits<float>::max();
};

void Consider(Spot& best, const GameObject& o, const char* caption, Vector3 from) {
    if (!o.activeInHierarchy()) return;
    float d = Vector3::Distance(o.transform().position(), from);
    if (d < best.distance) best = {&o, caption, d};
}

bool Below(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// The active T below `root`, from the world's lists by type: asked every frame, so no walk of the
// level and no list of its own.
template <class T, class F>
void ForEachBelow(World& world, const GameObject& root, F&& fn) {
    world.ForEachOfType<T>([&](T& t) {
        if (Below(t.gameObject(), root)) fn(t);
        return true;
    });
}

// How far the marker and its labels reach from the marker's centre to each side, in its parent's
// units. Their layout does not depend on where the marker is, only on the screen's size.
struct Reach {
    float left = 0, right = 0, down = 0, up = 0;
};

Reach ReachOf(const LayoutFrame& parent, const GameObject& marker,
              std::initializer_list<const Text*> labels) {
    const LayoutFrame own = ChildFrame(parent, marker);
    Rect all = own.ScreenRect();
    for (const Text* label : labels) {
        if (!label) continue;
        Rect r = ChildFrame(own, label->gameObject()).ScreenRect();
        all = Rect::MinMax(std::min(all.xMin(), r.xMin()), std::min(all.yMin(), r.yMin()),
                           std::max(all.xMax(), r.xMax()), std::max(all.yMax(), r.yMax()));
    }
    const float sx = std::max(std::abs(parent.scale.x), 1e-6f),
                sy = std::max(std::abs(parent.scale.y), 1e-6f);
    return {(own.origin.x - all.xMin()) / sx, (all.xMax() - own.origin.x) / sx,
            (own.origin.y - all.yMin()) / sy, (all.yMax() - own.origin.y) / sy};
}

}  // namespace

void ObjectiveSignpost::Reflect(TypeBuilder<ObjectiveSignpost>& t) {
    t.Field("marker", &ObjectiveSignpost::marker)
        .Field("caption", &ObjectiveSignpost::caption)
        .Field("distance", &ObjectiveSignpost::distance)
        .Field("edgeMargin", &ObjectiveSignpost::edgeMargin);
}

void ObjectiveSignpost::Show(bool shown) {
    if (RectTransform* m = marker.Get(); m && m->gameObject().activeSelf() != shown)
        m->gameObject().SetActive(shown);
}

void ObjectiveSignpost::Update() {
    LevelHandler* level = LevelHandler::instance.Get();
    GameObject* player = world().FindWithTag("Player");
    Camera* camera = Camera::Main(world());
    RectTransform* m = Required(*this, marker, "marker");
    if (!level || !player || !camera || !m) {
        Show(false);
        return;
    }
    const Vector3 from = player->transform().position();
    Spot best;
    const GameObject& root = level->gameObject();
    ForEachBelow<BombAdjuster>(
        world(), root, [&](BombAdjuster& site) { Consider(best, site.gameObject(), kPlantBomb, from); });
    ForEachBelow<KeyCollectionScript>(
        world(), root, [&](KeyCollectionScript& key) { Consider(best, key.gameObject(), kTakeKey, from); });
    ForEachBelow<LevelEnemySpawningDetector>(world(), root, [&](LevelEnemySpawningDetector& zone) {
        Consider(best, zone.gameObject(), kReachZone, from);
    });
    ForEachBelow<DoorOpeningScript>(world(), root, [&](DoorOpeningScript& door) {
        if (door.allEnemyDie && !door.progressionDone) Consider(best, door.gameObject(), kOpenDoor, from);
    });
    if (!best.object) {
        Show(false);
        return;
    }
    Show(true);
    if (Text* c = caption.Get()) c->text = best.caption;
    if (Text* d = distance.Get()) d->text = objectives::MetresLabel(best.distance);

    // Where the spot lies on the screen, in the marker's parent's units about its centre.
    GameObject* parent = m->gameObject().parent();
    std::optional<LayoutFrame> frame = parent ? FrameOf(*parent) : std::nullopt;
    if (!frame) return;
    const Vector2 half{frame->local.width * 0.5f, frame->local.height * 0.5f};
    const Vector3 p =
        camera->transform().InverseTransformPoint(best.object->transform().position() + Vector3{0, 1, 0});
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
    Vector2 at;
    if (p.z > 0.1f) {
        at = {p.x / (p.z * tanHalf) * half.y, p.y / (p.z * tanHalf) * half.y};
    } else {
        // Behind the player: at the edge on the side to turn to.
        at = {p.x >= 0 ? half.x : -half.x, 0};
    }
    // Held inside the screen's edges far enough for the caption and the distance to show whole.
    m->anchorMin = m->anchorMax = {0.5f, 0.5f};
    const Reach reach = ReachOf(*frame, m->gameObject(), {caption.Get(), distance.Get()});
    auto room = [&](float extent, float reaches) {
        return std::max(1e-3f, extent - std::max(edgeMargin, reaches));
    };
    auto share = [](float v, float positive, float negative) {
        return v >= 0 ? v / positive : -v / negative;
    };
    const float over = std::max(share(at.x, room(half.x, reach.right), room(half.x, reach.left)),
                                share(at.y, room(half.y, reach.up), room(half.y, reach.down)));
    if (over > 1) at = {at.x / over, at.y / over};
    m->anchoredPosition = at;
}

}  // namespace ss
