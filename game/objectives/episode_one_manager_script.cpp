/*
 * Switches the drawing of the crosshair on and off through two methods without parameters, both of
 * which end in SetDrawn. Awake publishes the component through instance, so callers need no
 * reference of their own.
 */
#include "game/objectives/episode_one_manager_script.h"

#include "engine/render/mesh_renderer.h"
#include "game/objectives/objective_links.h"

namespace ss {

void EpisodeOneManagerScript::Reflect(TypeBuilder<EpisodeOneManagerScript>& t) {
    t.Field("crossHair", &EpisodeOneManagerScript::crossHair)
        .Method("DisbleCrossHair", &EpisodeOneManagerScript::DisbleCrossHair)
        .Method("EnableCrossHair", &EpisodeOneManagerScript::EnableCrossHair)
        .Method("CrossHairAnimController", &EpisodeOneManagerScript::CrossHairAnimController);
}

void EpisodeOneManagerScript::Awake() {
    instance = this;
}

void EpisodeOneManagerScript::DisbleCrossHair() {
    SetDrawn(false);
}
void EpisodeOneManagerScript::EnableCrossHair() {
    SetDrawn(true);
}

void EpisodeOneManagerScript::CrossHairAnimController(bool) {}

void EpisodeOneManagerScript::SetDrawn(bool drawn) {
    GameObject* mark = Required(*this, crossHair, "crossHair");
    if (!mark) return;
    // Only the renderer is toggled: the crosshair object itself stays active, so its other
    // components are not disabled with it.
    if (auto* renderer = mark->GetComponent<MeshRenderer>())
        renderer->SetEnabled(drawn);
    else
        log().ContentError(Where(*this), "crossHair has no MeshRenderer");
}

}  // namespace ss
