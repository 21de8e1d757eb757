#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"

namespace ss {

class Animator;

// The enemy of the attract scene: turns to the soldier and fires back while his fire flag is up.
class MMEnemyHandlerScript : public Behaviour {
public:
    static constexpr const char* kFireFlag = "isFire";

    Ref<Animator> anim;  // on this object
    Ref<GameObject> enemyMuzzle;
    AssetRef<AudioClip> enemyBulletSFX;
    Ref<GameObject> targetObj;
    int speed = 5;

    void Awake() override;
    void Update() override;
    void IsTriggerFire(bool toSet);
    // Played through the menu audio, from the fire animation's events.
    void TriggerEnemyBulletSFX();

    static void Reflect(TypeBuilder<MMEnemyHandlerScript>& t);
};

}  // namespace ss
