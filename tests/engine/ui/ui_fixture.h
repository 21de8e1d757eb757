#pragma once
// A world with the UI installed and a component that records the calls bindings make.
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/ui_module.h"
#include "engine/ui/ui_system.h"
#include "support/world_fixture.h"

// In a namespace of their own: other modules' test fixtures have helpers with the same names.
namespace ss::uitest {

// Takes every kind of binding argument and notes each call as "Method:arg".
class Recorder : public Behaviour {
public:
    std::vector<std::string> calls;
    GameObject* lastPicked = nullptr;

    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    void Volume(float v) {
        std::ostringstream s;
        s << "Volume:" << v;
        calls.push_back(s.str());
    }
    void Flag(bool b) { calls.push_back(std::string("Flag:") + (b ? "true" : "false")); }
    void Say(const std::string& text) { calls.push_back("Say:" + text); }
    void Pick(GameObject* o) {
        lastPicked = o;
        calls.push_back("Pick:" + (o ? o->path() : std::string("null")));
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    static void Reflect(TypeBuilder<Recorder>& t) {
        t.Method("Ping", &Recorder::Ping)
            .Method("Count", &Recorder::Count)
            .Method("Volume", &Recorder::Volume)
            .Method("Flag", &Recorder::Flag)
            .Method("Say", &Recorder::Say)
            .Method("Pick", &Recorder::Pick);
    }
};

using Calls = std::vector<std::string>;

class UiFixture : public test::WorldFixture {
protected:
    UiFixture() {
        InstallUi(world());
        world().registry().Register<Recorder>("Recorder");
    }
    UiSystem& ui() { return *world().GetService<UiSystem>(); }
    Recorder& recorder(std::string_view path = "/Handler") { return Comp<Recorder>(path); }
};

// A RectTransform placing an element at (x, y) with size (w, h) in its parent, from the
// parent's lower-left corner.
inline std::string At(float x, float y, float w, float h) {
    std::ostringstream s;
    s << R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )"
      << R"("anchoredPosition": [)" << x << ", " << y << R"(], "sizeDelta": [)" << w << ", " << h << "]}";
    return s.str();
}

}  // namespace ss::uitest
