// Clips and sources over the recording backend: loading by resource path, playback state, backend changes.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Resources.h"
#include "support/AudioFixtures.h"

namespace engine {
namespace {

using Kind = RecordingAudioBackend::CallKind;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        auto backend = std::make_unique<RecordingAudioBackend>();
        audio = backend.get();
        AudioBackend::Use(std::move(backend));
        _previousRoot = Resources::Root();
        Resources::SetRoot(assets.Path());
    }
    ~AudioSourceTest() override {
        Resources::SetRoot(_previousRoot);
        AudioBackend::Use(nullptr);
    }
    testing_support::ScratchDir assets{"linendash-audio"};
    Engine engine;
    RecordingAudioBackend* audio = nullptr;

private:
    std::filesystem::path _previousRoot;
};

TEST_F(AudioSourceTest, ClipsLoadByResourcePathAndBadFilesSayWhatIsWrong) {
    testing_support::WriteWav(assets.Path() / "Sounds/se/empty.wav", PcmData{});
    testing_support::WriteWav(assets.Path() / "Sounds/se/ok.wav", testing_support::Sine(440, 0.25));
    PcmData stereo;
    stereo.channels = 2;
    stereo.samples.assign(44100 * 2 / 10, 100);
    testing_support::WriteWav(assets.Path() / "Sounds/bgm/wide.wav", stereo);
    PcmData surround;
    surround.channels = 3;
    surround.samples.assign(300, 0);
    testing_support::WriteWav(assets.Path() / "Sounds/se/surround.wav", surround);
    std::ofstream(assets.Path() / "Sounds/se/text.wav") << "not a sound";

    // The same whether the backend plays the samples or only keeps time (and the clip reads just the header).
    for (bool wantsSamples : {true, false}) {
        SCOPED_TRACE(wantsSamples ? "decoded" : "undecoded");
        audio->wantsSamples = wantsSamples;
        auto ok = AudioClip::Load("Sounds/se/ok");
        ASSERT_TRUE(ok.clip) << ok.error;
        EXPECT_EQ(ok.clip->Name(), "Sounds/se/ok");
        EXPECT_EQ(ok.clip->Channels(), 1);
        EXPECT_NEAR(ok.clip->Length(), 0.25, 1e-3);
        auto wide = AudioClip::Load("Sounds/bgm/wide");
        ASSERT_TRUE(wide.clip) << wide.error;
        EXPECT_EQ(wide.clip->Channels(), 2);
        EXPECT_NEAR(wide.clip->Length(), 0.1, 1e-3);

        const struct {
            const char* path;
            const char* mentions;
        } bad[] = {
            {"Sounds/se/missing", "Sounds/se/missing"},
            {"Sounds/se/text", "text.wav"},
            {"Sounds/se/surround", "3 channels"},
            {"Sounds/se/empty", "empty.wav"},
            {"../outside", "../outside"},
        };
        for (const auto& c : bad) {
            auto r = AudioClip::Load(c.path);
            EXPECT_FALSE(r.clip) << c.path;
            EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        }
    }
}

// A backend that plays nothing (a headless run) gets whole clips undecoded: their length plays out as a decoded
// clip's would, and the samples are read only when asked for, the same as a decoding load gives.
TEST_F(AudioSourceTest, ABackendThatPlaysNothingTimesAWholeClipWithoutItsSamples) {
    testing_support::WriteWav(assets.Path() / "Sounds/se/pop.wav", testing_support::Sine(440, 0.3));
    auto decoded = AudioClip::Load("Sounds/se/pop");
    ASSERT_TRUE(decoded.clip) << decoded.error;
    audio->wantsSamples = false;
    auto loaded = AudioClip::Load("Sounds/se/pop");
    ASSERT_TRUE(loaded.clip) << loaded.error;
    const std::shared_ptr<AudioClip> clip = loaded.clip;
    EXPECT_FALSE(clip->HoldsSamples());
    EXPECT_FALSE(clip->Streamed());
    EXPECT_EQ(clip->Frames(), decoded.clip->Frames());
    EXPECT_EQ(clip->Length(), decoded.clip->Length());

    GameObject& go = engine.GetScene().CreateGameObject("Speaker");
    AudioSource& source = go.AddComponent<AudioSource>();
    source.SetClip(clip);
    source.Play();
    engine.Run(14, 0.02f);  // 0.28 s of 0.3
    EXPECT_TRUE(source.IsPlaying());
    engine.Run(2, 0.02f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(clip->HoldsSamples()) << "playing on it read nothing";
    EXPECT_EQ(audio->LiveStreamedClips(), 0u);

    EXPECT_EQ(clip->Pcm().samples, decoded.clip->Pcm().samples);
    // A backend that plays gets the samples decoded for it.
    AudioBackend::Use(std::make_unique<RecordingAudioBackend>());
    EXPECT_NE(clip->BackendId(), 0u);
    EXPECT_TRUE(clip->HoldsSamples());
}

TEST_F(AudioSourceTest, AOneShotPlaysForItsLengthOverPitchAndALoopUntilStopped) {
    auto clip = AudioClip::FromPcm("tone", testing_support::Sine(440, 0.5));
    GameObject& go = engine.GetScene().CreateGameObject("Speaker");
    AudioSource& source = go.AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetPitch(2.0f);
    source.Play();
    engine.Run(12, 0.02f);  // 0.24 s: 0.48 s of the clip at double speed
    EXPECT_TRUE(source.IsPlaying());
    engine.Run(2, 0.02f);
    EXPECT_FALSE(source.IsPlaying());

    source.SetLoop(true);
    source.Play();
    engine.Run(100, 0.02f);
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(clip);  // a new clip stops the old sound, as it does in OpenAL
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    go.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "an inactive source must stay silent";
}

TEST_F(AudioSourceTest, ASourceMadeWhileTheSceneIsBeingBuiltPlaysAtOnce) {
    auto clip = AudioClip::FromPcm("music", testing_support::Sine(220, 1.0));
    Scene& scene = engine.GetScene();
    scene.BeginConstruction();
    AudioSource& source = scene.CreateGameObject("Music").AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    scene.EndConstruction();
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, AReplacedBackendGetsTheSameSourceStateBack) {
    auto clip = AudioClip::FromPcm("tone", testing_support::Sine(440, 0.5));
    AudioSource& source = engine.GetScene().CreateGameObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetVolume(0.3f);
    source.SetPitch(1.25f);
    source.SetLoop(true);
    source.Play();

    auto replacement = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* fresh = replacement.get();
    AudioBackend::Use(std::move(replacement));
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    auto plays = fresh->CallsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "tone");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.25f);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceOrClipReleasesItOnTheBackend) {
    GameObject& go = engine.GetScene().CreateGameObject("Speaker");
    {
        auto clip = AudioClip::FromPcm("tone", testing_support::Sine(440, 0.1));
        AudioSource& source = go.AddComponent<AudioSource>();
        source.SetClip(clip);
        source.SetVolume(0.5f);
        source.SetClip(nullptr);
        EXPECT_EQ(audio->LiveClips(), 1u);
    }
    EXPECT_EQ(audio->LiveClips(), 0u);
    EXPECT_EQ(audio->LiveSources(), 1u);
    engine.GetScene().Destroy(go);
    engine.Frame(0.02f);
    EXPECT_EQ(audio->LiveSources(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A clip read from a file keeps no second copy of its samples once a backend holds its own; asking for
// them, or a replaced backend, reads the file again. Clips made in memory, or on a backend without its own
// copy, keep theirs.
TEST_F(AudioSourceTest, AClipFromAFileLetsItsSamplesGoOnceTheBackendHoldsThem) {
    testing_support::WriteWav(assets.Path() / "Sounds/bgm/tune.wav", testing_support::Sine(330, 0.4));
    audio->copiesSamples = true;
    auto loaded = AudioClip::Load("Sounds/bgm/tune");
    ASSERT_TRUE(loaded.clip) << loaded.error;
    AudioClip& clip = *loaded.clip;
    const std::vector<std::int16_t> samples = clip.Pcm().samples;
    ASSERT_FALSE(samples.empty());
    EXPECT_NE(clip.BackendId(), 0u);
    EXPECT_FALSE(clip.HoldsSamples());
    EXPECT_EQ(clip.Frames(), samples.size());
    EXPECT_EQ(clip.Pcm().samples, samples);  // read again, the same

    auto again = std::make_unique<RecordingAudioBackend>();
    again->copiesSamples = true;
    AudioBackend::Use(std::move(again));
    EXPECT_NE(clip.BackendId(), 0u);  // a replaced backend gets the clip from the file
    EXPECT_FALSE(clip.HoldsSamples());

    auto memory = AudioClip::FromPcm("tone", testing_support::Sine(440, 0.1));
    EXPECT_NE(memory->BackendId(), 0u);
    EXPECT_TRUE(memory->HoldsSamples());  // nothing to read it from again

    // The file went while the game ran: the next backend cannot have the clip, and says why.
    std::filesystem::remove(assets.Path() / "Sounds/bgm/tune.wav");
    AudioBackend::Use(std::make_unique<RecordingAudioBackend>());
    LogCapture log;
    EXPECT_EQ(clip.BackendId(), 0u);
    EXPECT_TRUE(log.Contains("tune"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A streamed clip reads only the file's header at load, keeps no samples, and reaches the backend as a stream;
// a file that went before it was first played leaves it silent with a warning, not a crash.
TEST_F(AudioSourceTest, AStreamedClipHoldsNoSamplesAndReachesTheBackendAsAStream) {
    testing_support::WriteWav(assets.Path() / "Sounds/bgm/tune.wav", testing_support::Sine(330, 0.4));
    auto loaded = AudioClip::Load("Sounds/bgm/tune", AudioClip::Mode::Streamed);
    ASSERT_TRUE(loaded.clip) << loaded.error;
    AudioClip& clip = *loaded.clip;
    EXPECT_TRUE(clip.Streamed());
    EXPECT_FALSE(clip.HoldsSamples());
    EXPECT_NEAR(clip.Length(), 0.4, 1e-3);
    EXPECT_EQ(clip.Frames(), 17640u);

    GameObject& go = engine.GetScene().CreateGameObject("music");
    AudioSource* source = &go.AddComponent<AudioSource>();
    source->SetLoop(true);
    source->SetClip(loaded.clip);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio->LiveStreamedClips(), 1u);
    EXPECT_FALSE(clip.HoldsSamples());

    auto bad = AudioClip::Load("Sounds/bgm/none", AudioClip::Mode::Streamed);
    EXPECT_FALSE(bad.clip);
    EXPECT_NE(bad.error.find("none"), std::string::npos);

    auto gone = AudioClip::Load("Sounds/bgm/tune", AudioClip::Mode::Streamed);
    ASSERT_TRUE(gone.clip);
    std::filesystem::remove(assets.Path() / "Sounds/bgm/tune.wav");
    LogCapture log;
    EXPECT_EQ(gone.clip->BackendId(), 0u);
    EXPECT_TRUE(log.Contains("tune"));
}

}  // namespace
}  // namespace engine
