// Text layout in the text atlas: lines break at "\n" and, with a width, at spaces;
// UTF-8 is read as SDL_ttf reads it; a text is rendered once; lines line up as the
// alignment says (read back from the atlas texture).
#include "frontend/ui/TextCache.h"

#include "engine/io/Log.h"
#include "tests/frontend/ui/GlTestWindow.h"

namespace {

using eng::TextAnchor;

// These tests run a text cache against a real GL context and check what it reports (size, line
// count, drawn flag, number of texts) and what it puts in its atlas texture. Most requests go
// through lay(), which fixes the font argument and size 20, so tests vary only text, wrap width
// and alignment. leftInk() then finds the glyph pixels of a returned layout in the atlas. The
// window is declared before the cache, so the context exists first and is destroyed last.
class TextCacheTest : public ::testing::Test {
protected:
    uitest::GlTestWindow window{64, 64};
    frontend::TextCache cache{std::filesystem::temp_directory_path()};
    const frontend::TextLayout& lay(const std::string& s, int wrap = 0,
                                    TextAnchor align = TextAnchor::UpperLeft) {
        return cache.layout(s, "", 20, wrap, align);
    }
    // The leftmost column with ink in each pixel row band [y0, y1) of a laid-out text.
    int leftInk(const frontend::TextLayout& t, int y0, int y1) {
        // Downloads the whole atlas, then scans column by column from the block's left edge, so
        // the first hit is the leftmost ink. y0 and y1 count from the block's top, not the
        // atlas's.
        const int n = frontend::TextCache::kAtlasSize;
        std::vector<unsigned char> atlas(static_cast<std::size_t>(n) * n * 4);
        glBindTexture(GL_TEXTURE_2D, cache.atlasTexture());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
        // uv holds fractions of the atlas: 0.5 means texel n / 2.
        const int x0 = static_cast<int>(t.uv.x * n), top = static_cast<int>(t.uv.y * n);
        for (int x = 0; x < static_cast<int>(t.width); ++x) {
            for (int y = y0; y < y1; ++y) {
                // Byte 3 of each RGBA texel is alpha; the threshold skips faint antialiased edges.
                if (atlas[(static_cast<std::size_t>(top + y) * n + x0 + x) * 4 + 3] > 128) {
                    return x;
                }
            }
        }
        return -1;
    }
};

TEST_F(TextCacheTest, LinesBreakAtNewlinesAndAtSpacesThatFit) {
    ASSERT_TRUE(window.ok());
    const float line = lay("A").height;
    ASSERT_GT(line, 18);
    struct Case {
        const char* text;
        int wrap;
        int lines;
    };
    // Wrap 0 sets no limit. At 40 each of the four words gets its own line; a final newline still
    // counts an empty second line.
    const Case cases[] = {
        {"one line", 0, 1},
        {"two\nlines", 0, 2},
        {"one two three four", 0, 1},
        {"one two three four", 100, 2},
        {"one two three four", 40, 4},
        {"unbreakableword", 10, 1},
        {"trailing\n", 0, 2},
    };
    for (const Case& c : cases) {
        const auto& t = lay(c.text, c.wrap);
        EXPECT_EQ(t.lines, c.lines) << c.text << " wrapped at " << c.wrap;
        EXPECT_FLOAT_EQ(t.height, line * static_cast<float>(c.lines)) << c.text;
        EXPECT_TRUE(t.drawn) << c.text;
    }
    EXPECT_LE(lay("one two three four", 100).width, 100);
    EXPECT_GT(lay("unbreakableword", 10).width, 10) << "a long word runs past the box";
}

TEST_F(TextCacheTest, Utf8ReadsAsSdlTtfReadsItAndATextIsRenderedOnce) {
    ASSERT_TRUE(window.ok());
    // Measures with a separate font handle, giving a width that doesn't come from the cache.
    TTF_Font* font = TTF_OpenFont(frontend::TextCache::defaultFont().c_str(), 20);
    ASSERT_NE(font, nullptr);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, "Größe", &w, &h);
    TTF_CloseFont(font);
    EXPECT_FLOAT_EQ(lay("Größe").width, static_cast<float>(w));
    // The byte 0xFF never occurs in valid UTF-8.
    EXPECT_GT(lay(std::string("x\xff") + "y").width, lay("xy").width)
        << "a broken byte shows as a replacement character";
    std::size_t texts = cache.textCount();
    lay("Größe");
    EXPECT_EQ(cache.textCount(), texts) << "a known text is not rendered again";
    lay("Größe", 0, TextAnchor::UpperRight);
    EXPECT_EQ(cache.textCount(), texts + 1) << "another alignment is another block";
}

TEST_F(TextCacheTest, LinesLineUpAsTheAlignmentSays) {
    ASSERT_TRUE(window.ok());
    const int line = static_cast<int>(lay("A").height);
    const auto& left = lay("ab\nabcdef", 0, TextAnchor::UpperLeft);
    EXPECT_EQ(leftInk(left, 0, line), leftInk(left, line, 2 * line)) << "lines start together";
    const auto& centre = lay("ab\nabcdef", 0, TextAnchor::MiddleCenter);
    // Centring indents "ab" by half the width difference between the lines, right alignment by all
    // of it, so each step must exceed 8 pixels.
    EXPECT_GT(leftInk(centre, 0, line), leftInk(centre, line, 2 * line) + 8);
    // The centre reference is read after this call, so layouts must stay valid while the cache
    // grows.
    const auto& right = lay("ab\nabcdef", 0, TextAnchor::LowerRight);
    EXPECT_GT(leftInk(right, 0, line), leftInk(centre, 0, line) + 8)
        << "the short line ends flush right";
}

TEST_F(TextCacheTest, ACacheOutlivingAnotherKeepsItsFonts) {
    // The UI and the overlay each keep a cache; the UI's goes first when the window closes.
    ASSERT_TRUE(window.ok());
    EXPECT_TRUE(lay("Test Ad").drawn);
    {
        frontend::TextCache other{std::filesystem::temp_directory_path()};
        EXPECT_TRUE(other.layout("Play", "", 20, 0, TextAnchor::UpperLeft).drawn);
    }
    // Unseen text forces fresh rendering, where a repeated one could come from the cache.
    EXPECT_TRUE(lay("Learn more").drawn) << "a new text in a font opened before the other went";
    EXPECT_TRUE(cache.layout("Play", "", 30, 0, TextAnchor::UpperLeft).drawn) << "a new size";
}

TEST_F(TextCacheTest, AMissingFontDrawsNothingAndIsReportedOnce) {
    ASSERT_TRUE(window.ok());
    eng::Log::setStderr(false);
    // Drops earlier lines so the count covers only these three requests.
    eng::Log::clearLines();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cache.layout("Play", "fonts/none.ttf", 20, 0, TextAnchor::UpperLeft).drawn);
    }
    int reports = 0;
    for (const auto& l : eng::Log::lines()) {
        reports += l.text.find("fonts/none.ttf") != std::string::npos;
    }
    EXPECT_EQ(reports, 1);
    // The setting is static, so it would otherwise carry over into later tests.
    eng::Log::setStderr(true);
}

} // namespace
