#pragma once
#include <string>

#include "engine/core/reflection.h"

namespace ss {

// The consent step at boot: starts the ad and analytics services whatever the answer, asks for
// consent on a first start and then loads the next scene of the build.
class ConsentScript : public Behaviour {
public:
    int nextSceneIndex = 1;
    // From the build settings, never from the scene: the links and the ad development switch.
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;
    bool devMode = false;
    Ref<GameObject> dialog;  // the first child of this object

    void Start() override;
    void Yes();  // stores "IsFirstTime" = 1, then as No
    void No();   // hides the dialog and loads the next scene; stores nothing
    void openPrivacyPolicy();
    void openTermPolicy();
    // The ad service is up: prepare an interstitial, then a rewarded ad.
    void OnAdsInitialized();

    static void Reflect(TypeBuilder<ConsentScript>& t);

private:
    void LoadNext();
};

}  // namespace ss
