/*
 * Handles the pickup of a key: a touch by the player swaps the HUD icon, hides the key and writes
 * a fixed text to the counter.
 */
#include "game/objectives/key_collection_script.h"

#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/objectives/objective_links.h"

namespace ss {

void KeyCollectionScript::Reflect(TypeBuilder<KeyCollectionScript>& t) {
    t.Field("keysCounterTag", &KeyCollectionScript::keysCounterTag)
        .Field("keyImage", &KeyCollectionScript::keyImage)
        .Field("pickKeySprite", &KeyCollectionScript::pickKeySprite);
}

void KeyCollectionScript::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return;
    if (Image* icon = Required(*this, keyImage, "keyImage")) icon->sprite = pickKeySprite;
    // An inactive key cannot be picked up twice; the call in progress still runs on to set the
    // counter.
    gameObject().SetActive(false);
    if (Text* counter = Required(*this, keysCounterTag, "keysCounterTag")) counter->text = kCollectedText;
}

}  // namespace ss
