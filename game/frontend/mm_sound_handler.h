#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;

// The menu's audio: the music of the menu and of the level selection, click sounds over it, and
// the switch that mutes every source of the scene for the sound setting.
class MMSoundHandler : public Behaviour {
public:
    static inline InstanceRef<MMSoundHandler> Instance;
    static constexpr int kMenuMusic = 0;
    static constexpr int kLevelSelectionMusic = 1;
    static constexpr int kThirdMusic = 2;

    Ref<AudioSource> source;  // on this object
    std::vector<AssetRef<AudioClip>> clips;
    std::vector<AssetRef<AudioClip>> clickClip;  // 3 the buy sound, 4 the armoury entry

    // On creation: sound is on for a new player.
    void Awake() override;
    // Follows the stored sound setting each time the menu comes up.
    void OnEnable() override;

    void TriggerMMSound() { PlayMusic(kMenuMusic); }
    void TriggerLSSound() { PlayMusic(kLevelSelectionMusic); }
    void TriggerGSSound() { PlayMusic(kThirdMusic); }
    void TriggerClickSoundEffect(int clickID);
    // True mutes every audio source of the scene, false unmutes them.
    void SetAllAudioSource(bool isActive) { MuteAll(world(), isActive); }

    // The same without a menu audio component. Sources on objects that are hidden now are set too,
    // so a panel shown later does not sound while the sound is off.
    static void MuteAll(World& world, bool mute);

    static void Reflect(TypeBuilder<MMSoundHandler>& t);

private:
    void PlayMusic(int index);
};

}  // namespace ss
