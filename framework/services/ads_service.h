#pragma once
// A local stand-in for the mediation advertising service: the operations the game calls, an
// inspectable record of every call, and simulated availability on the unscaled clock (ads are
// shown on the pause screen, where game time stands still).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "framework/services/service_event.h"
#include "framework/services/service_record.h"

namespace ss {

enum class AdsPlatform { GooglePlay, AppStore };
const char* AdsPlatformName(AdsPlatform platform);

enum class BannerSize { Banner, Large, Adaptive };
enum class BannerPosition { Top, Bottom };

// A banner made by the service; shown and hidden through it. Empty until created.
class BannerView {
public:
    BannerView() = default;
    int id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    friend class AdsService;
    explicit BannerView(int id) : id_(id) {}
    int id_ = 0;
};

struct AdsTiming {
    double interstitialLoadSeconds = 1.0;  // request to ready
    double rewardedLoadSeconds = 1.0;
    double interstitialShowSeconds = 2.0;  // shown to closed
};

class AdsService : public WorldService {
public:
    explicit AdsService(World& world) : world_(world), record_(world, "ads") {
        due_.reserve(8);  // a load, a show and a failure or two pending at most
        readyScratch_.reserve(8);
    }

    // --- as the game calls it
    // The signature must be 32 lowercase hexadecimal characters; it is never logged or recorded.
    // Success is notified a moment later (in the frame's animate phase).
    void Init(std::string_view appSignature, bool devMode, bool userConsent, AdsPlatform platform);
    bool initialized() const { return initialized_; }

    void LoadInterstitial();
    bool IsInterstitialAvailable(std::string_view placement);
    // Shows the ready interstitial, or notifies failed-to-show when none is ready.
    void ShowInterstitial(std::string_view placement);
    void LoadRewarded();
    bool IsRewardedAvailable();

    BannerView CreateBanner(BannerSize size, BannerPosition position);
    void ShowBanner(const BannerView& banner, std::string_view placement);
    void HideBanner(const BannerView& banner);
    void DestroyBanner(BannerView& banner);

    ServiceEvent<> onInitSuccess;
    ServiceEvent<> onInterstitialClosed;
    ServiceEvent<const std::string&> onInterstitialShowFailed;  // the placement

    // --- the stand-in's own controls and state
    AdsTiming timing;
    bool interstitialReady() const { return interstitialReady_; }
    bool interstitialShowing() const { return interstitialShowing_; }
    bool rewardedReady() const { return rewardedReady_; }
    bool BannerVisible(const BannerView& banner) const;
    const std::string& BannerPlacement(const BannerView& banner) const;

    const std::vector<ServiceCall>& calls() const { return record_.calls(); }
    const ServiceRecord& record() const { return record_; }
    bool SetEventsFile(const std::filesystem::path& path) { return record_.SetEventsFile(path); }

    void OnAnimate(World& world, double dt) override;

private:
    enum class Pending { InitSuccess, InterstitialReady, RewardedReady, InterstitialClosed, ShowFailed };
    struct Due {
        double at;  // unscaled time
        Pending what;
        std::string placement;
        const char* reason;  // why a show failed
    };
    struct Banner {
        int id;
        bool visible = false;
        std::string placement;
    };
    bool RequireInit(const char* call);
    void Schedule(double delay, Pending what, std::string_view placement = {}, const char* reason = "");
    Banner* FindBanner(int id);
    const Banner* FindBanner(int id) const;

    World& world_;
    ServiceRecord record_;
    bool initialized_ = false;
    bool interstitialLoading_ = false;
    bool interstitialReady_ = false;
    bool interstitialShowing_ = false;
    bool rewardedLoading_ = false;
    bool rewardedReady_ = false;
    std::vector<Due> due_;
    std::vector<Due> readyScratch_;  // OnAnimate's list, its memory kept
    std::vector<Banner> banners_;
    int nextBannerId_ = 1;
};

}  // namespace ss
