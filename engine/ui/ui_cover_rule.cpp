/*
 * Looks for invisible graphics that would catch the pointer above a control, by laying out each
 * root canvas at a fixed size. Each direct child of the canvas is taken in turn as the shown
 * screen, and the tree is walked parent first, then children in order. Controls are collected on
 * the way, so a graphic is compared only with controls that come earlier in that order, which are
 * the ones beneath it. One set of reported pairs is shared by the walks of a canvas.
 */
#include "engine/ui/ui_cover_rule.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/scene/content_rule.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace ss {

namespace {

// Checked at the canvases' reference shape; the overlap of two elements holds at any scale.
constexpr Vector2 kScreen{1920, 1080};
// Alpha up to and including this counts as invisible: 0.005 is checked, 0.02 is not.
constexpr float kInvisibleAlpha = 0.01f;

struct Drawn {
    const GameObject* object;
    Rect rect;
};

// Starts at the object itself and climbs to the top. A disabled Selectable counts too, unlike in
// InteractableOn.
bool OwnedByControl(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (!p->GetComponents<Selectable>().empty()) return true;
    return false;
}

const Selectable* InteractableOn(const GameObject& o) {
    for (const Selectable* s : o.GetComponents<Selectable>())
        if (s->enabled() && s->interactable) return s;
    return nullptr;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0..10 and
// 10..20 are apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class ScreenWalk {
public:
    ScreenWalk(const GameObject& screen, std::set<std::pair<std::string, std::string>>& seen,
               std::vector<ValidationProblem>& problems)
        : screen_(screen), seen_(seen), problems_(problems) {}

    // `inScreen`: below the screen being shown; its own active flag does not count.
    void Walk(const GameObject& o, const LayoutFrame& frame, bool inScreen, bool root) {
        const bool isScreen = &o == &screen_;
        // Inactive objects hide their whole subtree, except the screen being examined, which is
        // walked as if it were active.
        if (!root && !isScreen && !o.activeSelf()) return;
        if (!root)
            if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
        inScreen = inScreen || isScreen;
        if (!root) Visit(o, frame.ScreenRect(), inScreen);
        for (const GameObject* child : o.children()) {
            // Other screens count only as they are shown at load.
            if (root && child != &screen_ && !child->activeSelf()) continue;
            Walk(*child, ChildFrame(frame, *child), inScreen, false);
        }
    }

private:
    void Visit(const GameObject& o, const Rect& rect, bool inScreen) {
        // Must run before the children are walked, so that the control is already listed when
        // graphics above it are visited.
        if (InteractableOn(o)) controls_.push_back({&o, rect, inScreen});
        for (const Graphic* g : o.GetComponents<Graphic>()) {
            if (!g->enabled() || !g->raycastTarget || g->color.a > kInvisibleAlpha || OwnedByControl(o))
                continue;
            for (const Control& c : controls_) {
                // At least one of the two must belong to the shown screen. A pair lying wholly in
                // other screens is left to the walks that show those.
                if (!(inScreen || c.inScreen) || !Overlap(rect, c.rect)) continue;
                // Screens active at load are met again in the walks of their siblings; the pair of
                // paths keeps each finding to one report.
                if (!seen_.insert({o.path(), c.object->path()}).second) continue;
                problems_.push_back({"", o.path(),
                                     "an invisible element catches the pointer over the control " +
                                         c.object->path() +
                                         " (set raycastTarget to false, or move it below the control)"});
            }
        }
    }

    struct Control {
        const GameObject* object;
        Rect rect;
        bool inScreen;
    };
    const GameObject& screen_;
    std::set<std::pair<std::string, std::string>>& seen_;
    std::vector<ValidationProblem>& problems_;
    std::vector<Control> controls_;
};

void CheckCanvas(const GameObject& root, const Canvas& canvas, std::vector<ValidationProblem>& problems) {
    std::set<std::pair<std::string, std::string>> seen;
    const LayoutFrame frame = CanvasFrame(canvas, kScreen);
    for (const GameObject* screen : root.children()) {
        ScreenWalk walk(*screen, seen, problems);
        walk.Walk(root, frame, false, true);
    }
}

void VisitCanvases(const GameObject& o, std::vector<ValidationProblem>& problems) {
    // The search stops at a root canvas, since canvases nested inside it are covered by its own
    // walk.
    if (const Canvas* c = o.GetComponent<Canvas>(); c && RootCanvasOn(o) == c) {
        CheckCanvas(o, *c, problems);
        return;
    }
    for (const GameObject* child : o.children()) VisitCanvases(*child, problems);
}

void UiCoverRule(World&, const Scene& scene, std::vector<ValidationProblem>& problems) {
    for (const GameObject* r : scene.roots()) VisitCanvases(*r, problems);
}

}  // namespace

void AddUiCoverRule(World& world) {
    AddContentRule(world, "ui-cover", UiCoverRule);
}

}  // namespace ss
