/*
 * Maps the game's ad ids to service placements and passes banner and interstitial requests on to
 * the advertising service. Awake creates the banner, subscribes to the notifications and requests
 * the first ads; when an interstitial closes or fails to show, its handler requests the next one
 * for a later ShowInterstitial.
 */
#include "game/services/ads_manager.h"

#include <array>
#include <string>

namespace ss {

namespace {
// The position of an entry is its ad id, so the order must follow the numbering in the header.
// Both lookups read this table and stay each other's inverse.
constexpr std::array<const char*, ad_placements::kCount> kPlacements{
    ad_placements::MainMenu, ad_placements::SelectionScene, ad_placements::OnPause, ad_placements::OnSuccess,
    ad_placements::OnFailure};
}  // namespace

std::string_view AdPlacementName(int adId) {
    // Checked before the cast below, which would turn a negative id into a huge index.
    if (adId < 0 || adId >= ad_placements::kCount) return {};
    return kPlacements[static_cast<size_t>(adId)];
}

int AdIdOfPlacement(std::string_view placement) {
    for (size_t i = 0; i < kPlacements.size(); ++i)
        if (placement == kPlacements[i]) return static_cast<int>(i);
    return -1;
}

void AdsManager::Reflect(TypeBuilder<AdsManager>& t) {
    t.Method("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Method("ShowBanner", &AdsManager::ShowBanner)
        .Method("HideBanner", &AdsManager::HideBanner)
        .Method("onInterstitialAdClosed", &AdsManager::onInterstitialAdClosed)
        .Method("onInterstitialAdFailedToShow", &AdsManager::onInterstitialAdFailedToShow);
    // The banner made at set-up: its id, 0 while there is none.
    t.ReadOnly("bannerView", [](const AdsManager& c, FieldContext&) { return Json(c.bannerView.id()); });
}

void AdsManager::Awake() {
    // Set before the service check, so the manager is registered even when there is no service.
    Instance = this;
    AdsService* service = ads();
    if (!service) return;
    bannerView = service->CreateBanner(BannerSize::Banner, BannerPosition::Bottom);
    service->onInterstitialClosed.Add(*this, [this] { onInterstitialAdClosed(); });
    service->onInterstitialShowFailed.Add(*this, [this](const std::string& placement) {
        onInterstitialAdFailedToShow(AdIdOfPlacement(placement));
    });
    service->LoadInterstitial();
    service->LoadRewarded();
}

void AdsManager::OnDestroy() {
    if (AdsService* service = ads()) service->DestroyBanner(bannerView);
}

void AdsManager::ShowInterstitial(int adId) {
    AdsService* service = ads();
    if (!service) return;
    std::string_view placement = AdPlacementName(adId);
    // An empty name means the id was out of range: 5, for example, is reported and neither shows
    // nor loads an ad.
    if (placement.empty()) {
        log().ContentError(path(), "AdsManager.ShowInterstitial: ad id " + std::to_string(adId) +
                                       " has no placement (expected 0 to 4); nothing is shown");
        return;
    }
    // Never waited for: without a ready one we ask for the next and the game goes on.
    if (service->IsInterstitialAvailable(placement))
        service->ShowInterstitial(placement);
    else
        service->LoadInterstitial();
}

void AdsManager::ShowBanner() {
    // bannerView is filled only in Awake, so if the service was absent then, there is no banner to
    // show later either.
    if (AdsService* service = ads(); service && bannerView)
        service->ShowBanner(bannerView, ad_placements::MainMenu);
}

void AdsManager::HideBanner() {
    if (AdsService* service = ads(); service && bannerView) service->HideBanner(bannerView);
}

// Requests the replacement here because ShowInterstitial loads one only when none was ready.
void AdsManager::onInterstitialAdClosed() {
    if (AdsService* service = ads()) service->LoadInterstitial();
}

// The id is not needed: LoadInterstitial takes no placement, so the same request serves whichever
// one failed.
void AdsManager::onInterstitialAdFailedToShow(int /*placement*/) {
    if (AdsService* service = ads()) service->LoadInterstitial();
}

}  // namespace ss
