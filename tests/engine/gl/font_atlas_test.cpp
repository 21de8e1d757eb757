// Text measuring, line breaking and glyph packing, with the game's own font (no GL needed).
#include "engine/gl/font_atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gl/gl_program.h"
#include "engine/gl/ui_renderer.h"
#include "engine/gl/ui_text_layout.h"
#include "support/world_fixture.h"

namespace ss::gl {
namespace {

// Expected widths and line limits are measured with Width from the same font and size that Lines
// uses, so the tests hold whatever the font's metrics are.
class FontAtlasTest : public ::testing::Test {
protected:
    static constexpr float kSize = 20;
    Font font{DefaultFontPath(SS_CONTENT_DIR)};

    // A limit of 0 means no wrapping, so text without a newline gives one line. Empty text is fine
    // too, since it still yields one empty line.
    float Width(std::u32string_view text) {
        std::vector<TextLine> lines = LayoutText(font, text, kSize, 0);
        EXPECT_EQ(lines.size(), 1u);
        return lines[0].width;
    }
    // Each line's characters, rebuilt from its glyphs.
    std::vector<std::u32string> Lines(std::u32string_view text, float maxWidth) {
        std::vector<std::u32string> out;
        for (const TextLine& line : LayoutText(font, text, kSize, maxWidth)) {
            std::u32string s;
            // The search runs the glyph lookup backwards over printable ASCII, space to tilde. A
            // glyph outside that range adds nothing to the string, so the texts in the cases keep
            // to ASCII.
            for (const PlacedGlyph& g : line.glyphs)
                for (char32_t c = 0x20; c < 0x7F; ++c)
                    if (font.GlyphIndex(c) == g.glyph) {
                        s += c;
                        break;
                    }
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(FontAtlasTest, LinesBreakBetweenWordsAndInsideWordsTooLongForTheLine) {
    const float two = Width(U"AB CD");
    struct Case {
        const char32_t* text;
        float maxWidth;
        std::vector<std::u32string> lines;
    };
    // The margins of half a pixel or one pixel keep rounding from deciding a case. With
    // Width("ABCD") + 0.5 as the limit, ABCD fits but E does not, so the word splits there
    // although it holds no space.
    const Case cases[] = {
        {U"AB CD", 0, {U"AB CD"}},            // no limit
        {U"AB CD", two, {U"AB CD"}},          // exactly fits
        {U"AB CD", two - 1, {U"AB", U"CD"}},  // the second word moves down, the space goes
        {U"AB   CD EF", Width(U"AB   CD") + 1, {U"AB   CD", U"EF"}},
        {U"ABCDEFGH", Width(U"ABCD") + 0.5f, {U"ABCD", U"EFGH"}},
        {U"AB\nCD", 0, {U"AB", U"CD"}},
        {U"AB\n\nCD", 0, {U"AB", U"", U"CD"}},
        {U"", 50, {U""}},
        {U"AB ", Width(U"AB") + 0.5f, {U"AB "}},  // trailing spaces hang past the edge
        {U"A\tB\x01", 0, {U"A B"}},               // a tab is a space, controls are left out
    };
    for (const Case& c : cases) {
        // Building a std::string from char32_t narrows each character, which loses nothing for
        // these ASCII texts.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char32_t>::length(c.text)));
        EXPECT_EQ(Lines(c.text, c.maxWidth), c.lines);
    }

    // Lines shows only which characters landed where, so positions and widths are checked on the
    // raw layout. The size is asserted first because wrapped[1] is indexed below.
    std::vector<TextLine> wrapped = LayoutText(font, U"AB CD", kSize, two - 1);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_FLOAT_EQ(wrapped[1].glyphs[0].x, 0) << "a moved word starts its line";
    EXPECT_FLOAT_EQ(wrapped[0].width, Width(U"AB")) << "a line's width leaves out the space it broke at";
    EXPECT_NEAR(wrapped[1].width, Width(U"CD"), 0.01f);
}

TEST_F(FontAtlasTest, WidthsAddUpAdvancesAndScaleWithSize) {
    EXPECT_GT(Width(U"W"), Width(U"i"));
    EXPECT_NEAR(Width(U"ii"), 2 * Width(U"i"), 0.01f);
    // Size 40 is twice kSize, so the width must double.
    EXPECT_NEAR(LayoutText(font, U"Score", 40, 0)[0].width, 2 * Width(U"Score"), 0.01f);
    EXPECT_GT(font.Ascent(kSize), 0);
    EXPECT_LT(font.Descent(kSize), 0);
    // Descent is negative, so subtracting it adds the depth below the baseline to the height above
    // it.
    EXPECT_GE(font.LineHeight(kSize), font.Ascent(kSize) - font.Descent(kSize));
}

TEST_F(FontAtlasTest, Utf8DecodesLatin1AndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xc3\xa9\xc3\xbf\xe2\x82\xac\xf0\x9f\x98\x80"), U"a\u00e9\u00ff\u20ac\U0001F600");
    EXPECT_EQ(DecodeUtf8("\xc3"), U"\uFFFD");  // cut short
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x82a"
    // would be one escape. The same goes for the b further down.
    EXPECT_EQ(DecodeUtf8("\xe2\x82"
                         "a"),
              U"\uFFFD\uFFFDa");                                   // cut short before an ASCII letter
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
    EXPECT_EQ(DecodeUtf8("\xff"
                         "b"),
              U"\uFFFDb");
    for (char32_t c = 0xA1; c <= 0xFF; ++c)
        EXPECT_NE(font.GlyphIndex(c), 0) << "U+" << std::hex << static_cast<uint32_t>(c);
    EXPECT_EQ(font.GlyphIndex(0xE000), 0) << "what the font lacks is its missing glyph";
}

TEST_F(FontAtlasTest, GlyphsArePackedOncePerSizeWithoutOverlapping) {
    FontAtlas atlas(font);
    const AtlasGlyph& a = atlas.Glyph(font.GlyphIndex('A'), 20);
    // Comparing addresses shows that a repeated request returns the stored entry, while another
    // pixel size gets an entry of its own.
    EXPECT_EQ(&atlas.Glyph(font.GlyphIndex('A'), 20), &a);
    EXPECT_NE(&atlas.Glyph(font.GlyphIndex('A'), 21), &a);
    EXPECT_TRUE(atlas.Glyph(font.GlyphIndex(' '), 20).empty());
    EXPECT_TRUE(atlas.Glyph(0, 20).x1 > atlas.Glyph(0, 20).x0) << "the missing glyph is drawn";

    // Enough large glyphs to fill more than one page.
    struct Placed {
        int page;
        float u0, v0, u1, v1;
    };
    std::vector<Placed> placed;
    for (int size = 150; size <= FontAtlas::kMaxPixelSize; size += 6)
        for (char c = 'A'; c <= 'Z'; ++c) {
            const AtlasGlyph& g = atlas.Glyph(font.GlyphIndex(c), size);
            ASSERT_FALSE(g.empty());
            EXPECT_GE(g.u0, 0);
            EXPECT_LE(g.u1, 1);
            EXPECT_GE(g.v0, 0);
            EXPECT_LE(g.v1, 1);
            // The texture extent in texels equals the quad's extent in pixels, so a glyph is drawn
            // at one texel per pixel.
            EXPECT_NEAR((g.u1 - g.u0) * FontAtlas::kPageSize, g.x1 - g.x0, 1e-3);
            placed.push_back({g.page, g.u0, g.v0, g.u1, g.v1});
        }
    EXPECT_GT(atlas.pageCount(), 1);
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &p = placed[i], &q = placed[j];
            // Two rectangles are apart if they lie on different pages or if one ends before the
            // other begins on either axis. Touching edges count as apart: u1 = 0.25 beside u0 =
            // 0.25 passes.
            bool apart = p.page != q.page || p.u1 <= q.u0 || q.u1 <= p.u0 || p.v1 <= q.v0 || q.v1 <= p.v0;
            ASSERT_TRUE(apart) << i << " and " << j << " overlap";
        }
}

TEST_F(FontAtlasTest, FileThatIsNoFontIsAnErrorNamingIt) {
    test::TempDir dir;
    dir.Write("short.ttf", "abc");
    dir.Write("text.ttf", std::string(4096, 'x'));
    for (const char* name : {"short.ttf", "text.ttf", "missing.ttf"}) {
        try {
            Font f(dir / name);
            // ADD_FAILURE lets the loop go on to the remaining names, where FAIL would leave the
            // test.
            ADD_FAILURE() << name << " loaded";
        } catch (const GlError& e) {
            EXPECT_NE(std::string(e.what()).find((dir / name).string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ss::gl
