// The slow device's quality: frames slower than a playable rate lower the drawing a level
// at a time (three quarters of the resolution, then no shadows, then half the resolution);
// a few slow frames among fast ones do not.
#include "frontend/window/QualityGovernor.h"

#include <gtest/gtest.h>

namespace {

using frontend::QualityGovernor;

// Feeds `frames` frames of `ms` each; how many of them changed the scale.
int feed(QualityGovernor& g, std::size_t frames, double ms) {
    int changes = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        changes += g.onFrame(ms) ? 1 : 0;
    }
    return changes;
}

TEST(QualityGovernorTest, SlowFramesLowerTheDrawingLevelByLevel) {
    QualityGovernor g;
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);
    EXPECT_TRUE(g.shadows());
    EXPECT_EQ(feed(g, QualityGovernor::kWindow - 1, 60), 0) << "not before a whole window";
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);
    EXPECT_EQ(feed(g, 1, 60), 1);
    EXPECT_FLOAT_EQ(g.scale(), 0.75f);
    EXPECT_TRUE(g.shadows());
    EXPECT_DOUBLE_EQ(g.median(), 60);
    EXPECT_EQ(feed(g, QualityGovernor::kWindow, 60), 1);
    EXPECT_FLOAT_EQ(g.scale(), 0.75f);
    EXPECT_FALSE(g.shadows());
    EXPECT_EQ(feed(g, QualityGovernor::kWindow, 60), 1);
    EXPECT_FLOAT_EQ(g.scale(), 0.5f);
    EXPECT_FALSE(g.shadows());
    EXPECT_EQ(feed(g, 5 * QualityGovernor::kWindow, 200), 0)
        << "half without shadows is the lowest";
    EXPECT_FLOAT_EQ(g.scale(), 0.5f);
}

TEST(QualityGovernorTest, FastFramesAndAFewStallsKeepTheFullResolution) {
    struct Case {
        const char* what;
        double fast, slow;
        std::size_t slowEvery; // one slow frame in this many
    };
    for (const Case& c : {Case{"60 fps", 16.7, 16.7, 1}, Case{"just playable", 35, 35, 1},
                          Case{"a load now and then", 20, 3000, 5},
                          Case{"stalls in fewer than half", 30, 100, 3}}) {
        QualityGovernor g;
        for (std::size_t i = 0; i < 10 * QualityGovernor::kWindow; ++i) {
            g.onFrame(i % c.slowEvery == 0 && c.slowEvery > 1 ? c.slow : c.fast);
        }
        EXPECT_FLOAT_EQ(g.scale(), 1.0f) << c.what;
        EXPECT_TRUE(g.shadows()) << c.what;
    }
    // Just over the line, most of the time: a step down.
    QualityGovernor g;
    feed(g, QualityGovernor::kWindow, QualityGovernor::kSlowFrameMs + 1);
    EXPECT_FLOAT_EQ(g.scale(), 0.75f);
}

} // namespace
