#include "game/player/shoot_script.h"

#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/fps_hooks.h"
#include "game/player/player_links.h"
#include "game/player/tracer_script.h"

namespace ss {

void ShootScript::Reflect(TypeBuilder<ShootScript>& t) {
    t.Field("tracer", &ShootScript::tracer)
        .Field("tracerSpawnPoint", &ShootScript::tracerSpawnPoint)
        .Field("tracerSpeed", &ShootScript::tracerSpeed);
    // How long its tracers live: the template's own TracerScript says.
    t.ReadOnly("despawnTime", [](const ShootScript& c, FieldContext&) {
        const Rigidbody* body = c.tracer.Get();
        const auto* script = body ? body->GetComponent<TracerScript>() : nullptr;
        return script ? Json(script->despawnTime) : Json(nullptr);
    });
}

bool ShootScript::PrimaryWentDown() {
    auto* ui = world().GetService<UiSystem>();
    std::vector<int>& now = pointers_;
    if (ui)
        ui->PointerIds(now);
    else
        now.clear();
    // A press is primary when no pointer was held before it; the platform's ids do not matter.
    bool pressed = held_.empty() && !now.empty();
    held_.clear();
    for (int id : now)
        if (!ui->Pointer(id)->released) held_.push_back(id);
    pressed = pressed || world().Service<FpsInputState>().primaryPressed;
    if (!pressed) return false;
    // Presses on a panel are menu clicks: one that stops the game (pause, weapons, mission failed),
    // or one over the middle of the view (the end screens, the tutorial), where the HUD has nothing.
    if (time().timeScale <= 0) return false;
    return !ui || !ui->Raycast(ui->screenSize() * 0.5f);
}

void ShootScript::Update() {
    if (!PrimaryWentDown()) return;
    Rigidbody* original = Required(*this, tracer, "tracer");
    Transform* spawn = Required(*this, tracerSpawnPoint, "tracerSpawnPoint");
    if (!original || !spawn) return;
    GameObject* copy = world().Instantiate(original->gameObject(), spawn->position(), spawn->rotation());
    if (auto* body = copy ? copy->GetComponent<Rigidbody>() : nullptr)
        body->SetVelocity(transform().right() * tracerSpeed);
}

}  // namespace ss
