/*
 * Runs the consent step of the boot and then moves on to another scene. Start reads the settings,
 * starts ads and analytics, finds the dialog, and either shows it or goes straight on through No
 * when consent is already stored. Yes and No both end in LoadNext, but only Yes stores a mark, so
 * a player who answers No is asked again at the next start. Ads are requested only from the
 * callback for a successful ad start.
 */
#include "game/profile/consent_script.h"

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "framework/services/ads_service.h"
#include "framework/services/analytics_service.h"
#include "game/profile/build_settings.h"
#include "game/profile/profile_keys.h"

namespace ss {

void ConsentScript::Reflect(TypeBuilder<ConsentScript>& t) {
    t.Field("nextSceneIndex", &ConsentScript::nextSceneIndex)
        .Method("Yes", &ConsentScript::Yes)
        .Method("No", &ConsentScript::No)
        .Method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .Method("openTermPolicy", &ConsentScript::openTermPolicy);
    // From the build's settings and the object's first child.
    t.ReadOnly("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink)
        .ReadOnly("TermConditionsLink", &ConsentScript::TermConditionsLink)
        .ReadOnly("dialog", &ConsentScript::dialog)
        .ReadOnly("devMode", &ConsentScript::devMode);
}

void ConsentScript::Start() {
    const std::string who = path() + " (ConsentScript)";
    PrivacyPolicyLink = build_settings::String(world(), settings_keys::privacyPolicyLink, who);
    TermConditionsLink = build_settings::String(world(), settings_keys::termsLink, who);
    devMode = build_settings::Bool(world(), settings_keys::devMode, who);

    // Before and regardless of the answer: the player's consent covers what is shown, not whether
    // the service runs. Success is notified later, so subscribing after Init catches it.
    if (auto* ads = world().GetService<AdsService>()) {
        // Held in a local, unlike the links and devMode, so it does not appear among the reflected
        // members.
        std::string signature = build_settings::String(world(), settings_keys::adSignature, who);
        ads->Init(signature, devMode, true, AdsPlatform::GooglePlay);
        ads->onInitSuccess.Add(*this, [this] { OnAdsInitialized(); });
    }

    // Has to come before the IsFirstTime test, because No hides the dialog through LoadNext.
    Transform* first = transform().GetChild(0);
    dialog = first ? &first->gameObject() : nullptr;
    if (!dialog) log().ContentError(path(), "ConsentScript needs the consent dialog as its first child");

    if (auto* analytics = world().GetService<AnalyticsService>()) analytics->Initialize();

    // Any nonzero value counts as answered; Yes writes 1.
    if (world().prefs().GetInt(keys::IsFirstTime) != 0) {
        No();  // asked before: the dialog is never shown
        return;
    }
    if (dialog) dialog->SetActive(true);
}

void ConsentScript::OnAdsInitialized() {
    if (auto* ads = world().GetService<AdsService>()) {
        ads->LoadInterstitial();
        ads->LoadRewarded();
    }
}

void ConsentScript::Yes() {
    world().prefs().SetInt(keys::IsFirstTime, 1);
    LoadNext();
}

void ConsentScript::No() {
    LoadNext();
}

void ConsentScript::LoadNext() {
    if (dialog) dialog->SetActive(false);
    int count = static_cast<int>(world().sceneManager().buildScenes().size());
    // Valid positions run from 0 to count - 1: in a build of 3 scenes 2 is loaded and 3 is refused
    // with an error.
    if (nextSceneIndex < 0 || nextSceneIndex >= count) {
        log().ContentError(path(), "ConsentScript.nextSceneIndex " + std::to_string(nextSceneIndex) +
                                       " is not a build position (the build has " + std::to_string(count) +
                                       " scenes)");
        return;
    }
    world().sceneManager().LoadScene(nextSceneIndex);
}

void ConsentScript::openPrivacyPolicy() {
    build_settings::OpenLink(world(), PrivacyPolicyLink, path());
}
void ConsentScript::openTermPolicy() {
    build_settings::OpenLink(world(), TermConditionsLink, path());
}

}  // namespace ss
