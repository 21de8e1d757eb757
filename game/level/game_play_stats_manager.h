#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;
class Text;

// A second cash counter for the level HUD. Nothing in the game starts its count-up; the
// mission-complete screen counts its own.
class GamePlayStatsManager : public Behaviour {
public:
    static inline InstanceRef<GamePlayStatsManager> Instance;
    static constexpr int kCountStep = 10;
    static constexpr float kCountInterval = 0.08f;

    Ref<Text> totalCashText;
    Ref<Text> totalGoldText;
    Ref<Text> cashText;  // the one AddCash counts up
    std::vector<AssetRef<AudioClip>> coins;
    Ref<AudioSource> source;
    Ref<GameObject> musicManager;

    void Start() override;
    // Adds 10 to cashText every 0.08 s, a random coin sound each step, until 10 x steps reaches
    // the amount.
    Routine AddCash(int amount);

    static void Reflect(TypeBuilder<GamePlayStatsManager>& t);
};

}  // namespace ss
