/*
 * Puts the first idle texture on the crosshair's material once, in Awake, after stepping from the
 * object to its renderer and on to the material.
 */
#include "game/player/cross_hair_handler.h"

#include "engine/render/renderer.h"
#include "game/player/player_links.h"

namespace ss {

void CrossHairHandler::Reflect(TypeBuilder<CrossHairHandler>& t) {
    t.Field("crossHair", &CrossHairHandler::crossHair)
        .Field("idleCrossHair", &CrossHairHandler::idleCrossHair);
}

void CrossHairHandler::Awake() {
    GameObject* cross = Required(*this, crossHair, "crossHair");
    if (!cross) return;
    auto* renderer = cross->GetComponent<Renderer>();
    Material* material = renderer ? renderer->material() : nullptr;
    if (!material) {
        log().ContentError(Where(*this), "crossHair has no renderer with a material");
        return;
    }
    // Only entry 0 is used; without it the material keeps the texture it had.
    if (const AssetRef<Texture>* idle = At(*this, idleCrossHair, 0, "idleCrossHair"))
        material->mainTexture = *idle;
}

}  // namespace ss
