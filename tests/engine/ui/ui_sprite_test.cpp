/*
 * Checks that image components load their pictures from the content folder, show an override
 * sprite in place of their own, and report pictures that cannot be read. The fixture writes its
 * files to a temporary folder and makes that the content root, so scenes can refer to them by
 * relative path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ss {
namespace {

class UiSpriteTest : public uitest::UiFixture {
protected:
    // The files must be there before a test loads its scene, as sprites are read during the load.
    // The broken file has the right ending but no PNG data.
    UiSpriteTest() {
        content.Write("textures/checker.png", test::ReadTestData("ui/checker.png"));
        content.Write("textures/broken.png", "not a picture");
        world().assets().SetContentRoot(content.path());
    }
    test::TempDir content;
};

TEST_F(UiSpriteTest, ImageShowsItsOverrideSpriteWhileSet) {
    LoadScene(R"({"objects": [{"name": "Icon", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": "textures/checker.png"}]}]})");
    Image& icon = Comp<Image>("/Icon");
    ASSERT_TRUE(icon.sprite);
    const Sprite& s = *icon.sprite;
    EXPECT_EQ(s.width(), 2);
    EXPECT_EQ(s.height(), 2);
    // Two by two pixels of four bytes each.
    ASSERT_EQ(s.pixels().size(), 16u);
    EXPECT_EQ(s.texture->GetPixel(0, 0), Color::red()) << "rows start at the top";
    EXPECT_EQ(s.texture->GetPixel(1, 0), (Color{0, 1, 0, 1}));
    EXPECT_EQ(s.texture->GetPixel(0, 1), (Color{0, 0, 1, 1}));
    EXPECT_NEAR(s.texture->GetPixel(1, 1).a, 128 / 255.0f, 1e-6f);
    // Compares the pointers: loading the same path again must give the texture the sprite already
    // uses.
    EXPECT_EQ(s.texture, world().assets().Load<Texture>("textures/checker.png")) << "one decoded copy";

    EXPECT_EQ(icon.activeSprite(), icon.sprite);
    // Built in code with a size but no pixels, which is enough here. 64x32 differs from the 2x2
    // picture, so the native size below shows which sprite was used.
    auto other = std::make_shared<Sprite>();
    other->texture = std::make_shared<Texture>();
    other->texture->width = 64;
    other->texture->height = 32;
    icon.overrideSprite = AssetRef<Sprite>(other);
    EXPECT_EQ(icon.activeSprite().Get(), other.get());
    icon.SetNativeSize();
    EXPECT_EQ(Comp<RectTransform>("/Icon").sizeDelta, (Vector2{64, 32}));
}

TEST_F(UiSpriteTest, UnreadablePictureFailsTheLoadNamingTheFile) {
    // The second file is never written, so a missing file and an unreadable one must give
    // different messages.
    const std::pair<const char*, const char*> cases[] = {
        {"textures/broken.png", "textures/broken.png: not a readable PNG picture"},
        {"textures/missing.png", "textures/missing.png: file not found"},
    };
    for (auto [file, message] : cases) {
        std::string error = LoadFailure(R"({"objects": [{"name": "Icon", "components": [
            {"type": "Image", "sprite": ")" +
                                        std::string(file) + R"("}]}]})");
        EXPECT_NE(error.find("Bad: /Icon: Image.sprite: "), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ss
