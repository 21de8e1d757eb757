// The driver's ops that act as a player would: taps on controls (click, press, release, toggle,
// tap, rect), shots (hit), and the trail of advertising and analytics calls (events).
#include <algorithm>
#include <cmath>

#include "app/driver.h"
#include "app/driver_event_trail.h"
#include "app/driver_ops.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "framework/services/ads_service.h"
#include "framework/services/analytics_service.h"

namespace ss {

namespace {

// A missing path and one that is not a string give the same error.
std::string PathOf(const Json& c) {
    auto it = c.find("path");
    if (it == c.end() || !it->is_string()) throw DriverError("missing \"path\"");
    return it->get<std::string>();
}

Selectable& ControlAt(World& world, const Json& c) {
    std::string path = PathOf(c);
    GameObject* o = world.Find(path);
    if (!o) throw DriverError("no object at " + path);
    auto* control = o->GetComponent<Selectable>();
    if (!control) throw DriverError("no control at " + path);
    return *control;
}

// The point is in the same screen coordinates as ScreenRect: a rectangle with x 100 and width 40
// gives x 120.
Vector2 CentreOf(Selectable& control) {
    auto* rt = control.GetComponent<RectTransform>();
    if (!rt) throw DriverError("the control at " + control.path() + " has no RectTransform");
    Rect r = rt->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

Rect ScreenRectOf(const GameObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt || !rt->canvas())
        throw DriverError(o.path() + " is not a UI element (no RectTransform under a canvas)");
    return rt->ScreenRect();
}

// Walks up from o, which counts as its own ancestor. A null o gives false.
bool IsSelfOrAncestor(const GameObject* ancestor, const GameObject* o) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Inactivity is tested first, so a control that is both inactive and not interactable is reported
// as inactive.
void RequireUsable(Selectable& control) {
    if (!control.gameObject().activeInHierarchy())
        throw DriverError(control.path() + " is not active in the hierarchy");
    if (!control.IsInteractable()) throw DriverError(control.path() + " is not interactable");
}

}  // namespace

// Pulls the new calls of both services, appends them in frame order, trims the old end and then
// answers from the trail. A service that is not there simply adds nothing.
Json EventTrail::Since(World& world, size_t since) {
    auto* ads = world.GetService<AdsService>();
    auto* analytics = world.GetService<AnalyticsService>();
    if (ads) Pull(ads->record(), adsSeen_);
    if (analytics) Pull(analytics->record(), analyticsSeen_);
    // Only the new batch is sorted, so events already given an index never move. The sort is
    // stable: within one frame each service keeps its own order, and ads calls come before
    // analytics calls because they were pulled first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Json& a, const Json& b) { return a["frame"] < b["frame"]; });
    for (Json& e : pending_) events_.push_back(std::move(e));
    pending_.clear();
    // Trimming waits until the trail exceeds twice the limit, so the erase is not paid on each
    // read. With 4001 events and first_ at 0, 2001 are dropped and first_ becomes 2001; the end
    // index is still 4001.
    if (events_.size() > 2 * kLimit) {
        size_t drop = events_.size() - kLimit;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        first_ += drop;
    }
    Json out = Json::array();
    // A since older than the oldest kept event starts at that event, and one past the end gives an
    // empty list. "next" is the real end index in both cases.
    for (size_t i = std::max(since, first_); i < first_ + events_.size(); ++i)
        out.push_back(events_[i - first_]);
    return Json{{"events", out}, {"next", first_ + events_.size()}};
}

void EventTrail::Pull(const ServiceRecord& record, size_t& seen) {
    // If the record has moved past seen, the lost calls are skipped; otherwise the subtraction
    // below would wrap. With seen 5 and a record holding 8 to 10 (end excluded), entries 0 and 1
    // are read and seen ends at 10.
    seen = std::max(seen, record.firstIndex());
    for (; seen < record.endIndex(); ++seen) {
        const ServiceCall& c = record.calls()[seen - record.firstIndex()];
        pending_.push_back(c.ToJson());
    }
}

Json ClickOp(Driver& d, const Json& c) {
    Selectable& control = ControlAt(d.world(), c);
    RequireUsable(control);
    UiSystem* ui = d.world().GetService<UiSystem>();
    // A missing UI service and a click that Click reports as failed share this error.
    if (!ui || !ui->Click(control)) throw DriverError("the tap on " + control.path() + " reached nothing");
    return Json(nullptr);
}

// Pointer down and up reach the game in the next frame's input phase, as a finger's would.
Json PressOp(Driver& d, const Json& c) {
    Selectable& control = ControlAt(d.world(), c);
    RequireUsable(control);
    // ReleaseOp passes the same first argument, 1; change the two together so that the up still
    // belongs to this down.
    d.world().GetService<UiSystem>()->PointerDown(1, CentreOf(control));
    return Json(nullptr);
}

Json ReleaseOp(Driver& d, const Json& c) {
    // RequireUsable is left out on purpose of the pairing: a control that became inactive or not
    // interactable after the press can still be released. The centre is measured again, so a
    // control that has moved gets the release at its new place.
    Selectable& control = ControlAt(d.world(), c);
    d.world().GetService<UiSystem>()->PointerUp(1, CentreOf(control));
    return Json(nullptr);
}

Json ToggleOp(Driver& d, const Json& c) {
    std::string path = PathOf(c);
    GameObject* o = d.world().Find(path);
    auto* toggle = o ? o->GetComponent<Toggle>() : nullptr;
    if (!toggle) throw DriverError("no toggle at " + path);
    auto value = c.find("value");
    if (value == c.end() || !value->is_boolean()) throw DriverError("\"value\" must be true or false");
    RequireUsable(*toggle);
    // Sets the given state instead of flipping the current one, so repeating the command asks for
    // the same state again.
    toggle->SetIsOn(value->get<bool>());
    return Json(nullptr);
}

// A finger's tap: down and up at one screen point, routed by the UI's hit test in the next
// frame's input phase. On a target it aims at the centre of its rectangle and is refused when
// something else lies on top there, so a covered control cannot be reached this way.
Json TapOp(Driver& d, const Json& c) {
    UiSystem* ui = d.world().GetService<UiSystem>();
    if (!ui) throw DriverError("there is no UI");
    // Set before anything is measured, so the rectangle and hit tests below are taken under the
    // touch scheme. It stays set even if a later check refuses the tap.
    ui->SetInputScheme(InputScheme::Touch);  // as a finger's first touch brings the touch layout back
    Vector2 at;
    // Either coordinate selects this branch, so a lone "x" is an error even when the command also
    // names a target.
    if (c.contains("x") || c.contains("y")) {
        auto x = c.find("x"), y = c.find("y");
        if (x == c.end() || y == c.end() || !x->is_number() || !y->is_number())
            throw DriverError("\"x\" and \"y\" must both be numbers (screen pixels from the bottom-left)");
        at = {x->get<float>(), y->get<float>()};
    } else {
        GameObject& o = d.TargetObject(c);
        if (!o.activeInHierarchy()) throw DriverError(o.path() + " is not active in the hierarchy");
        at = ScreenRectOf(o).center();
        Graphic* top = ui->Raycast(at);
        Selectable* reached = ui->ControlAt(at);
        Selectable* own = o.GetComponentInParent<Selectable>();
        // The target counts as reached when the top graphic is the target or lies below it, or
        // when the control at the point is the one the target belongs to. The second case lets a
        // tap aim at a button's label although the button's icon is drawn over it.
        bool onTarget = top && IsSelfOrAncestor(&o, &top->gameObject());
        if (!onTarget && !(own && reached == own))
            throw DriverError("the centre of " + o.path() + " is covered by " +
                              (top ? top->gameObject().path() : std::string("nothing")));
    }
    Selectable* reached = ui->ControlAt(at);
    // This covers both branches. Reaching no control is allowed: the tap is still sent and
    // "control" in the reply is null.
    if (reached && !reached->IsInteractable()) throw DriverError(reached->path() + " is not interactable");
    ui->Tap(at);
    return Json{{"x", at.x}, {"y", at.y}, {"control", reached ? Json(reached->path()) : Json(nullptr)}};
}

Json RectOp(Driver& d, const Json& c) {
    Rect r = ScreenRectOf(d.TargetObject(c));
    return Json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

// Strikes with the held weapon using a hit built by hand. No ray is cast here, so nothing between
// the player and the target is considered.
Json HitOp(Driver& d, const Json& c) {
    World& world = d.world();
    std::string path = PathOf(c);
    GameObject* o = world.Find(path);
    if (!o) throw DriverError("no object at " + path);
    auto* collider = o->GetComponent<Collider>();
    if (!collider) throw DriverError("no collider at " + path);
    auto damage = c.find("damage");
    if (damage == c.end() || !damage->is_number()) throw DriverError("\"damage\" must be a number");
    // Negative damage down to -1000000 passes. The negated form also refuses NaN.
    if (!(std::fabs(damage->get<double>()) <= 1e6)) throw DriverError("\"damage\" must be within 1000000");
    auto* hands = world.FindObjectOfType<WeaponHandler>();
    Weapon* weapon = hands ? hands->currentWeapon() : nullptr;
    if (!weapon) throw DriverError("the player holds no weapon");
    RaycastHit hit;
    hit.collider = collider;
    // The point is the object's position, not a spot on the collider's surface. The normal runs
    // from there back to the aim origin: with the origin at (0, 0, 0) and the object at (0, 0, 5),
    // it is (0, 0, -1) and the distance is 5.
    hit.point = o->transform().position();
    Vector3 from = hands->aimOrigin();
    hit.normal = (from - hit.point).normalized();
    hit.distance = Vector3::Distance(from, hit.point);
    weapon->Strike(hit, damage->get<float>());
    return Json(nullptr);
}

Json EventsOp(Driver& d, const Json& c) {
    // Without "since" the reply holds every event still kept. A client that polls sends back the
    // "next" of the previous reply to get only what is new.
    size_t since = 0;
    if (auto it = c.find("since"); it != c.end()) {
        // Negative numbers and fractions are not stored as unsigned, so this one test refuses
        // both.
        if (!it->is_number_unsigned()) throw DriverError("\"since\" must be an event index");
        since = it->get<size_t>();
    }
    return d.eventTrail().Since(d.world(), since);
}

}  // namespace ss
