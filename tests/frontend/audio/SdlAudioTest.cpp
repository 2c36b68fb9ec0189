// Audio through SDL2_mixer, heard through SDL's "disk" audio driver: the mixed
// output goes to a raw file that the test reads back (signed 16-bit stereo at
// 44.1 kHz). The device's clock is real time, so the checks allow for a buffer
// or two of slack.
#include "frontend/audio/SdlAudio.h"

#include "tests/engine/EngineTestSupport.h"
#include "tests/frontend/audio/OggTone.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

using enginetest::contains;

// A mono 16-bit WAV of a 440 Hz tone.
void writeTone(const std::filesystem::path& file, double seconds, double amplitude) {
    // An ofstream does not create directories, so the "audio" folder has to exist before the file
    // is opened.
    std::filesystem::create_directories(file.parent_path());
    const int rate = 44100;
    // Truncated to whole samples: 0.25 s at 44100 Hz gives 11025.
    const auto n = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the number's bytes as they lie in memory. RIFF wants little-endian, so
    // the file is valid on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36, plus 2 bytes a sample. For 11025 samples that is 22086.
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM (1), one channel, the sample rate, bytes per second,
    // bytes per frame and bits per sample, in that order.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    for (std::uint32_t i = 0; i < n; ++i) {
        double s = amplitude * std::sin(2 * M_PI * 440.0 * i / rate);
        // The cast goes through int16_t because converting a negative double straight to an
        // unsigned type is undefined. An amplitude above 1 would leave the 16-bit range.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)));
    }
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Fixture that plays a short tone through the real mixer and measures the recorded output. SetUp()
// points SDL at a file and gives a source the clip, play() lets real time pass while the player is
// updated, and listen() turns the file into numbers. Tests keep the player in an inner block, so
// the file is read only after the player has been destroyed.
class SdlAudioTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        output_ = dir() / "out.raw";
        // SDL looks at these variables when audio is started, so they have to be set before a test
        // calls SdlAudio::open().
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        writeTone(dir() / "audio/tone.wav", 0.25, 0.5);
        clip = eng::loadAudioClip(dir(), "audio/tone.wav");
        ASSERT_TRUE(clip);
        source = &engine().createObject("Speaker").addComponent<eng::AudioSource>();
        source->clip = clip;
    }
    // The environment belongs to the whole process. Left set, the disk driver would also be picked
    // by later tests that open audio.
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        EngineTest::TearDown();
    }
    // Runs the frontend's per-frame update for `ms` milliseconds of real time.
    void play(frontend::SdlAudio& audio, int ms) {
        // One update per 10 ms, so 300 ms means 30 updates. Sleeps can overrun, so the real time
        // is at least `ms` and usually a little more.
        for (int t = 0; t < ms; t += 10) {
            audio.update();
            sleepMs(10);
        }
    }
    // Seconds of output, and where the sound starts and ends (seconds; -1: silent).
    struct Heard {
        double length = 0, first = -1, last = -1, longestGap = 0;
        int peak = 0;
    };
    // Measures the left channel only. A frame counts as sound when its level is above 200 of
    // 32767, and the gap is the longest distance between two such frames.
    Heard listen() const {
        std::ifstream in(output_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        Heard h;
        // A frame is two 16-bit samples, 4 bytes. The division drops an incomplete frame at the
        // end.
        const std::size_t frames = bytes.size() / 4;
        h.length = static_cast<double>(frames) / frontend::SdlAudio::kRate;
        std::size_t gapStart = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            std::int16_t left;
            std::memcpy(&left, bytes.data() + i * 4, 2);
            h.peak = std::max(h.peak, std::abs(static_cast<int>(left)));
            // A tone also passes through zero, but it stays under 200 for only a frame or two each
            // time. Those gaps are tens of microseconds, far below the 10 ms that the tests take
            // for a dropout.
            if (std::abs(static_cast<int>(left)) > 200) {
                double t = static_cast<double>(i) / frontend::SdlAudio::kRate;
                if (h.first >= 0) {
                    h.longestGap = std::max(h.longestGap, t - static_cast<double>(gapStart) /
                                                                  frontend::SdlAudio::kRate);
                } else {
                    h.first = t;
                }
                h.last = t;
                // Despite its name this moves with every loud frame, so the next loud frame
                // measures its distance from the one before it.
                gapStart = i;
            }
        }
        return h;
    }

    std::filesystem::path output_;
    eng::AudioClipRef clip;
    // Points to a component of an object in the engine and is not owned here, so it must not be
    // used once the engine is gone.
    eng::AudioSource* source = nullptr;
};

TEST_F(SdlAudioTest, TheOutputSoundsExactlyWhileAClipPlays) {
    {
        auto audio = frontend::SdlAudio::open(engine());
        ASSERT_TRUE(audio) << "the disk driver is an audio device";
        // The silence before the play is what the check on `first` measures. Of these 300 ms only
        // 150 are demanded, which leaves room for buffering.
        play(*audio, 300);
        source->play();
        EXPECT_TRUE(source->isPlaying());
        // The clip needs 250 ms of the 600, so about 350 ms of silence should follow. The check
        // below asks for 200.
        play(*audio, 600);
        EXPECT_FALSE(source->isPlaying()) << "the clip has ended";
    }
    Heard h = listen();
    ASSERT_GT(h.first, 0) << "nothing was heard";
    EXPECT_GT(h.first, 0.15) << "silent before the play";
    EXPECT_NEAR(h.last - h.first, 0.25, 0.03) << "sounding for the clip's length";
    EXPECT_LT(h.longestGap, 0.01) << "without dropouts";
    EXPECT_GT(h.length - h.last, 0.2) << "silent after it";
    EXPECT_NEAR(h.peak, 0.5 * 32767, 0.05 * 32767) << "at the clip's level";
    EXPECT_EQ(engine().audio().playCount("audio/tone.wav"), 1);
}

TEST_F(SdlAudioTest, OggClipsPlayLikeWavClips) {
    ASSERT_TRUE(audiotest::writeOggTone(dir() / "audio/tone.ogg", 0.25, 0.5));
    // Replaces the WAV clip from SetUp() with one of the same length and level, so the same
    // expectations apply. The peak may be off by 3277 here, twice what the WAV test allows.
    source->clip = eng::loadAudioClip(dir(), "audio/tone.ogg");
    ASSERT_TRUE(source->clip);
    {
        auto audio = frontend::SdlAudio::open(engine());
        ASSERT_TRUE(audio);
        play(*audio, 200);
        source->play();
        EXPECT_TRUE(source->isPlaying()) << "the clip decoded";
        play(*audio, 500);
    }
    Heard h = listen();
    ASSERT_GT(h.first, 0) << "nothing was heard";
    EXPECT_NEAR(h.last - h.first, 0.25, 0.03);
    EXPECT_NEAR(h.peak, 0.5 * 32767, 0.1 * 32767);
}

TEST_F(SdlAudioTest, LoopsUntilStoppedAndFollowsTheVolumes) {
    {
        auto audio = frontend::SdlAudio::open(engine());
        ASSERT_TRUE(audio);
        source->loop = true;
        source->volume = 0.5f;
        // The two volumes multiply: 0.5 x 0.5 is 0.25, and the tone itself peaks at 0.5, so the
        // output should peak near 0.125 x 32767, about 4096.
        eng::AudioListener::setVolume(0.5f);
        play(*audio, 200);
        source->play();
        // Nearly three rounds of the 0.25 s clip. A clip played once could not reach the 0.6 s
        // asked for below.
        play(*audio, 700);
        EXPECT_TRUE(source->isPlaying()) << "a loop keeps going past the clip's end";
        source->stop();
        play(*audio, 300);
    }
    Heard h = listen();
    ASSERT_GT(h.first, 0);
    EXPECT_GT(h.last - h.first, 0.6) << "looped";
    // The clip holds exactly 110 cycles (0.25 s x 440 Hz), so the seam joins the wave where it
    // left off and any gap comes from the player.
    EXPECT_LT(h.longestGap, 0.01);
    EXPECT_GT(h.length - h.last, 0.2) << "silent once stopped";
    EXPECT_NEAR(h.peak, 0.5 * 0.25 * 32767, 0.05 * 32767) << "source x listener volume";
}

TEST_F(SdlAudioTest, SeveralTracksMixAndASwitchedOffSourceFallsSilent) {
    // The loop sits on an object of its own, so switching that object off leaves `source` alone.
    auto other = &engine().createObject("Horn").addComponent<eng::AudioSource>();
    other->clip = clip;
    other->loop = true;
    double looped = 0; // real seconds from the play to switching the object off
    {
        auto audio = frontend::SdlAudio::open(engine());
        ASSERT_TRUE(audio);
        play(*audio, 200);
        auto started = std::chrono::steady_clock::now();
        source->play();
        other->play();
        // A one-shot sounds beside the source's own clip, which makes three tracks from two
        // sources. In step, the tones add up to 0.5 + 0.5 + 0.25 of full scale, while one alone
        // reaches only 0.5.
        source->playOneShot(clip, 0.5f);
        // Long enough for two updates, short enough that the quarter-second clips are still
        // sounding when the tracks are counted.
        play(*audio, 20);
        EXPECT_EQ(audio->playingTracks(), 3);
        // By the end of this the two tracks that do not loop have run out, so the last sound in
        // the file is the loop's.
        play(*audio, 300);
        other->gameObject().setActive(false);
        // Measured rather than taken as 320 ms, because the sleeps in play() overrun.
        looped = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        play(*audio, 300);
        EXPECT_EQ(audio->playingTracks(), 0);
    }
    Heard h = listen();
    EXPECT_GT(h.peak, 0.9 * 32767) << "three tones at once add up";
    // The device plays in real time: the loop sounds for as long as its object was on.
    EXPECT_NEAR(h.last - h.first, looped, 0.05) << "the loop stopped with its object";
}

// A source's pitch is its clip's speed: a loop raised to 2 sounds an octave higher from
// the frame it is raised in; a clip that does not loop at 2 is over in half its length.
// The output's clock counts what went to the device.
TEST_F(SdlAudioTest, PitchFollowsTheSourceWhileItSounds) {
    double raisedAt = 0; // seconds of output when the pitch went up
    double outAtEnd = 0;
    {
        auto audio = frontend::SdlAudio::open(engine());
        ASSERT_TRUE(audio);
        play(*audio, 200);
        source->loop = true;
        source->play();
        play(*audio, 500);
        source->pitch = 2;
        // Read before play() updates the player again, so it marks the place in the output where
        // the pitch changes, to within the buffering.
        raisedAt = audio->secondsOut();
        play(*audio, 500);
        source->stop();
        source->loop = false;
        // This silence separates the loop from the last clip. The backward walk below relies on it
        // to find where that clip starts.
        play(*audio, 200);
        source->play();
        play(*audio, 400);
        EXPECT_FALSE(source->isPlaying()) << "played out";
        outAtEnd = audio->secondsOut();
    }
    std::ifstream in(output_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const double length = static_cast<double>(bytes.size() / 4) / frontend::SdlAudio::kRate;
    EXPECT_NEAR(outAtEnd, length, 0.1) << "the output's clock is the device's";
    // Crossings of zero per second of the left channel, over [from, to).
    auto pitchOf = [&](double from, double to) {
        auto frame = [&](double t) {
            return static_cast<std::size_t>(t * frontend::SdlAudio::kRate);
        };
        int crossings = 0;
        std::int16_t prev = 0;
        // The second condition stops at the end of the file when the window reaches past it.
        for (std::size_t i = frame(from); i < frame(to) && i * 4 + 2 <= bytes.size(); ++i) {
            std::int16_t left;
            std::memcpy(&left, bytes.data() + i * 4, 2);
            crossings += (left >= 0) != (prev >= 0);
            prev = left;
        }
        // A wave crosses zero twice a cycle, hence the half. At 440 Hz a window of 0.25 s has
        // about 220 crossings: 220 / 2 / 0.25 = 440.
        return crossings / 2.0 / (to - from);
    };
    // Both windows keep clear of the change itself, since buffering blurs the moment at which it
    // is heard.
    EXPECT_NEAR(pitchOf(raisedAt - 0.3, raisedAt - 0.05), 440, 15) << "at pitch 1";
    EXPECT_NEAR(pitchOf(raisedAt + 0.1, raisedAt + 0.35), 880, 25) << "at pitch 2";
    Heard h = listen();
    // The last sound is the clip that does not loop, at pitch 2: walk back from its end
    // to the silence (10 ms of it) before it.
    auto left = [&](std::size_t i) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + i * 4, 2);
        return std::abs(static_cast<int>(v));
    };
    auto i = static_cast<std::size_t>(h.last * frontend::SdlAudio::kRate);
    std::size_t quiet = 0;
    // 441 frames are 10 ms at 44.1 kHz. A loud frame sets the count back to 0, so the wave's own
    // zero crossings do not end the walk.
    while (i > 0 && quiet < 441) {
        --i;
        quiet = left(i) > 200 ? 0 : quiet + 1;
    }
    // The walk stops on the earliest frame of the quiet run, so adding the run's length gives the
    // first loud frame after it.
    const double lastStart = static_cast<double>(i + quiet) / frontend::SdlAudio::kRate;
    EXPECT_NEAR(h.last - lastStart, 0.125, 0.02) << "twice as fast, half as long";
}

// Covers a driver name SDL does not know and SDL's "dummy" driver, which plays nothing. Both must
// give no player and one log line, while the engine goes on recording plays. It does not use the
// fixture, so it registers the engine types and sets up the log itself.
TEST(SdlAudioNoDevice, RunsSilentAndSaysSoOnce) {
    eng::registerEngineTypes();
    eng::Log::setEnabled(true);
    eng::Log::setStderr(false);
    for (const char* driver : {"no-such-driver", "dummy"}) {
        SCOPED_TRACE(driver);
        // The log is shared by both rounds. Without clearing it, the second would also count the
        // first one's line.
        eng::Log::clearLines();
        setenv("SDL_AUDIODRIVER", driver, 1);
        eng::EngineConfig config;
        // A new engine each round starts the play count at zero, so the 1 expected below holds for
        // both drivers.
        eng::Engine engine(config);
        auto audio = frontend::SdlAudio::open(engine);
        EXPECT_EQ(audio, nullptr);
        EXPECT_EQ(engine.audio().output(), nullptr);
        int lines = 0;
        for (const auto& line : eng::Log::lines()) {
            lines += contains(line.text, "no audio device");
        }
        EXPECT_EQ(lines, 1);
        // Made by hand with only a path, since nothing is decoded here and the count goes by path.
        auto clip = std::make_shared<eng::AudioClip>();
        clip->path = "audio/click.wav";
        auto& source = engine.createObject("Speaker").addComponent<eng::AudioSource>();
        source.clip = clip;
        source.play();
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(engine.audio().playCount("audio/click.wav"), 1) << "plays are still recorded";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing is left open";
    }
    unsetenv("SDL_AUDIODRIVER");
    eng::Log::setStderr(true);
}

} // namespace
