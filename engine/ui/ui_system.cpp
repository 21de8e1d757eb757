/*
 * Queues pointer events, turns them into presses, drags and clicks on controls once per OnInput,
 * and builds the ordered list of graphics to draw. Hit testing walks that same list backwards, so
 * what is drawn last is hit first. Each pointer keeps its press position, its movement this frame
 * and the control it pressed, held as a Ref because callbacks may destroy it.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace ss {

namespace {

// Appends an object's graphics before those of its children, so later items lie on top. Whatever
// returns early here is neither drawn nor hit, together with everything below it.
void Walk(GameObject& o, const LayoutFrame& frame, const std::optional<Rect>& clip, const Canvas* canvas,
          bool isRoot, InputScheme scheme, std::vector<UiDrawItem>& out) {
    if (!isRoot)
        if (Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    // An enabled ControlScheme limits its subtree to one input scheme.
    if (ControlScheme* only = o.GetComponent<ControlScheme>();
        only && only->enabled() && only->scheme != scheme)
        return;
    Rect r = frame.ScreenRect();
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->enabled())
            out.push_back({g, canvas, r, clip, frame.scale, frame.origin, frame.axisX, frame.axisY});
    std::optional<Rect> childClip = clip;
    // A mask clips the children but not the graphics on its own object, which were added with the
    // outer clip. Nested masks narrow it: a clip of x 0..100 and a mask of 50..150 leave 50..100.
    if (Mask* m = o.GetComponent<Mask>(); m && m->enabled()) childClip = clip ? Rect::Intersect(*clip, r) : r;
    for (GameObject* child : o.children())
        if (child->activeInHierarchy())
            Walk(*child, ChildFrame(frame, *child), childClip, canvas, false, scheme, out);
}

// The nearest enabled control at or above the graphic. It may be non-interactable; callers test
// that, so such a control still shields what lies behind it.
Selectable* ControlFor(const Graphic* g) {
    if (!g) return nullptr;
    for (GameObject* o = &g->gameObject(); o; o = o->parent())
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

}  // namespace

Vector2 UiScreenSize(const World& world) {
    const UiSystem* ui = world.GetService<UiSystem>();
    return ui ? ui->screenSize() : Vector2{1920, 1080};
}

void UiSystem::SetScreenSize(float width, float height) {
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(width > 0 && height > 0)) {
        world_.log().Error("UiSystem.SetScreenSize(" + std::to_string(width) + ", " + std::to_string(height) +
                           "): the screen size must be positive; kept " + std::to_string(screen_.x) + " x " +
                           std::to_string(screen_.y));
        return;
    }
    Tell(UiInput::Kind::ScreenSize, 0, {width, height});
    screen_ = {width, height};
}

void UiSystem::PointerDown(int id, Vector2 p) {
    Tell(UiInput::Kind::Down, id, p);
    queue_.push_back({Kind::Down, id, p});
}
void UiSystem::PointerMove(int id, Vector2 p) {
    Tell(UiInput::Kind::Move, id, p);
    queue_.push_back({Kind::Move, id, p});
}
void UiSystem::PointerUp(int id, Vector2 p) {
    Tell(UiInput::Kind::Up, id, p);
    queue_.push_back({Kind::Up, id, p});
}
// Both events wait in the queue and are normally handled in the same OnInput.
void UiSystem::Tap(Vector2 p) {
    PointerDown(kTapPointerId, p);
    PointerUp(kTapPointerId, p);
}

std::vector<UiDrawItem> UiSystem::DrawList() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : world_.FindObjectsOfType<Canvas>())
        if (c->enabled() && RootCanvasOn(c->gameObject()) == c) roots.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order in which they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiDrawItem> out;
    for (Canvas* c : roots)
        Walk(c->gameObject(), CanvasFrame(*c, screen_), std::nullopt, c, true, scheme_, out);
    return out;
}

Graphic* UiSystem::Raycast(Vector2 p) const {
    std::vector<UiDrawItem> list = DrawList();
    // From the top down. A point outside the item's clip misses it even when it is inside the
    // rectangle.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->graphic->raycastTarget && it->rect.Contains(p) && (!it->clip || it->clip->Contains(p)))
            return it->graphic;
    return nullptr;
}

Selectable* UiSystem::ControlAt(Vector2 p) const {
    return ControlFor(Raycast(p));
}

UiSystem::PointerState* UiSystem::Find(int id) {
    for (PointerState& p : pointers_)
        if (p.info.id == id) return &p;
    return nullptr;
}

std::vector<int> UiSystem::PointerIds() const {
    std::vector<int> ids;
    PointerIds(ids);
    return ids;
}

void UiSystem::PointerIds(std::vector<int>& into) const {
    into.clear();
    for (const PointerState& p : pointers_) into.push_back(p.info.id);
}

const UiPointer* UiSystem::Pointer(int id) const {
    for (const PointerState& p : pointers_)
        if (p.info.id == id) return &p.info;
    return nullptr;
}

std::vector<int> UiSystem::ActivePointers() const {
    std::vector<int> out;
    // Only pointers whose press missed the UI, which leaves out those busy with a control or
    // resting on a plain graphic.
    for (const PointerState& p : pointers_)
        if (!p.info.overUi && !p.info.released) out.push_back(p.info.id);
    return out;
}

Vector2 UiSystem::DragDelta(int id) const {
    const UiPointer* p = Pointer(id);
    return p && !p->overUi ? p->delta : Vector2{};
}

void UiSystem::OnInput(World&) {
    // A released pointer stays readable until the next OnInput, so code running in between can
    // still see the release.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const PointerState& p) { return p.info.released; }),
                    pointers_.end());
    // Movement adds up within one frame: moves from 0 to 5 and then to 8 give a delta of 8.
    for (PointerState& p : pointers_) p.info.delta = {};
    // Callbacks may queue more events; those wait for the next frame.
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& e : events) Handle(e);
}

void UiSystem::Handle(const Event& e) {
    switch (e.kind) {
        case Kind::Down: {
            if (PointerState* old = Find(e.id)) {
                // The up of an earlier press never came (a lost touch): end it without a click.
                if (!old->info.released) Release(*old, old->info.position, false);
                pointers_.erase(pointers_.begin() + (old - pointers_.data()));
            }
            Graphic* hit = Raycast(e.position);
            PointerState s;
            // overUi is fixed at the press and is true for whatever graphic was hit, with or
            // without a control. Sliding onto or off the UI later does not change it.
            s.info = {e.id, e.position, e.position, {}, hit != nullptr, false};
            Selectable* control = ControlFor(hit);
            if (control && control->IsInteractable()) s.pressed = control;
            // Stored before the callback runs, so the callback already finds this pointer.
            pointers_.push_back(s);
            if (control && control->IsInteractable()) control->PointerDown({e.id, e.position, e.position});
            break;
        }
        case Kind::Move: {
            PointerState* p = Find(e.id);
            if (!p || p->info.released) return;
            p->info.delta += e.position - p->info.position;
            p->info.position = e.position;
            Vector2 press = p->info.pressPosition;
            // Drags go to the control that was pressed, wherever the pointer is now, and pause
            // while it is not interactable.
            if (Selectable* c = p->pressed.Get(); c && c->IsInteractable())
                c->Drag({e.id, e.position, press});
            break;
        }
        case Kind::Up: {
            PointerState* p = Find(e.id);
            if (!p || p->info.released) return;
            p->info.delta += e.position - p->info.position;
            p->info.position = e.position;
            Release(*p, e.position, true);
            break;
        }
    }
}

void UiSystem::Release(PointerState& p, Vector2 position, bool allowClick) {
    // The pointer is marked released and lets go of its control before the callbacks, which
    // therefore see it as ended.
    p.info.released = true;
    Ref<Selectable> pressed = p.pressed;
    p.pressed = nullptr;
    PointerEventData e{p.info.id, position, p.info.pressPosition};
    // `p` may move once callbacks run; only the copies are used from here on.
    Selectable* c = pressed.Get();
    if (!c) return;
    if (c->gameObject().activeInHierarchy()) c->PointerUp(e);
    // `pressed` is tested again because PointerUp may have destroyed the control. A click also
    // needs the pointer to end over the same control: pressing one button and releasing on another
    // clicks neither.
    if (allowClick && pressed && c->IsInteractable() && ControlAt(position) == c) c->PointerClick(e);
}

// Delivers down, up and click at once, without the queue or a raycast, so a control covered by
// something else is still clicked. The Ref is read again before each later step because the
// previous callback may have destroyed the control.
bool UiSystem::Click(Selectable& control) {
    Tell(UiInput::Kind::Click, 0, {}, &control);
    if (!control.gameObject().activeInHierarchy() || !control.IsInteractable()) return false;
    Ref<Selectable> ref(&control);
    Vector2 at = control.GetComponent<RectTransform>()
                     ? control.GetComponent<RectTransform>()->ScreenRect().center()
                     : Vector2{};
    PointerEventData e{kTapPointerId, at, at};
    control.PointerDown(e);
    if (Selectable* c = ref.Get(); c && c->gameObject().activeInHierarchy()) c->PointerUp(e);
    if (Selectable* c = ref.Get(); c && c->IsInteractable()) c->PointerClick(e);
    // True means the press was delivered; the click itself is skipped if the control vanished or
    // stopped being interactable on the way.
    return true;
}

}  // namespace ss
