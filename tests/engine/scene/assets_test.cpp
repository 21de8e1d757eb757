#include "support/world_fixture.h"

namespace ss {
namespace {

using test::WorldFixture;

class AssetsTest : public WorldFixture {
protected:
    AssetsTest() { world().assets().SetContentRoot(content.path()); }
    test::TempDir content;
};

TEST_F(AssetsTest, ParsedFilesAreKeptUntilTheFileChanges) {
    AssetDatabase& assets = world().assets();
    content.Write("scenes/A.json", R"({"objects": []})");
    auto first = assets.ReadJsonCached("scenes/A.json");
    EXPECT_EQ(assets.ReadJsonCached("scenes/A.json"), first);  // the same parse, not another

    content.Write("scenes/A.json", R"({"objects": [{"name": "New"}]})");
    auto changed = assets.ReadJsonCached("scenes/A.json");
    EXPECT_NE(changed, first);
    EXPECT_EQ((*changed)["objects"].size(), 1u);
    EXPECT_EQ((*first)["objects"].size(), 0u);  // a holder of the old one keeps it

    content.Write("scenes/A.json", R"({"objects": [)");  // broken: reported, never the old parse
    EXPECT_THROW(assets.ReadJsonCached("scenes/A.json"), ContentError);
    std::filesystem::remove(content / "scenes/A.json");
    EXPECT_THROW(assets.ReadJsonCached("scenes/A.json"), ContentError);
}

}  // namespace
}  // namespace ss
