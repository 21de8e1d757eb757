#include "game/player/shoot_script.h"

#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "game/player/player_links.h"

namespace ss {

namespace {
// The first touch (or the mouse's main button) and a quick tap.
constexpr int kPrimaryPointers[2] = {0, UiSystem::kTapPointerId};
}  // namespace

void ShootScript::Reflect(TypeBuilder<ShootScript>& t) {
    t.Field("tracer", &ShootScript::tracer)
        .Field("tracerSpawnPoint", &ShootScript::tracerSpawnPoint)
        .Field("tracerSpeed", &ShootScript::tracerSpeed);
}

bool ShootScript::PrimaryWentDown() {
    auto* ui = world().GetService<UiSystem>();
    bool down = false;
    for (int i = 0; i < 2; ++i) {
        const UiPointer* p = ui ? ui->Pointer(kPrimaryPointers[i]) : nullptr;
        // A press is new when the pointer was not down last frame, or its last press had ended.
        if (p && (!seen_[i].present || seen_[i].released)) down = true;
        seen_[i] = {p != nullptr, p && p->released};
    }
    return down;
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
