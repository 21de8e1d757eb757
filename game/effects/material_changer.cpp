/*
 * Alternates the first material of the object's renderer between two materials. Start schedules
 * fade, and from then on fade and origionalFun each show their material and schedule the other:
 * with a delay of 2, FadeMaterial appears at 2 seconds, origional at 4, FadeMaterial at 6.
 */
#include "game/effects/material_changer.h"

#include "engine/render/mesh_renderer.h"
#include "game/effects/effects_common.h"

namespace ss {

void materialChanger::Reflect(TypeBuilder<materialChanger>& t) {
    t.Field("delay", &materialChanger::delay)
        .Field("origional", &materialChanger::origional)
        .Field("FadeMaterial", &materialChanger::FadeMaterial)
        .Method("fade", &materialChanger::fade)
        .Method("origionalFun", &materialChanger::origionalFun);
}

void materialChanger::Start() {
    Invoke("fade", delay);
}

void materialChanger::fade() {
    Show(FadeMaterial);
    Invoke("origionalFun", delay);
}

void materialChanger::origionalFun() {
    Show(origional);
    Invoke("fade", delay);
}

void materialChanger::Show(const Material& material) {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        if (!reported_) log().ContentError(Where(*this), "no MeshRenderer on the object to change");
        // Show runs again after every delay, so the flag keeps a missing renderer to one report.
        reported_ = true;
        return;
    }
    // The renderer's first material, as the model shows it; its other materials stay.
    if (renderer->materials.empty())
        renderer->materials.push_back(material);
    else
        renderer->materials.front() = material;
}

}  // namespace ss
