#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;
class Text;

// A label with the distance between two points, and the sound cues of a door sequence (bound in
// content to animation events or buttons).
class DestinationDistanceCalculator : public Behaviour {
public:
    static inline InstanceRef<DestinationDistanceCalculator> instance;

    Ref<Transform> startPoint;
    Ref<Transform> endPoint;
    Ref<Text> dis;
    Ref<AudioSource> source;
    AssetRef<AudioClip> enterSoundEffect;
    AssetRef<AudioClip> doorOpenSound;
    AssetRef<AudioClip> doorClip;
    AssetRef<AudioClip> doorOpenBG;

    void Awake() override;
    void Start() override;
    void Update() override;

    void PlayenterSoundEffect();
    void DoorOpenSound();
    void doorOpenClip();
    void doorBG();

    static void Reflect(TypeBuilder<DestinationDistanceCalculator>& t);

private:
    void PlayCue(const AssetRef<AudioClip>& clip);
};

}  // namespace ss
