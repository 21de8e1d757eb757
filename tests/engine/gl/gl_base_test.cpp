/*
 * Checks the GL helpers against a small off-screen context: pixel read-back and PNG writing,
 * shader error messages, and the texture cache. Each test makes its own context first and requires
 * it before any GL call, because the programs, textures and clears all act on the current context.
 */
#include <gtest/gtest.h>

#include "engine/gl/gl_framebuffer.h"
#include "engine/gl/gl_program.h"
#include "engine/gl/gl_textures.h"
#include "engine/render/texture.h"
#include "support/gl_test_context.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

TEST(GlBase, ReadsBackTopRowFirstAndWritesPng) {
    test::GlTestContext ctx(8, 4);
    SS_REQUIRE_GL_CONTEXT(ctx);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint the top row red: GL's y counts from the bottom.
    glEnable(GL_SCISSOR_TEST);
    // In a target 4 rows high, GL row 3 is the top one, which must come back as row 0.
    glScissor(0, 3, 8, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    auto pixels = ctx.Pixels();
    EXPECT_EQ(test::GlTestContext::At(pixels, 8, 0, 0), Color::red());
    EXPECT_EQ(test::GlTestContext::At(pixels, 8, 7, 3), (Color{0, 0, 1, 1}));

    test::TempDir dir;
    ASSERT_TRUE(gl::WritePng(dir / "shot.png", 8, 4, pixels));
    auto back = LoadTextureFile(dir / "shot.png", "shot.png");
    EXPECT_EQ(back->GetPixel(0, 0), Color::red());
    // The directory does not exist, and WritePng reports that by returning false.
    EXPECT_FALSE(gl::WritePng(dir / "missing" / "shot.png", 8, 4, pixels));
}

TEST(GlBase, ShaderErrorsNameTheProgramAndStage) {
    test::GlTestContext ctx(4, 4);
    SS_REQUIRE_GL_CONTEXT(ctx);
    const char* vs = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    try {
        // The vertex shader is valid, so the error has to come from the fragment stage.
        gl::GlProgram bad("tracer", vs, "#version 330 core\nvoid main() { nonsense; }\n");
        FAIL() << "a broken fragment shader compiled";
    } catch (const gl::GlError& e) {
        EXPECT_NE(std::string(e.what()).find("tracer fragment shader does not compile"), std::string::npos)
            << e.what();
    }
}

TEST(GlBase, TextureCacheUploadsOncePerPicture) {
    test::GlTestContext ctx(4, 4);
    SS_REQUIRE_GL_CONTEXT(ctx);
    gl::GlTextureCache cache;
    auto tex = std::make_shared<Texture>();
    tex->width = 1;
    tex->height = 1;
    tex->pixels = {10, 20, 30, 255};
    GLuint first = cache.Get(tex);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(cache.Get(tex), first);
    // No texture gives 0, unlike a texture without pixels, which gives the white one.
    EXPECT_EQ(cache.Get(nullptr), 0u);
    auto broken = std::make_shared<Texture>();  // no pixels: drawn white rather than read out of bounds
    EXPECT_EQ(cache.Get(broken), cache.White());
}

}  // namespace
}  // namespace ss
