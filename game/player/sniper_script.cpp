/*
 * Applies the scope's zoom as a field of view while the player aims. Awake finds the player and
 * camera and sets the limits, ScopeZoomAdjuster stores a requested value, and LateUpdate clamps it
 * and writes it to the camera and slider. The request and the clamped result share tempFOV, so the
 * zoom outlasts the aim.
 */
#include "game/player/sniper_script.h"

#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/player_event_handler.h"
#include "game/player/player_links.h"

namespace ss {

void SniperScript::Reflect(TypeBuilder<SniperScript>& t) {
    t.Field("FieldOfViewSetting", &SniperScript::FieldOfViewSetting)
        .Field("deaultScopeZoomAmount", &SniperScript::deaultScopeZoomAmount)
        .Field("maxFOV", &SniperScript::maxFOV)
        .Field("tempFOV", &SniperScript::tempFOV)
        .Field("zoomAdjuster", &SniperScript::zoomAdjuster)
        .Method("ScopeZoomAdjuster", &SniperScript::ScopeZoomAdjuster);
}

void SniperScript::Awake() {
    // The player may sit in a root that is still being activated.
    m_Player = world().FindObjectOfType<PlayerEventHandler>(true);
    m_camera = world().FindObjectOfType<FpsCamera>(true);
    if (!m_Player) log().ContentError(Where(*this), "the level has no PlayerEventHandler");
    if (FpsCamera* cam = m_camera.Get()) {
        myCamera = cam->camera();
        // Replaces the value set in content with the camera's own field of view, read once before
        // any zoom, so later zooming cannot shift the upper limit.
        maxFOV = cam->renderingFieldOfView();
    } else {
        log().ContentError(Where(*this), "the level has no FpsCamera; the scope has no effect");
    }
    world().SetTimeScale(1);
    tempFOV = deaultScopeZoomAmount;
}

void SniperScript::LateUpdate() {
    PlayerEventHandler* events = m_Player.Get();
    FpsCamera* cam = m_camera.Get();
    if (!events || !cam || !events->isAiming()) return;
    // With limits of 9 and 60, a request of 5 becomes 9, 75 becomes 60, and 15 stays as it is.
    if (tempFOV >= maxFOV)
        tempFOV = maxFOV;
    else if (tempFOV <= FieldOfViewSetting)
        tempFOV = FieldOfViewSetting;
    cam->SetRenderingFieldOfView(tempFOV);
    if (Camera* c = myCamera.Get()) c->fieldOfView = tempFOV;
    if (Slider* slider = zoomAdjuster.Get()) slider->SetValue(tempFOV);
}

void SniperScript::ScopeZoomAdjuster(float value) {
    tempFOV = value;
}

}  // namespace ss
