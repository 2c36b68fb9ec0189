// The GL layer on a real context: programs that do not build name what and where, the image
// cache reads a picture once and says once that one cannot be read, and each kind of
// framebuffer is complete (or an error naming its size).
#include "engine/io/Log.h"
#include "frontend/gl/Fences.h"
#include "frontend/gl/Framebuffer.h"
#include "frontend/gl/Program.h"
#include "frontend/gl/Texture.h"
#include "tests/frontend/ui/GlTestWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace {

namespace gl = frontend::gl;

// Neither source has a #version line. GLSL wants that line before any other code, so it is left to
// buildProgram() to supply. `vPos` is declared in both stages and must match for them to link.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vPos;
void main() {
    vPos = aPos;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";
const char* kFragment = R"(
in vec2 vPos;
out vec4 fragColor;
void main() {
    fragColor = vec4(vPos, 0.0, 1.0);
}
)";

// Gives each test a small window with a GL context of its own. GL calls need that context, so each
// test asserts window.ok() before it does anything else, and GL objects made in one test are not
// there in the next.
class GlLayerTest : public ::testing::Test {
protected:
    uitest::GlTestWindow window{64, 64};
};

TEST_F(GlLayerTest, AProgramThatDoesNotBuildNamesItselfAndTheStage) {
    ASSERT_TRUE(window.ok());
    // Shows that the two good sources build together. A failure below therefore comes from the
    // broken source put in place of one of them.
    GLuint good = gl::buildProgram("probe", "", kVertex, kFragment);
    EXPECT_NE(good, 0u);
    glDeleteProgram(good);

    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        std::string expected;
    };
    // The statement lacks its semicolon, so this fails to compile in either stage and serves both
    // compile cases.
    const char* noSemicolon = "void main() { gl_Position = vec4(0.0) }";
    // This compiles, since a shader without main() is only rejected at linking. That is how the
    // third case gets past both compile steps.
    const char* noMain = "void notMain() { gl_Position = vec4(0.0); }";
    for (const Case& c : {Case{"vertex", noSemicolon, kFragment,
                               "the probe program's vertex shader does not compile: "},
                          Case{"fragment", kVertex, noSemicolon,
                               "the probe program's fragment shader does not compile: "},
                          Case{"link", noMain, kFragment, "the probe program does not link: "}}) {
        try {
            gl::buildProgram("probe", "", c.vertex, c.fragment);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": built";
        } catch (const gl::GlError& e) {
            std::string message = e.what();
            // rfind() with position 0 can match only at the start, so this tests for a prefix. The
            // driver's own words differ between systems, so only their presence is checked, by
            // length.
            EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.what << ": " << message;
            EXPECT_GT(message.size(), c.expected.size()) << c.what << ": the driver's log follows";
        }
    }
}

// Frames are let through while fewer than the depth are unfinished; a frame the GPU has
// finished no longer counts.
TEST_F(GlLayerTest, FrameFencesLetFramesThroughWhileTheGpuKeepsUp) {
    ASSERT_TRUE(window.ok());
    gl::FrameFences fences(2);
    EXPECT_TRUE(fences.ready());
    fences.mark();
    EXPECT_EQ(fences.pending(), 1u);
    // With two frames marked, ready() is not asked here: the GPU may or may not have finished
    // them, so either answer could be right.
    fences.mark();
    EXPECT_EQ(fences.pending(), 2u);
    // Waits until the GPU has done everything, which makes the next answer certain. ready() is
    // called before the count is read again, and the count is then 0.
    glFinish();
    EXPECT_TRUE(fences.ready()) << "the GPU has finished both";
    EXPECT_EQ(fences.pending(), 0u);

    // A depth of nothing still lets one frame at a time through.
    gl::FrameFences single(0);
    EXPECT_TRUE(single.ready());
    single.mark();
    glFinish();
    EXPECT_TRUE(single.ready());
    // mark() does not refuse a frame beyond the depth, so three marks without a ready() between
    // them count as three. One ready() after glFinish() then clears them all.
    for (int i = 0; i < 3; ++i) {
        single.mark();
    }
    EXPECT_EQ(single.pending(), 3u);
    glFinish();
    EXPECT_TRUE(single.ready());
    EXPECT_EQ(single.pending(), 0u);
}

// The first row GL holds (the bottom one, where texture coordinates start) of a texture.
std::vector<unsigned char> bottomRow(const gl::Texture& t) {
    // The texture is attached to a temporary framebuffer because glReadPixels() reads from
    // framebuffers. Row 0 is the first row that was uploaded.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
    std::vector<unsigned char> row(static_cast<std::size_t>(t.width) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    // Leaves the default framebuffer bound, not whichever one was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return row;
}

TEST_F(GlLayerTest, PicturesAreUploadedOnceTheWayUpTheirOwnerAsksFor) {
    ASSERT_TRUE(window.ok());
    testsupport::TempDir dir("hauler-gl");
    // Two rows: red on top, blue below.
    const unsigned char pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    // The last argument is the row stride: 2 pixels of 4 bytes each. PNG rows run from the top, so
    // red is the picture's upper row.
    ASSERT_TRUE(stbi_write_png((dir.path() / "two.png").string().c_str(), 2, 2, 4, pixels, 8));

    for (bool bottomRowFirst : {false, true}) {
        gl::ImageTextures cache(dir.path(), gl::kScreenSampling, bottomRowFirst,
                                "drawing it white");
        const gl::Texture* t = cache.get("two.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 2);
        EXPECT_EQ(t->height, 2);
        // The same pointer means the second request was answered from the cache.
        EXPECT_EQ(cache.get("two.png"), t) << "uploaded once";
        std::vector<unsigned char> row = bottomRow(*t);
        // Bytes 0 and 2 are the red and blue of the first pixel. Unflipped, the picture's top row
        // is uploaded first and lands in GL's bottom row, so red is 255 there; with
        // `bottomRowFirst` it is blue.
        EXPECT_EQ(row[0], bottomRowFirst ? 0 : 255) << "red in GL's first row unless flipped";
        EXPECT_EQ(row[2], bottomRowFirst ? 255 : 0) << "blue in GL's first row when flipped";
        cache.release();
    }

    gl::ImageTextures cache(dir.path(), gl::kScreenSampling, false, "drawing it white");
    // Drops earlier lines, so the errors counted below come from the two requests for the missing
    // file.
    eng::Log::clearLines();
    EXPECT_EQ(cache.get("missing.png"), nullptr);
    EXPECT_EQ(cache.get("missing.png"), nullptr);
    std::vector<std::string> errors;
    for (const eng::LogLine& line : eng::Log::lines()) {
        if (line.level == eng::LogLevel::Error) {
            errors.emplace_back(line.text);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << "said once";
    const std::string file = (dir.path() / "missing.png").string();
    // The message is the file's path, the reason in brackets, and then the words the cache was
    // given for what its owner does instead.
    EXPECT_EQ(errors[0].rfind(file + ": cannot read the picture (", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("); drawing it white"), std::string::npos) << errors[0];
}

TEST_F(GlLayerTest, EveryKindOfFramebufferIsCompleteAndATooLargeOneIsAnError) {
    ASSERT_TRUE(window.ok());
    using Kind = gl::Framebuffer::Kind;
    struct Case {
        const char* what;
        Kind kind;
        bool colour, depth;
    };
    // Each row says which attachments a kind must have. Only the shadow kind has no colour, and
    // its texture() is therefore the depth attachment.
    for (const Case& c : {Case{"colour texture", Kind::ColourTexture, true, false},
                          Case{"colour texture and depth", Kind::ColourTextureDepth, true, true},
                          Case{"shadow depth", Kind::ShadowDepth, false, true},
                          Case{"picture", Kind::Picture, true, true},
                          Case{"picture texture", Kind::PictureTexture, true, true}}) {
        gl::Framebuffer f = gl::makeFramebuffer(c.kind, 32, 16);
        // This asks about the framebuffer that is bound now, so it relies on makeFramebuffer()
        // leaving the new one bound.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE))
            << c.what;
        EXPECT_EQ(f.colour != 0, c.colour) << c.what;
        EXPECT_EQ(f.depth != 0, c.depth) << c.what;
        EXPECT_EQ(f.width, 32) << c.what;
        EXPECT_EQ(f.texture(), c.kind == Kind::ShadowDepth ? f.depth : f.colour) << c.what;
        gl::deleteFramebuffer(f);
        EXPECT_EQ(f.fbo, 0u) << c.what;
    }
    try {
        // 1 << 20 is 1048576, the width that the message has to name.
        gl::makeFramebuffer(Kind::Picture, 1 << 20, 16);
        ADD_FAILURE() << "a picture wider than any GL allows was made";
    } catch (const gl::GlError& e) {
        EXPECT_NE(std::string(e.what()).find("a 1048576 x 16 framebuffer is not complete"),
                  std::string::npos)
            << e.what();
    }
    // GL can hold several error flags and glGetError() returns one at a time, so it is called
    // until none from the failed attempt is left.
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace
