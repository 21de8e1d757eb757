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
    // Straight into a level of environment 1 as the level panel sends the player there, the
    // environment's progress up to it; no frame has run in it yet.
    void EnterLevel(int level);
    // Plays on until the opening episode hands the level to the player.
    void UntilPlayerHasControl();
    // Removes the soldiers the level spawned and stops it spawning more: a level with only the
    // enemies a test places.
    void ClearSpawnedEnemies();

    TempDir profileDir;

private:
    // The consent scene with the carry-over record of a choice of environment and level.
    void Choose(int env, int level);
};

}  // namespace ss::test
