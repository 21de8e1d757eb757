#pragma once
#include "engine/core/world.h"
#include "engine/ui/sprite.h"

namespace ss {

class Button;
class Image;
class Text;

// The grenade button: takes one grenade from the stock for each throw and asks the framework for
// its one-shot throw, which draws the grenade, throws and draws the weapon held before.
class GranadeController : public Behaviour {
public:
    static inline InstanceRef<GranadeController> instance;

    static constexpr float kSpentOpacity = 0.5f;

    Ref<GameObject> btnGrenade;  // button and image; child 0 / child 0 carries the stock indicator
    AssetRef<Sprite> nogrenadeSprite;
    Ref<GameObject> btnFire;
    Ref<Text> grenadeQuantity;
    bool isAutoFire = false;  // the fire button was hidden when the last throw began

    void Start() override;
    void ThrowGrande();
    void GrenadeRefill();

    static void Reflect(TypeBuilder<GranadeController>& t);

private:
    Button* GrenadeButton();
    Image* GrenadeImage();
    GameObject* Indicator();
    void ShowStock(int stock);
};

}  // namespace ss
