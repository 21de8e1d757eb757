// Navmesh tiles baked ahead (content/nav/): the digest they are matched by, the file they live in,
// and a bake that copies them where its input is unchanged.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/nav/nav_digest.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/nav_tile_file.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_module.h"
#include "support/world_fixture.h"
#include "tests/engine/nav/nav_test_tiles.h"

namespace ss {
namespace {

using navtest::Baked;
using navtest::TileBytes;

// Follows tiles baked ahead from their digest to a running level. A bake records its tiles,
// EncodeNavTileFile packs the records, NavTileFile opens the result, and a later bake copies the
// tiles whose input still matches and bakes the others. The measure throughout is a bake without
// any file: the mesh must have the same tile bytes wherever its tiles came from. ShippedTilesTest
// calls the bake directly, while ShippedSurfaceTest goes through a scene loaded by a World, whose
// files must be on disk before Start.
TEST(Sha256, KnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    // SHA-256 works in 64-byte blocks and ends with a marker byte and an 8-byte length, so 55
    // bytes are the most that fit one block. The million bytes fill exactly 15625 blocks, which
    // puts the padding in a block of its own.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(DigestOf(c.text)), c.digest) << c.text.size() << " bytes";
        // Fed in uneven pieces, the same digest.
        Sha256 pieces;
        // Pieces of 1, 2, 3 up to 97 bytes, then 1 again, so they end at many places within a
        // block and some span a whole one. The position must advance by the old step before the
        // step changes, or bytes would be skipped.
        for (size_t at = 0, step = 1; at < c.text.size(); at += step, step = step % 97 + 1)
            pieces.Update(c.text.data() + at, std::min(step, c.text.size() - at));
        EXPECT_EQ(Hex(pieces.Finish()), c.digest) << c.text.size() << " bytes in pieces";
    }
}

// 60 m at 0.2 m cells: 3 x 3 tiles, and a crate in one corner.
NavGeometry Level() {
    // The floor's top is at y = 0 and the crate stands on it. WriteArena describes the same two
    // boxes as a scene.
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {60, 1, 60});
    g.AddBox({-20, 1, -20}, {3, 2, 3});
    return g;
}

int Count(const std::vector<NavTileRecord>& tiles, const std::function<bool(const NavTileRecord&)>& f) {
    return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), f));
}

// The constructor bakes Level() once without a file and keeps both the tile bytes, as the
// reference, and the encoded file, which tests open as it is or altered.
class ShippedTilesTest : public ::testing::Test {
protected:
    ShippedTilesTest() {
        std::vector<NavTileRecord> tiles;
        // keepTiles is set here because these records go on to be encoded; the bakes below only
        // look at where each tile came from.
        NavBakeResult r = BakeNavMesh(Level(), {}, NavBakeOptions{.record = &tiles, .keepTiles = true});
        fresh = TileBytes(Baked(r));
        bytes = EncodeNavTileFile({{"/Level", tiles}});
    }
    // The file as it is written, or with a change.
    std::unique_ptr<NavTileFile> Open(const std::string& content) {
        {
            // The inner scope closes the stream, so everything is on disk before NavTileFile reads
            // it. Each call replaces the previous content.
            std::ofstream out(dir / "a.nav", std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        // The second argument is the name error messages carry, in place of the temporary path. A
        // file that is refused throws from here.
        return std::make_unique<NavTileFile>(dir / "a.nav", "nav/a.nav");
    }
    test::TempDir dir;
    std::vector<std::vector<unsigned char>> fresh;
    std::string bytes;
};

TEST_F(ShippedTilesTest, UnchangedTilesAreCopiedAndChangedOnesBakedAsStale) {
    auto file = Open(bytes);
    ASSERT_EQ(file->surfaces().size(), 1u);
    EXPECT_EQ(file->ForSurface("/Other"), nullptr);
    // Bakes get this as a raw pointer, so it has to stay alive until the last of them is done.
    auto shipped = file->ForSurface("/Level");
    ASSERT_NE(shipped, nullptr);

    std::vector<NavTileRecord> tiles;
    NavTileCache cache;
    NavBakeResult same = BakeNavMesh(
        Level(), {}, NavBakeOptions{.tileCache = &cache, .shipped = shipped.get(), .record = &tiles});
    EXPECT_EQ(TileBytes(Baked(same)), fresh);
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_EQ(Count(tiles, [](auto& t) { return t.from == NavTileRecord::From::Shipped; }), 9);
    // What came from the file is kept in memory for the next bake.
    NavBakeResult again = BakeNavMesh(Level(), {}, NavBakeOptions{.tileCache = &cache, .record = &tiles});
    // No shipped tiles were passed this time, so the cache filled by the first bake is the only
    // source left. The counts also rely on each bake starting the record list anew.
    EXPECT_EQ(Count(tiles, [](auto& t) { return t.from == NavTileRecord::From::Memory; }), 9);

    // The level edited: a crate in the far corner. Its tiles bake; the others still come shipped.
    NavGeometry edited = Level();
    edited.AddBox({22, 1, 22}, {3, 2, 3});
    NavBakeResult changed =
        BakeNavMesh(edited, {}, NavBakeOptions{.shipped = shipped.get(), .record = &tiles});
    NavBakeResult changedFresh = BakeNavMesh(edited, {});
    EXPECT_EQ(TileBytes(Baked(changed)), TileBytes(Baked(changedFresh)));
    const int stale = Count(tiles, [](auto& t) { return t.stale; });
    // The crate is small against a tile, so even where tiles meet it can affect no more than 2 x 2
    // of them.
    EXPECT_GE(stale, 1);
    EXPECT_LE(stale, 4);
    // No cache is passed to this bake, so a tile is either copied from the file or stale and
    // baked.
    EXPECT_EQ(Count(tiles, [](auto& t) { return t.from == NavTileRecord::From::Shipped; }), 9 - stale);
    for (const NavTileRecord& t : tiles)
        if (t.stale) {
            EXPECT_EQ(t.from, NavTileRecord::From::Baked) << t.tx << "," << t.ty;
        }

    // Other settings are other input: nothing matches.
    NavBakeSettings wide;
    wide.agentRadius = 0.8f;
    NavBakeResult w = BakeNavMesh(Level(), wide, NavBakeOptions{.shipped = shipped.get(), .record = &tiles});
    NavBakeResult wFresh = BakeNavMesh(Level(), wide);
    EXPECT_EQ(TileBytes(Baked(w)), TileBytes(Baked(wFresh)));
    // The settings count as input for every tile, so all nine go stale although the geometry is
    // the same.
    EXPECT_EQ(Count(tiles, [](auto& t) { return t.stale; }), 9);
}

TEST_F(ShippedTilesTest, ABrokenFileIsRefusedWithItsNameAndPlace) {
    // Overwrites bytes without changing the length, so every later offset in the file still holds.
    auto patched = [&](size_t at, const std::string& with) {
        std::string b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    // Read as a 64-bit offset this is far past the end of the file, and still positive if taken as
    // signed.
    const std::string farOffset(8, '\x7f');
    // Byte 28 starts the table of tiles: digest, digest, polygons, size, then the offset at 28 + 72.
    struct Case {
        const char* what;
        std::string content;
        const char* message;
    };
    // The patches go by the header's layout: kind at byte 0, Detour's version at 8, number of
    // surfaces at 12. The version is little-endian, 0x63 being 99, and needs an explicit length
    // because its zero bytes would end the literal early. The cut at 60 keeps the whole 28-byte
    // header and only 32 bytes of index.
    const Case cases[] = {
        {"cut in its header", bytes.substr(0, 10), "shorter than its 28-byte header"},
        {"another kind of file", patched(0, "GIF89a"), "not a navmesh tile file"},
        {"another Detour version", patched(8, std::string("\x63\0\0\0", 4)), "Detour's version 99"},
        {"cut in its index", bytes.substr(0, 60), "the header gives an index"},
        {"a tile outside the file", patched(28 + 72, farOffset), "outside the file's data"},
        // Not to be allocated for: four thousand million surfaces in a few bytes.
        {"more surfaces than it holds", patched(12, std::string(4, '\xff')), "more than the index's"},
    };
    for (const Case& c : cases) {
        try {
            // Opening has to throw. Reaching the next line is the failure, and an exception of
            // another type is not caught here.
            Open(c.content);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const NavTileFileError& e) {
            EXPECT_NE(std::string(e.what()).find("nav/a.nav: "), std::string::npos)
                << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }

    // A damaged tile opens, but is not used: the bake bakes it and says why.
    std::string damaged = bytes;
    // XOR with a non-zero value always changes the byte. This one lies in the data of a single
    // tile, so exactly one record may be unusable.
    damaged[damaged.size() - 100] ^= 0x55;
    auto file = Open(damaged);
    auto shipped = file->ForSurface("/Level");
    std::vector<NavTileRecord> tiles;
    NavBakeResult r = BakeNavMesh(Level(), {}, NavBakeOptions{.shipped = shipped.get(), .record = &tiles});
    EXPECT_EQ(TileBytes(Baked(r)), fresh);
    ASSERT_EQ(Count(tiles, [](auto& t) { return !t.unusable.empty(); }), 1);
    for (const NavTileRecord& t : tiles)
        if (!t.unusable.empty()) {
            EXPECT_NE(t.unusable.find("do not match their digest"), std::string::npos) << t.unusable;
        }
}

// A surface of a scene from the content folder reads nav/<scene>.nav as it bakes.
class ShippedSurfaceTest : public test::WorldFixture {
protected:
    // The build settings and the scene are written first, because NewWorld reads build.json
    // straight away.
    ShippedSurfaceTest() {
        dir.Write("build.json", R"({"scenes": ["Arena"]})");
        WriteArena("");
        NewWorld();
    }
    // The extra text is spliced in after the Crate as a further child, so it must be empty or
    // begin with a comma.
    void WriteArena(const std::string& extra) {
        dir.Write("scenes/Arena.json", R"({"objects": [
            {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
                {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
                {"name": "Crate", "transform": {"position": [-20, 1, -20]}, "components": [{"type": "BoxCollider", "size": [3, 2, 3]}]})" +
                                           extra + "]}]}");
    }
    void NewWorld() {
        // The capture is attached to the old world's log, so it goes before that world does. A new
        // world also starts with an empty tile cache and an empty log, as a new run of the game
        // would.
        logs_.reset();
        world_ = std::make_unique<World>(1);
        logs_ = std::make_unique<test::LogCapture>(world_->log());
        InstallPhysics(world());
        InstallNav(world());
        world().assets().SetContentRoot(dir.path());
        world().sceneManager().LoadBuildSettings();
    }
    Navigation& nav() { return *world().GetService<Navigation>(); }
    // Loads the scene and runs one frame, after which the surface must have its mesh. A failed
    // ASSERT leaves Start but not the test that called it.
    void Start() {
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("Arena")) << testing::PrintToString(logs().Errors());
        Frames(1);
        ASSERT_NE(nav().activeMesh(), nullptr) << testing::PrintToString(logs().Errors());
    }
    // Bakes the live surface's own geometry and settings with no file, cache or recorder, which
    // gives the reference bytes. It needs Start to have run, since it reads the active surface.
    std::vector<std::vector<unsigned char>> FreshBake() {
        NavGeometry g;
        nav().activeSurface()->CollectGeometry(g);
        NavBakeResult r = BakeNavMesh(g, nav().activeSurface()->settings());
        return TileBytes(Baked(r));
    }
    test::TempDir dir;
};

TEST_F(ShippedSurfaceTest, ALevelStartCopiesShippedTilesAndBakesWhatChanged) {
    NavBakeRecorder recorder;
    // Set before Start, because the bake it listens to happens there. It belongs to this world's
    // Navigation only; the worlds made below have none.
    nav().SetBakeRecorder(&recorder);
    Start();
    ASSERT_EQ(recorder.scenes.count("scenes/Arena.json"), 1u);
    ASSERT_EQ(recorder.scenes["scenes/Arena.json"].size(), 1u);
    EXPECT_EQ(recorder.scenes["scenes/Arena.json"][0].surface, "/Level");
    // The recorder groups surfaces by scene, in the form the encoder takes, so what one run
    // recorded becomes the file the next one reads.
    dir.Write("nav/Arena.nav", EncodeNavTileFile(recorder.scenes["scenes/Arena.json"]));

    NewWorld();
    Start();
    EXPECT_TRUE(logs().Errors().empty()) << testing::PrintToString(logs().Errors());
    EXPECT_FALSE(logs().Contains("stale"));
    EXPECT_EQ(TileBytes(*nav().activeMesh()), FreshBake());
    EXPECT_EQ(nav().bakeCache().tiles().size(), 9u);  // all from the file

    // The level edited since: the tiles it changed are baked, each said once.
    WriteArena(
        R"(, {"name": "New", "transform": {"position": [22, 1, 22]}, "components": [{"type": "BoxCollider", "size": [3, 2, 3]}]})");
    NewWorld();
    Start();
    EXPECT_TRUE(logs().Errors().empty()) << testing::PrintToString(logs().Errors());
    EXPECT_EQ(TileBytes(*nav().activeMesh()), FreshBake());
    // NewWorld replaced the capture, so only this start is counted. Equal counts for the message's
    // two halves show that each stale tile is reported with its reason.
    const int stale = logs().Count("NavMeshSurface at /Level: the shipped tile ");
    EXPECT_GE(stale, 1);
    EXPECT_LE(stale, 4);
    EXPECT_EQ(logs().Count("in nav/Arena.nav is stale (baked from other geometry); baked it instead"), stale);
    // Tiles are numbered from 0, so the new crate at (22, 22) lies in the last of the 3 x 3.
    // Staleness is a warning and leaves the error list empty.
    EXPECT_TRUE(logs().Contains("the shipped tile 2,2 in nav/Arena.nav is stale", LogLevel::Warning));
}

TEST_F(ShippedSurfaceTest, ABrokenFileIsLoggedOnceAndTheLevelBakes) {
    // At 32 bytes this is longer than the 28-byte header, so it is not refused for its length;
    // plain text stands where the version and counts are read.
    dir.Write("nav/Arena.nav", "SSNAVTL1 and then nothing useful");
    Start();
    EXPECT_EQ(TileBytes(*nav().activeMesh()), FreshBake());
    ASSERT_EQ(logs().Errors().size(), 1u);
    EXPECT_NE(logs().Errors()[0].find("nav/Arena.nav: "), std::string::npos) << logs().Errors()[0];
    EXPECT_NE(logs().Errors()[0].find("bake at level start instead"), std::string::npos)
        << logs().Errors()[0];
    Start();  // the level again: the file is not read (nor reported) again
    // The world and its log are still the same, so the one error counted is the one from the first
    // start.
    EXPECT_EQ(logs().Errors().size(), 1u);
}

}  // namespace
}  // namespace ss
