#pragma once
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace ss {

class GamePlaySoundHandler;

class Image;
class Sprite;
class Text;
class UserStatsHolder;

// On the mission-complete screen, which is inactive until the mission is won: every activation
// pays the level's reward, counts it up on screen, opens the next level and may show one offer
// or message and a reward panel.
class MissionCompleteHandler : public Behaviour {
public:
    static inline InstanceRef<MissionCompleteHandler> instance;
    static constexpr int kLastLevel = 60;
    static constexpr int kCountStep = 500;
    static constexpr float kCountInterval = 0.05f;
    static constexpr float kVictoryVolume = 0.6f;
    static constexpr int kVictoryMusic = 1;  // of the sound handler's BGSoundsEffect
    static constexpr int kGrenadeReward = 2;

    std::vector<int> RewardedAmount;  // per level, in level order
    Ref<Text> cashTM;
    int getRewardedAmount = 0;
    Ref<GameObject> crossHair;
    Ref<UserStatsHolder> statsHolder;
    Ref<GamePlaySoundHandler> soundHandler;
    Ref<GameObject> btnNext;
    Ref<GameObject> buyWeaponScreen;
    Ref<GameObject> buyWeaponScreenAK47;
    Ref<GameObject> unlockedmodemessage;
    std::vector<int> rewardLevels;  // level indices from 0
    std::vector<int> rewardType;    // parallel to rewardLevels
    Ref<GameObject> rewardedPanel;
    Ref<Text> rewardText;
    Ref<Text> TotalCoins;
    Ref<Text> TotalCoinsAK;
    Ref<Image> rewardedIcon;
    std::vector<AssetRef<Sprite>> rewardedSprites;  // 0 grenades, 2 armour

    void Awake() override;
    void OnEnable() override;

    // Counts cashTM up by `amount` in steps of `step`, one step every kCountInterval; the last
    // step is what is left, so the label ends on exactly what was paid.
    Routine AddCash(int amount, int step);
    void ShowRewardePanelByID(int id);

    static void Reflect(TypeBuilder<MissionCompleteHandler>& t);

private:
    void StopLevelSounds();
    void PlayVictoryMusic();
    void RaiseProgress(int envId, int levelId);
    void ShowOfferOrMessage(int levelId);
    void ShowReward(int levelId);
    void Show(const Ref<GameObject>& object, const char* field, bool active);
};

}  // namespace ss
