// Text layout from the glyph atlas: lines break at "\n" and, with a width, at
// spaces; UTF-8 becomes one glyph per character; glyphs are rendered once.
#include "frontend/ui/TextCache.h"

#include "engine/io/Log.h"
#include "tests/frontend/ui/GlTestWindow.h"

namespace {

using eng::TextAnchor;

class TextCacheTest : public ::testing::Test {
protected:
    uitest::GlTestWindow window{64, 64};
    frontend::TextCache cache{std::filesystem::temp_directory_path()};
    const frontend::TextLayout& lay(const std::string& s, int wrap = 0,
                                    TextAnchor align = TextAnchor::UpperLeft) {
        return cache.layout(s, "", 20, wrap, align);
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
        EXPECT_FLOAT_EQ(lay(c.text, c.wrap).height, line * static_cast<float>(c.lines))
            << c.text << " wrapped at " << c.wrap;
    }
    EXPECT_LE(lay("one two three four", 100).width, 100);
    EXPECT_GT(lay("unbreakableword", 10).width, 10) << "a long word runs past the box";
}

TEST_F(TextCacheTest, Utf8BecomesOneGlyphPerCharacterAndGlyphsAreShared) {
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(lay("Größe").quads.size(), 5u);
    EXPECT_EQ(lay("a b").quads.size(), 2u) << "a space advances without a quad";
    EXPECT_EQ(lay(std::string("x\xff") + "y").quads.size(), 3u)
        << "a broken byte shows as a replacement character";
    std::size_t glyphs = cache.glyphCount();
    lay("ßöG");
    EXPECT_EQ(cache.glyphCount(), glyphs) << "known glyphs are not rendered again";
    const auto& left = lay("ab\nabcd", 0, TextAnchor::UpperLeft);
    const auto& right = lay("ab\nabcd", 0, TextAnchor::UpperRight);
    EXPECT_FLOAT_EQ(left.quads[0].rect.x, left.quads[2].rect.x) << "lines start together";
    EXPECT_GT(right.quads[0].rect.x, right.quads[2].rect.x) << "the short line ends flush right";
}

TEST_F(TextCacheTest, AMissingFontDrawsNothingAndIsReportedOnce) {
    ASSERT_TRUE(window.ok());
    eng::Log::setStderr(false);
    eng::Log::clearLines();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(
            cache.layout("Play", "fonts/none.ttf", 20, 0, TextAnchor::UpperLeft).quads.empty());
    }
    int reports = 0;
    for (const auto& l : eng::Log::lines()) {
        reports += l.text.find("fonts/none.ttf") != std::string::npos;
    }
    EXPECT_EQ(reports, 1);
    eng::Log::setStderr(true);
}

} // namespace
