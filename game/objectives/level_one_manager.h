#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// The opening episode's sequence: hides the gameplay while it plays and offers the operations its
// animation events call. The sequence's content brings the hidden objects back.
class LevelOneManager : public Behaviour {
public:
    Ref<GameObject> jack;  // the sequence's character; its animator has the trigger "Idle1"
    Ref<GameObject> PathAnimator;
    Ref<GameObject> UI;
    Ref<GameObject> player;
    Ref<AudioSource> source;
    AssetRef<AudioClip> breathigSound;
    AssetRef<AudioClip> jumpSoundEffect;
    Ref<GameObject> targets;
    Ref<GameObject> grenade;

    void Start() override;

    void TriggerIdleAnimation();
    void SwitchToFirstPerson();
    void PlayBreathingSoundEffect();
    void JumpOnFloorSoundEffect();

    static void Reflect(TypeBuilder<LevelOneManager>& t);

private:
    void PlayOnce(const AssetRef<AudioClip>& clip);
};

}  // namespace ss
