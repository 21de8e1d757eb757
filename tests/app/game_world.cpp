/*
 * Builds the game's real world over a profile in a temporary folder and brings it to a chosen
 * scene for a test. Choose loads the consent scene first, because the record that carries the
 * environment and level is looked up only after that load; Enter and EnterLevel then load the
 * target scene. UntilPlayerHasControl and ClearSpawnedEnemies run frames, so they come after one
 * of these.
 */
#include "tests/app/game_world.h"

#include "app/game_app.h"
#include "engine/store/profile_store.h"
#include "framework/ai/ai_health.h"
#include "game/level/level_handler.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"

namespace ss::test {

GameWorldFixture::GameWorldFixture() {
    AppOptions o;
    o.contentDir = SS_CONTENT_DIR;
    o.profilePath = profileDir.path() / "profile.db";
    // A capture is built on a world's log, so the old one goes before the assignment replaces its
    // world.
    logs_.reset();
    world_ = CreateGameWorld(o);
    logs_ = std::make_unique<LogCapture>(world_->log());
}

GameWorldFixture::~GameWorldFixture() {
    logs_.reset();
    world_.reset();
}

void GameWorldFixture::Choose(int env, int level) {
    world().prefs().SetInt(keys::IsFirstTime, 1);
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
    UserStatsHolder* record = UserStatsHolder::Instance.Get();
    ASSERT_NE(record, nullptr);
    record->selectedEnvID = env;
    record->selectedLevelID = level;
    world().prefs().SetInt(keys::ClickedLevel, level);
}

void GameWorldFixture::Enter(const std::string& scene, int env, int level) {
    Choose(env, level);
    ASSERT_TRUE(world().sceneManager().LoadSceneNow(scene));
    Frames(2);
}

void GameWorldFixture::EnterLevel(int level) {
    Choose(1, level);
    world().prefs().SetInt(keys::PoolEnvProgress, level);
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("1_scifi1"));
}

void GameWorldFixture::UntilPlayerHasControl() {
    for (int i = 0; i < 60 * 10 && !Obj("/Player").activeInHierarchy(); ++i) Frames(1);
    ASSERT_TRUE(Obj("/Player").activeInHierarchy());
}

void GameWorldFixture::ClearSpawnedEnemies() {
    Frames(1);  // the level has counted its quota and spawned its first soldiers
    LevelHandler* spawner = LevelHandler::instance.Get();
    ASSERT_NE(spawner, nullptr);
    // Both go to zero before the soldiers are destroyed, so the frame that follows does not refill
    // the level.
    spawner->CurrentEnemiesCounter = spawner->maxCurrentEnemies = 0;
    for (AiHealth* h : world().FindObjectsOfType<AiHealth>(true)) world().Destroy(&h->gameObject());
    Frames(1);
    ASSERT_TRUE(world().FindObjectsOfType<AiHealth>(true).empty());
}

}  // namespace ss::test
