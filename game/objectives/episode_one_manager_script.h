#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

// Shows and hides the 3D crosshair as weapons change: not drawn while the knife is in hand.
class EpisodeOneManagerScript : public Behaviour {
public:
    static inline InstanceRef<EpisodeOneManagerScript> instance;
    static constexpr const char* kKnife = "1Knife";

    Ref<GameObject> crossHair;  // a mesh drawn by its renderer

    void Awake() override;

    void DisbleCrossHair();
    void EnableCrossHair();
    void CrossHairAnimController(bool status);

    static void Reflect(TypeBuilder<EpisodeOneManagerScript>& t);

private:
    void SetDrawn(bool drawn);
};

}  // namespace ss
