// The audio model: what each play would sound at, and the listener's volume.
#include "engine/audio/Audio.h"

#include "EngineTestSupport.h"
#include "engine/ui/UI.h"

namespace {

using AudioTest = enginetest::EngineTest;

// Every play is recorded with the volume it would sound at: the source's volume,
// scaled for a one-shot; the count per clip is what scenario checks read.
TEST_F(AudioTest, PlaysAreRecordedWithTheirVolume) {
    // The clips are built in memory with just a path, so no sound file has to exist; the path is
    // also the key that playCount() looks up.
    auto clip = std::make_shared<eng::AudioClip>();
    clip->path = "audio/horn.wav";
    auto other = std::make_shared<eng::AudioClip>();
    other->path = "audio/click.wav";
    eng::GameObject& go = engine().createObject("Speaker");
    auto& source = go.addComponent<eng::AudioSource>();
    source.clip = clip;
    source.volume = 0.5f;

    source.play();
    // The one-shot's scale multiplies the source's volume: 0.5 * 0.5 gives the 0.25 expected
    // below.
    source.playOneShot(other, 0.5f);
    // Neither a null one-shot nor play() on a source without a clip leaves a record, so the list
    // must hold just the first two plays.
    source.playOneShot(nullptr);
    source.clip = nullptr;
    source.play();

    const auto& plays = engine().audio().plays();
    // An ASSERT, because the indexing below is valid only if both records are there.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip->path, "audio/horn.wav");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(plays[1].clip->path, "audio/click.wav");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
    EXPECT_EQ(engine().audio().playCount("audio/horn.wav"), 1);
    EXPECT_EQ(engine().audio().playCount("audio/none.wav"), 0);
}

// Counts cover every play; the list of plays keeps only the most recent ones.
TEST_F(AudioTest, CountsGoOnWhileThePlayListKeepsTheLatest) {
    auto horn = std::make_shared<eng::AudioClip>();
    horn->path = "audio/horn.wav";
    auto click = std::make_shared<eng::AudioClip>();
    click->path = "audio/click.wav";
    eng::GameObject& go = engine().createObject("Speaker");
    auto& source = go.addComponent<eng::AudioSource>();
    // Ten more plays than the list can hold, so plays 0 to 9 must drop off its front. The equal
    // halves expected below, and a click as the last play, need this total to be even.
    const std::size_t total = eng::AudioSystem::kRecentPlays + 10;
    for (std::size_t i = 0; i < total; ++i) {
        // Even plays are horns and odd ones clicks. The last one alone is at half volume, which
        // tells it apart from the earlier clicks when the back of the list is checked.
        source.playOneShot(i % 2 ? click : horn, i == total - 1 ? 0.5f : 1);
    }
    EXPECT_EQ(engine().audio().playCount("audio/horn.wav"), static_cast<int>(total / 2));
    EXPECT_EQ(engine().audio().playCount("audio/click.wav"), static_cast<int>(total / 2));
    const auto& plays = engine().audio().plays();
    ASSERT_EQ(plays.size(), eng::AudioSystem::kRecentPlays);
    // Play 10 has an even index, so the front of the list must be a horn.
    EXPECT_EQ(plays.front().clip, horn) << "play 10 is the oldest kept";
    EXPECT_EQ(plays.back().clip, click);
    EXPECT_FLOAT_EQ(plays.back().volume, 0.5f);
}

// The volume is static and needs no engine object. A setting beyond either end is held to that
// end: 2 becomes 1, and -1 becomes 0.
TEST_F(AudioTest, ListenerVolumeStaysWithinZeroAndOne) {
    eng::AudioListener::setVolume(2);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
    eng::AudioListener::setVolume(-1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
}

// An output that writes down what it was asked to do.
class NoteOutput : public eng::AudioOutput {
public:
    void play(const eng::AudioSource& s, const eng::AudioClip& c, float volume,
              bool loop) override {
        calls.push_back("play " + s.gameObject().name() + " " + c.path + " " +
                        std::to_string(volume).substr(0, 4) + (loop ? " loop" : ""));
        playing = &s;
    }
    void playOneShot(const eng::AudioClip& c, float volume) override {
        calls.push_back("oneShot " + c.path + " " + std::to_string(volume).substr(0, 4));
    }
    void stop(const eng::AudioSource& s) override {
        calls.push_back("stop " + s.gameObject().name());
        if (playing == &s) {
            playing = nullptr;
        }
    }
    bool isPlaying(const eng::AudioSource& s) const override { return playing == &s; }
    double secondsOut() const override { return 0; }
    std::vector<std::string> calls;
    const eng::AudioSource* playing = nullptr;
};

// With an output attached, plays reach it (and are still recorded); switching the
// source's object off silences it.
TEST_F(AudioTest, AnOutputHearsPlaysStopsAndSwitchedOffSources) {
    NoteOutput out;
    // The audio system is given the address of a local, so the output has to be detached at the
    // end of the test: the engine outlives the test body and is destroyed in TearDown().
    engine().audio().setOutput(&out);
    auto clip = std::make_shared<eng::AudioClip>();
    clip->path = "audio/engine.ogg";
    eng::GameObject& go = engine().createObject("Truck");
    auto& source = go.addComponent<eng::AudioSource>();
    source.clip = clip;
    source.volume = 0.5f;
    source.loop = true;
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_TRUE(source.isPlaying());
    source.playOneShot(clip, 0.5f);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    source.play();
    // No stop() is called on the source here; switching off its object is what must produce the
    // second "stop Truck" in the list.
    go.setActive(false);
    EXPECT_FALSE(source.isPlaying()) << "a switched-off source falls silent";
    EXPECT_EQ(out.calls,
              (std::vector<std::string>{"play Truck audio/engine.ogg 0.50 loop",
                                        "oneShot audio/engine.ogg 0.25", "stop Truck",
                                        "play Truck audio/engine.ogg 0.50 loop", "stop Truck"}));
    // Two plays and one one-shot of the same clip make 3; stopping takes nothing back from the
    // count.
    EXPECT_EQ(engine().audio().playCount("audio/engine.ogg"), 3) << "the records stay";
    engine().audio().setOutput(nullptr);
}

// Music starts as its source is switched on, when it is authored to; a source that is
// not waits for play().
TEST_F(AudioTest, ASourceMadeToPlayOnAwakeStartsWhenSwitchedOn) {
    NoteOutput out;
    engine().audio().setOutput(&out);
    auto clip = std::make_shared<eng::AudioClip>();
    clip->path = "audio/music.wav";
    for (bool onAwake : {true, false}) {
        SCOPED_TRACE(onAwake);
        out.calls.clear();
        eng::GameObject& go = engine().createObject("Music");
        go.setActive(false);
        auto& source = go.addComponent<eng::AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.playOnAwake = onAwake;
        EXPECT_TRUE(out.calls.empty());
        go.setActive(true);
        EXPECT_EQ(out.calls, onAwake
                                 ? std::vector<std::string>{"play Music audio/music.wav 1.00 loop"}
                                 : std::vector<std::string>{});
        engine().destroyImmediate(go);
    }
    engine().audio().setOutput(nullptr);
}

// A button's click sound plays once per click, after its actions, so an action that
// silences the game silences its own click; a button that cannot be clicked is silent.
TEST_F(AudioTest, AButtonPlaysItsClickSoundAfterItsActions) {
    NoteOutput out;
    engine().audio().setOutput(&out);
    auto tick = std::make_shared<eng::AudioClip>();
    tick->path = "audio/button.wav";
    eng::GameObject& go = engine().createObject("Mute");
    auto& button = go.addComponent<eng::Button>();
    button.clickSound = tick;
    button.onClick.addListener([&out] {
        out.calls.push_back("action");
        eng::AudioListener::setVolume(0);
    });
    EXPECT_TRUE(button.click());
    EXPECT_EQ(out.calls, (std::vector<std::string>{"action", "oneShot audio/button.wav 1.00"}));
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0) << "the output hears it at this volume";
    button.interactable = false;
    EXPECT_FALSE(button.click());
    EXPECT_EQ(engine().audio().playCount("audio/button.wav"), 1);
    engine().audio().setOutput(nullptr);
}

} // namespace
