/*
 * Flips the stored auto-fire setting on a click, has the level manager apply it and shows the
 * matching picture. The stored setting is the shared state: SpriteChanger reads it anew on each
 * call, so the class holds no copy.
 */
#include "game/player/btn_auto_fire_hander.h"

#include "engine/store/profile_store.h"
#include "engine/ui/image.h"
#include "game/player/level_manager_script.h"
#include "game/player/player_links.h"
#include "game/profile/profile_keys.h"

namespace ss {

void BtnAutoFireHander::Reflect(TypeBuilder<BtnAutoFireHander>& t) {
    t.Field("btnGAutoFire", &BtnAutoFireHander::btnGAutoFire)
        .Field("btnAutoFireSprite", &BtnAutoFireHander::btnAutoFireSprite)
        .Method("BtnOnGAutoFireClick", &BtnAutoFireHander::BtnOnGAutoFireClick)
        .Method("SpriteChanger", &BtnAutoFireHander::SpriteChanger);
}

void BtnAutoFireHander::OnEnable() {
    SpriteChanger();
}

void BtnAutoFireHander::BtnOnGAutoFireClick() {
    ProfileStore& prefs = world().prefs();
    // Any non-zero value counts as on and becomes 0; 0 becomes 1. The write comes first because
    // SpriteChanger below reads the setting back.
    prefs.SetInt(keys::isAutoFire, prefs.GetInt(keys::isAutoFire) == 0 ? 1 : 0);
    if (LevelManagerScript* manager = LevelManagerScript::instance.Get())
        manager->BtnModeChanger();
    else
        log().ContentError(Where(*this), "the level has no LevelManagerScript to apply the fire mode");
    SpriteChanger();
}

void BtnAutoFireHander::SpriteChanger() {
    // Reduced to 0 or 1 so that a stored 5, say, still picks entry 1.
    int index = world().prefs().GetInt(keys::isAutoFire) != 0 ? 1 : 0;
    Image* image = Required(*this, btnGAutoFire, "btnGAutoFire");
    const AssetRef<Sprite>* sprite = At(*this, btnAutoFireSprite, index, "btnAutoFireSprite");
    if (image && sprite) image->sprite = *sprite;
}

}  // namespace ss
