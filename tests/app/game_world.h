#pragma once
// A world of the game's own content (content/), as the executable builds it, with a fresh profile.
#include <string>

#include "engine/ui/ui_system.h"
#include "support/world_fixture.h"

namespace ss::test {

class GameWorldFixture : public WorldFixture {
protected:
    GameWorldFixture();
    // The world goes before the folder its profile lives in.
    ~GameWorldFixture() override;

    UiSystem& ui() { return *world().GetService<UiSystem>(); }
    // The scene after the consent scene made the carry-over record, as the build would reach it,
    // and two frames into it.
    void Enter(const std::string& scene, int env = 0, int level = 1);
    // Plays on until the opening episode hands the level to the player.
    void UntilPlayerHasControl();

    TempDir profileDir;
};

}  // namespace ss::test
