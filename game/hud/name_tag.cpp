/*
 * Places a character's label on the screen each frame, after testing by distance and line of sight
 * whether the point above the head can be seen. LateUpdate joins the tests and the projection into
 * one optional position, and Show switches the label object by whether there is one.
 */
#include "game/hud/name_tag.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/common/content_check.h"

namespace ss {

void NameTag::Reflect(TypeBuilder<NameTag>& t) {
    t.Field("label", &NameTag::label)
        .Field("height", &NameTag::height)
        .Field("maxDistance", &NameTag::maxDistance);
}

namespace {
// The walk starts at t itself, so an object counts as lying within itself.
bool Within(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}
}  // namespace

bool NameTag::Visible(Vector3 anchor, const Transform& camera) const {
    if (Vector3::Distance(anchor, camera.position()) > maxDistance) return false;
    // The camera sits inside its own body (the player's capsule): a hit on it is looked past.
    const Transform* viewer = &camera;
    while (viewer->parent()) viewer = viewer->parent();
    Vector3 from = camera.position();
    // Each pass looks past one hit on the viewer's own hierarchy, up to its topmost parent. Four
    // such hits in a row count as hidden, which bounds the work.
    for (int pass = 0; pass < 4; ++pass) {
        RaycastHit hit;
        if (!Physics::Of(world()).Linecast(from, anchor, hit)) return true;
        const Transform& struck = hit.collider->transform();
        if (Within(struck, transform())) return true;
        if (!Within(struck, *viewer)) return false;
        // Starting 0.01 beyond the hit keeps the next cast from striking the same spot again.
        from = hit.point + (anchor - from).normalized() * 0.01f;
    }
    return false;
}

void NameTag::LateUpdate() {
    GameObject* tag = Required(*this, label, "label");
    if (!tag) return;
    auto* rt = tag->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    Camera* cam = Camera::Main(world());
    const Vector3 anchor = transform().position() + Vector3::up() * height;
    const Vector2 screen = UiScreenSize(world());
    std::optional<Vector2> at;
    if (cam && canvas && Visible(anchor, cam->transform())) at = cam->WorldToScreenPoint(anchor, screen);
    if (!rt || !canvas) log().ContentError(Where(*this), "label must be a UI element under a canvas");
    // Screen pixels become canvas units: x = 960 at a scale factor of 2 is placed at 480.
    if (at && canvas) rt->anchoredPosition = *at / canvas->scaleFactor();
    Show(at.has_value());
}

// A disabled component gets no LateUpdate, so without this the label would stay frozen on the
// screen.
void NameTag::OnDisable() {
    Show(false);
}

void NameTag::Show(bool on) {
    shown_ = on;
    if (GameObject* tag = label.Get(); tag && tag->activeSelf() != on) tag->SetActive(on);
}

}  // namespace ss
