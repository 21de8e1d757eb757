#pragma once
#include <string_view>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "framework/services/ads_service.h"

namespace ss {

// Ad ids of the game (0..4) and the service placements they select.
namespace ad_placements {
inline constexpr int kCount = 5;
inline constexpr const char* MainMenu = "MainMenu";              // 0: the menu
inline constexpr const char* SelectionScene = "SelectionScene";  // 1: a level has just been chosen
inline constexpr const char* OnPause = "OnPause";                // 2: the level is paused
inline constexpr const char* OnSuccess = "OnSuccess";            // 3: a mission is won
inline constexpr const char* OnFailure = "OnFailure";            // 4: a mission is failed
}  // namespace ad_placements

// The placement of an ad id; empty for any id outside 0..4.
std::string_view AdPlacementName(int adId);
// The ad id of a placement name, or -1.
int AdIdOfPlacement(std::string_view placement);

// The game's thin wrapper over the advertising service, one in each scene that shows ads.
// Every call does nothing while the service is not installed.
class AdsManager : public Behaviour {
public:
    static inline InstanceRef<AdsManager> Instance;
    BannerView bannerView;  // created with the component, gone with it

    // Registers, subscribes to the closed and failed notifications and asks for an interstitial,
    // then a rewarded ad, all on creation so the menu can show the banner from its own creation.
    void Awake() override;
    void OnDestroy() override;

    // Shows an interstitial at the id's placement if one is ready; otherwise requests one.
    void ShowInterstitial(int adId);
    void ShowBanner();
    void HideBanner();
    void onInterstitialAdClosed();
    void onInterstitialAdFailedToShow(int placement);  // the ad id of the placement, or -1

    static void Reflect(TypeBuilder<AdsManager>& t);

private:
    AdsService* ads() const { return world().GetService<AdsService>(); }
};

}  // namespace ss
