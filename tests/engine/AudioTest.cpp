// The audio model: what each play would sound at, and the listener's volume.
#include "engine/audio/Audio.h"

#include "EngineTestSupport.h"

namespace {

using AudioTest = enginetest::EngineTest;

// Every play is recorded with the volume it would sound at: the source's volume,
// scaled for a one-shot; the count per clip is what scenario checks read.
TEST_F(AudioTest, PlaysAreRecordedWithTheirVolume) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->path = "audio/horn.wav";
    auto other = std::make_shared<eng::AudioClip>();
    other->path = "audio/click.wav";
    eng::GameObject& go = engine().createObject("Speaker");
    auto& source = go.addComponent<eng::AudioSource>();
    source.clip = clip;
    source.volume = 0.5f;

    source.play();
    source.playOneShot(other, 0.5f);
    source.playOneShot(nullptr);
    source.clip = nullptr;
    source.play();

    const auto& plays = engine().audio().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "audio/horn.wav");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(plays[1].clip, "audio/click.wav");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
    EXPECT_EQ(engine().audio().playCount("audio/horn.wav"), 1);
    EXPECT_EQ(engine().audio().playCount("audio/none.wav"), 0);
}

TEST_F(AudioTest, ListenerVolumeStaysWithinZeroAndOne) {
    eng::AudioListener::setVolume(2);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
    eng::AudioListener::setVolume(-1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
}

} // namespace
