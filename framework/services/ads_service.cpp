/*
 * Imitates an advertising service on the world's unscaled clock. Requests go on record and either
 * change state at once or queue a Due entry through Schedule; OnAnimate later takes the entries
 * whose time has come, updates the loading, ready and showing flags and fires the events. An
 * interstitial passes from loading to ready to showing, while a rewarded ad stops at ready. Init
 * has to come first: before it, loads and banner shows only warn, and showing an interstitial ends
 * in a failure notice.
 */
#include "framework/services/ads_service.h"

#include <algorithm>

namespace ss {

namespace {
constexpr double kDueEpsilon = 1e-7;  // unscaled sums of 1/60 steps drift below exact multiples
constexpr size_t kSignatureLength = 32;

bool IsSignature(std::string_view s) {
    return s.size() == kSignatureLength && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

const char* SizeName(BannerSize size) {
    switch (size) {
        case BannerSize::Banner:
            return "Banner";
        case BannerSize::Large:
            return "Large";
        case BannerSize::Adaptive:
            return "Adaptive";
    }
    return "?";
}

const char* PositionName(BannerPosition position) {
    return position == BannerPosition::Top ? "Top" : "Bottom";
}
}  // namespace

const char* AdsPlatformName(AdsPlatform platform) {
    switch (platform) {
        case AdsPlatform::GooglePlay:
            return "GooglePlay";
        case AdsPlatform::AppStore:
            return "AppStore";
    }
    return "?";
}

// The call is recorded before the checks, so repeated and refused ones appear too. A repeat is
// caught before its signature is looked at and leaves the service running. A refused first call
// leaves initialized_ false, so a later one can still succeed.
void AdsService::Init(std::string_view appSignature, bool devMode, bool userConsent, AdsPlatform platform) {
    // The signature is a credential of the build: only its length goes on record.
    record_.Add("Init", {{"signature", "<redacted>"},
                         {"signatureLength", appSignature.size()},
                         {"devMode", devMode},
                         {"consent", userConsent},
                         {"platform", AdsPlatformName(platform)}});
    if (initialized_) {
        world_.log().Warning("ads: Init called again; the service is already initialised");
        return;
    }
    if (!IsSignature(appSignature)) {
        world_.log().Error(
            "ads: Init refused: the application signature must be 32 lowercase hexadecimal "
            "characters (got " +
            std::to_string(appSignature.size()) + " characters)");
        return;
    }
    // Set now although the notice waits for OnAnimate, so loads are accepted straight after Init.
    initialized_ = true;
    Schedule(0, Pending::InitSuccess);
}

bool AdsService::RequireInit(const char* call) {
    if (initialized_) return true;
    world_.log().Warning(std::string("ads: ") + call + " before Init: the service is not started");
    return false;
}

// The placement is copied, but `reason` is kept as a bare pointer and must outlive the entry;
// callers pass string literals.
void AdsService::Schedule(double delay, Pending what, std::string_view placement, const char* reason) {
    // Kept in order of due time (ties in order of scheduling), so a frame with nothing due costs a look.
    const double at = world_.time().unscaledTime + std::max(0.0, delay);
    // upper_bound is what keeps ties in order: with entries at 1, 2 and 2, a new one at 2 goes
    // last.
    auto it = std::upper_bound(due_.begin(), due_.end(), at, [](double t, const Due& d) { return t < d.at; });
    due_.insert(it, {at, what, std::string(placement), reason});
}

void AdsService::LoadInterstitial() {
    record_.Add("LoadInterstitial");
    if (!RequireInit("LoadInterstitial")) return;
    // A showing interstitial does not block a load, because its ready flag was cleared when the
    // show began. The next one can load meanwhile.
    if (interstitialLoading_ || interstitialReady_) return;  // one at a time
    interstitialLoading_ = true;
    Schedule(timing.interstitialLoadSeconds, Pending::InterstitialReady);
}

bool AdsService::IsInterstitialAvailable(std::string_view placement) {
    bool available = initialized_ && interstitialReady_;
    record_.Add("IsInterstitialAvailable", {{"placement", placement}, {"available", available}});
    return available;
}

void AdsService::ShowInterstitial(std::string_view placement) {
    record_.Add("ShowInterstitial", {{"placement", placement}});
    // While one is showing, a second show fails and leaves a loaded interstitial ready for later.
    if (initialized_ && interstitialReady_ && !interstitialShowing_) {
        // Used up as the show starts, so each show needs a load of its own.
        interstitialReady_ = false;
        interstitialShowing_ = true;
        Schedule(timing.interstitialShowSeconds, Pending::InterstitialClosed, placement);
        return;
    }
    // The first match wins, so a call during a show gives that reason even when nothing is loaded.
    // The reason goes only to the record; handlers get the placement.
    const char* reason = !initialized_          ? "service not initialised"
                         : interstitialShowing_ ? "another interstitial is showing"
                                                : "no interstitial ready";
    Schedule(0, Pending::ShowFailed, placement, reason);
}

void AdsService::LoadRewarded() {
    record_.Add("LoadRewarded");
    if (!RequireInit("LoadRewarded")) return;
    if (rewardedLoading_ || rewardedReady_) return;
    rewardedLoading_ = true;
    Schedule(timing.rewardedLoadSeconds, Pending::RewardedReady);
}

bool AdsService::IsRewardedAvailable() {
    bool available = initialized_ && rewardedReady_;
    record_.Add("IsRewardedAvailable", {{"available", available}});
    return available;
}

// Works before Init too, and the banner starts hidden. Ids count up from 1 and are not reused, so
// a stale copy of a view finds no banner instead of someone else's; 0 marks an empty view.
BannerView AdsService::CreateBanner(BannerSize size, BannerPosition position) {
    int id = nextBannerId_++;
    banners_.push_back({id, false, {}});
    record_.Add("CreateBanner",
                {{"banner", id}, {"size", SizeName(size)}, {"position", PositionName(position)}});
    return BannerView(id);
}

// The pointer goes into the vector and holds only until a banner is created or destroyed.
AdsService::Banner* AdsService::FindBanner(int id) {
    for (Banner& b : banners_)
        if (b.id == id) return &b;
    return nullptr;
}
const AdsService::Banner* AdsService::FindBanner(int id) const {
    return const_cast<AdsService*>(this)->FindBanner(id);
}

void AdsService::ShowBanner(const BannerView& banner, std::string_view placement) {
    record_.Add("ShowBanner", {{"banner", banner.id()}, {"placement", placement}});
    Banner* b = FindBanner(banner.id());
    if (!b) {
        world_.log().Error("ads: ShowBanner: no banner " + std::to_string(banner.id()));
        return;
    }
    // Comes after the lookup, so an unknown banner is an error even before Init.
    if (!RequireInit("ShowBanner")) return;
    b->visible = true;
    b->placement = std::string(placement);
}

void AdsService::HideBanner(const BannerView& banner) {
    record_.Add("HideBanner", {{"banner", banner.id()}});
    Banner* b = FindBanner(banner.id());
    if (!b) {
        world_.log().Error("ads: HideBanner: no banner " + std::to_string(banner.id()));
        return;
    }
    // The placement stays, so BannerPlacement still tells where a hidden banner was last shown.
    b->visible = false;
}

void AdsService::DestroyBanner(BannerView& banner) {
    // The view is emptied below, so destroying twice through the same view leaves one entry on
    // record.
    if (!banner) return;
    record_.Add("DestroyBanner", {{"banner", banner.id()}});
    std::erase_if(banners_, [&](const Banner& b) { return b.id == banner.id(); });
    banner = BannerView();
}

bool AdsService::BannerVisible(const BannerView& banner) const {
    const Banner* b = FindBanner(banner.id());
    return b && b->visible;
}

const std::string& AdsService::BannerPlacement(const BannerView& banner) const {
    // Static because a reference to it is returned.
    static const std::string none;
    const Banner* b = FindBanner(banner.id());
    return b ? b->placement : none;
}

void AdsService::OnAnimate(World& world, double /*dt*/) {
    double now = world.time().unscaledTime + kDueEpsilon;
    // The list is sorted by time, so the front entry alone tells whether anything is due.
    if (due_.empty() || due_.front().at > now) return;
    // Taken out first: whatever the handlers schedule now waits for the next frame.
    auto split = std::find_if(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now; });
    std::vector<Due> ready;
    // Borrows the kept memory and leaves readyScratch_ empty, so an OnAnimate entered from a
    // handler could not disturb the list being walked.
    ready.swap(readyScratch_);
    ready.assign(std::make_move_iterator(due_.begin()), std::make_move_iterator(split));
    due_.erase(due_.begin(), split);
    // Hands the memory back on every way out, an exception included; clear() drops the entries but
    // keeps the capacity.
    struct Keep {
        std::vector<Due>& ready;
        std::vector<Due>& scratch;
        ~Keep() {
            ready.clear();
            scratch.swap(ready);
        }
    } keep{ready, readyScratch_};

    for (Due& d : ready) {
        switch (d.what) {
            case Pending::InitSuccess:
                record_.Add("onInitSuccess");
                onInitSuccess.Fire(world, "ads init-success handler");
                break;
            case Pending::InterstitialReady:
                interstitialLoading_ = false;
                interstitialReady_ = true;
                record_.Add("onInterstitialReady");
                break;
            case Pending::RewardedReady:
                rewardedLoading_ = false;
                rewardedReady_ = true;
                record_.Add("onRewardedReady");
                break;
            case Pending::InterstitialClosed:
                // Cleared before the event fires, so a handler can show the next interstitial at
                // once if it has loaded.
                interstitialShowing_ = false;
                record_.Add("onInterstitialClosed", {{"placement", d.placement}});
                onInterstitialClosed.Fire(world, "ads interstitial-closed handler");
                break;
            case Pending::ShowFailed:
                record_.Add("onInterstitialShowFailed", {{"placement", d.placement}, {"reason", d.reason}});
                // The placement lives in the local list, so it stays valid while handlers schedule
                // more.
                onInterstitialShowFailed.Fire(world, "ads interstitial-failed handler", d.placement);
                break;
        }
    }
}

}  // namespace ss
