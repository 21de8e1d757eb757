// The agent's gun against the player, alone, driven as the behaviour drives it.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "tests/framework/ai/ai_fixture.h"

namespace ss {
namespace {

// Fires a gun that stands on its own object at a player whose probe records the amount and time of
// each hit. The shot hook keeps a second list, so hits and sounded shots can be counted apart.
// Tests start firing at the player and let game time pass, or call Shoot directly to leave timing
// out.
class AiGunTest : public test::AiFixture {
protected:
    void SetUp() override {
        LoadScene(Scene({Player(0, 10), R"({"name": "Gun", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "AiGun", "fireRate": 2, "accuracy": 1, "damage": 3, "range": 30, "source": "/Gun#AudioSource"}]})"}));
        Frames(1);
        hooks().gunShot = [this](AiGun&) { shotHooks.push_back(world().time().time); };
    }
    AiGun& gun() { return Comp<AiGun>("/Gun"); }
    test::DamageProbe& player() { return Comp<test::DamageProbe>("/Player"); }
    void GiveShotSound() {
        // A tenth of a second of silence: what matters is that a clip is set.
        std::vector<int16_t> samples(4410, 0);
        gun().shotSound = AssetRef<AudioClip>(AudioClip::FromSamples(std::move(samples), 1, 44100));
    }

    std::vector<double> shotHooks;
};

TEST_F(AiGunTest, FiresAtItsRateInGameTimeAndHitsForItsDamage) {
    double start = world().time().time;
    gun().StartFiring(Obj("/Player"));
    Seconds(2.0);
    // The first shot in the next frame, then one every half second.
    const std::vector<double> expected{dt, 0.5, 1.0, 1.5, 2.0};
    // Two shots a second for two seconds, plus the one in the first frame, make five. The sizes
    // must match before the loop indexes both lists.
    ASSERT_EQ(player().hits.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(player().hits[i], 3);
        EXPECT_NEAR(player().times[i] - start, expected[i], 1e-6) << i;
    }
    // Restarting at once does not shoot before the gun has cooled.
    gun().StopFiring();
    gun().StartFiring(Obj("/Player"));
    // The last shot fell at 2.0, so the next is not due before 2.5.
    Frames(1);
    EXPECT_EQ(player().hits.size(), 5u);
}

TEST_F(AiGunTest, AccuracyDecidesWhichShotsHit) {
    struct Case {
        float accuracy;
        size_t hits;
    };
    gun().StartFiring(Obj("/Player"));
    for (Case c : {Case{0, 0}, Case{1, 10}}) {
        player().hits.clear();
        gun().SetAccuracy(c.accuracy);
        // Direct calls skip the cooldown, so ten shots fit into one frame.
        for (int i = 0; i < 10; ++i) gun().Shoot();
        EXPECT_EQ(player().hits.size(), c.hits) << c.accuracy;
    }
    // Half of many shots hit at 0.5.
    player().hits.clear();
    gun().SetAccuracy(0.5f);
    for (int i = 0; i < 400; ++i) gun().Shoot();
    // The spread of 400 even chances is 10, so 40 allows four standard deviations.
    EXPECT_NEAR(static_cast<double>(player().hits.size()), 200, 40);
}

TEST_F(AiGunTest, TheShotHookRunsAfterEachShotThatHasASound) {
    gun().SetAccuracy(0);  // a miss still sounds
    gun().StartFiring(Obj("/Player"));
    Seconds(1.0);
    EXPECT_TRUE(shotHooks.empty());
    EXPECT_FALSE(Comp<AudioSource>("/Gun").isPlaying());

    GiveShotSound();
    Seconds(1.0);
    EXPECT_EQ(shotHooks.size(), 2u);
    EXPECT_TRUE(Comp<AudioSource>("/Gun").isPlaying());
}

TEST_F(AiGunTest, NoShotOutOfRangeOrAfterStopping) {
    GiveShotSound();
    // The player stands 10 away.
    gun().SetRange(5);
    gun().StartFiring(Obj("/Player"));
    Seconds(1.0);
    EXPECT_TRUE(player().hits.empty());
    EXPECT_TRUE(shotHooks.empty());

    gun().SetRange(30);
    // Range is checked anew for each shot, and the time spent out of range leaves no cooldown, so
    // one frame is enough.
    Frames(1);
    EXPECT_EQ(player().hits.size(), 1u);
    gun().StopFiring();
    Seconds(1.0);
    EXPECT_EQ(player().hits.size(), 1u);
    EXPECT_EQ(shotHooks.size(), 1u);
}

}  // namespace
}  // namespace ss
