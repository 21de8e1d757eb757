#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/control_scheme.h"
#include "engine/ui/rect.h"

namespace ss {

class Canvas;
class Graphic;
class Selectable;

// The screen size the UI lays out for (the default when the world has no UiSystem).
Vector2 UiScreenSize(const World& world);

// One graphic to draw, in drawing order: its screen rectangle and, under a Mask, the clip.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas it belongs to
    Rect rect;
    std::optional<Rect> clip;
    // Screen pixels per canvas unit here (the canvas's scale factor times the transform scales),
    // for sizes given in units such as a text's font size.
    Vector2 scale{1, 1};
    // A turned or mirrored element is drawn as `rect` turned about `pivot` so that its x and y
    // axes point along these (both unit vectors for an element that is not turned).
    Vector2 pivot;
    Vector2 axisX{1, 0};
    Vector2 axisY{0, 1};
};

// What is known of a pointer that is down (a finger, or the mouse while a button is held).
struct UiPointer {
    int id = 0;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;          // movement during the current frame
    bool overUi = false;    // went down on a UI graphic; otherwise it is a look drag
    bool released = false;  // came up this frame; gone at the next one
};

// One input that reached the UI from outside the frame, as it arrived (an input recording keeps
// these): a screen size, a pointer event, or a control operated with Click.
struct UiInput {
    enum class Kind { ScreenSize, Down, Move, Up, Click };
    Kind kind = Kind::ScreenSize;
    int id = 0;
    Vector2 position;               // the pointer's, or the new screen size
    Selectable* control = nullptr;  // Click
};

// The UI's screen and pointers. Pointer events are queued by the platform (or a test, or the
// automation driver) and handled in the input phase of the next frame, in order: each goes to
// the topmost raycast-target graphic under it (canvases by sortingOrder, then hierarchy order,
// later siblings on top), and from there to the nearest enabled control on that object or above.
// Screen positions are pixels with the origin at the bottom-left corner.
class UiSystem : public WorldService {
public:
    static constexpr int kTapPointerId = -1;

    explicit UiSystem(World& world) : world_(world) {}

    void SetScreenSize(float width, float height);
    Vector2 screenSize() const { return screen_; }

    // Which elements under a ControlScheme are shown (touch until the platform says otherwise).
    void SetInputScheme(InputScheme scheme) { scheme_ = scheme; }
    InputScheme inputScheme() const { return scheme_; }

    void PointerDown(int id, Vector2 screenPos);
    void PointerMove(int id, Vector2 screenPos);
    void PointerUp(int id, Vector2 screenPos);
    // A press and release at one point, as a quick tap.
    void Tap(Vector2 screenPos);

    // Operates a control now, as a tap on it would (press, release, click): only if it is active
    // in the hierarchy and interactable. Returns whether it was operated.
    bool Click(Selectable& control);

    // Pointers that went down on no UI graphic and are still down: the look drags, by id.
    std::vector<int> ActivePointers() const;
    // How far a look drag moved during this frame (zero for other pointers).
    Vector2 DragDelta(int id) const;
    const UiPointer* Pointer(int id) const;
    // Every pointer that is down or came up this frame, in the order they went down.
    std::vector<int> PointerIds() const;
    void PointerIds(std::vector<int>& into) const;  // the same into a kept list (cleared first)

    // Every visible graphic in drawing order, the last on top.
    std::vector<UiDrawItem> DrawList() const;
    // The topmost raycast-target graphic at a screen point, or null.
    Graphic* Raycast(Vector2 screenPos) const;
    // The nearest enabled control on the topmost graphic's object or above it, or null: what a
    // pointer there reaches. It may be one that cannot be operated: then it swallows the event.
    Selectable* ControlAt(Vector2 screenPos) const;

    // Texts as the player reads them, in the chosen language: a text that is a key of the table
    // is shown as its entry, any other (a number, "3-Left") as it is. The game's own texts stay
    // what the game set; only what is drawn changes.
    void SetTranslations(std::map<std::string, std::string, std::less<>> table) {
        translations_ = std::move(table);
    }
    const std::string& Translate(const std::string& text) const {
        auto it = translations_.find(text);
        return it == translations_.end() ? text : it->second;
    }

    void OnInput(World& world) override;

    // Told of every screen size set, pointer event queued and Click asked for, before it takes
    // effect; an empty function stops it.
    void SetInputListener(std::function<void(const UiInput&)> listener) { listener_ = std::move(listener); }

private:
    void Tell(UiInput::Kind kind, int id, Vector2 position, Selectable* control = nullptr) {
        if (listener_) listener_(UiInput{kind, id, position, control});
    }
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        int id;
        Vector2 position;
    };
    struct PointerState {
        UiPointer info;
        Ref<Selectable> pressed;
    };
    PointerState* Find(int id);
    void Handle(const Event& e);
    void Release(PointerState& p, Vector2 position, bool allowClick);

    World& world_;
    Vector2 screen_{1920, 1080};
    InputScheme scheme_ = InputScheme::Touch;
    std::vector<Event> queue_;
    std::vector<PointerState> pointers_;
    std::function<void(const UiInput&)> listener_;
    std::map<std::string, std::string, std::less<>> translations_;
};

}  // namespace ss
