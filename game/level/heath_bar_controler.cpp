/*
 * Takes the health found at start as the full mark, then fills the bar each frame with the share
 * still left and turns it to the player.
 */
#include "game/level/heath_bar_controler.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "framework/ai/ai_health.h"
#include "game/level/level_links.h"

namespace ss {

void HeathBarControler::Reflect(TypeBuilder<HeathBarControler>& t) {
    t.Field("healthCanvas", &HeathBarControler::healthCanvas)
        .Field("healthBar", &HeathBarControler::healthBar)
        .Field("maxHealth", &HeathBarControler::maxHealth);
}

void HeathBarControler::Start() {
    if (auto* health = GetComponent<AiHealth>())
        maxHealth = health->health;
    else
        log().ContentError(Where(*this), "no AiHealth on the object to show");
}

void HeathBarControler::Update() {
    GameObject* canvas = healthCanvas.Get();
    Image* bar = healthBar.Get();
    auto* health = GetComponent<AiHealth>();
    // An inactive canvas also saves the player lookup below.
    if (!canvas || !canvas->activeInHierarchy() || !bar || !health) return;
    // An enemy that started with 100 and has 25 left gets a fill of 0.25.
    bar->SetFillAmount(health->health / maxHealth);
    if (GameObject* player = world().FindWithTag(tags::Player))
        bar->transform().LookAt(player->transform().position());
}

}  // namespace ss
