// Listens to what a player would hear: the sound manager plays through OpenAL Soft's wave output, and the
// mixed file is analysed for the pitch of each pop. Runs in its own process under ctest (OpenAL picks its
// output once per process); skips when even the wave output cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/core/GameContext.h"
#include "game/sound/Sound.h"
#include "game/store/ConfigStore.h"
#include "support/AudioFixtures.h"

namespace {

struct Segment {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Stretches of sound separated by at least `gap` samples below `threshold`.
std::vector<Segment> FindSegments(const std::vector<double>& x, double threshold, std::size_t gap) {
    std::vector<Segment> out;
    std::size_t quiet = gap;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::abs(x[i]) >= threshold) {
            if (quiet >= gap) out.push_back({i, i});
            out.back().end = i;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

// Frequency from the rising zero crossings inside the segment, interpolated between samples; the
// attack and release tenths are left out.
double EstimateHz(const std::vector<double>& x, Segment s, int rate) {
    std::size_t trim = (s.end - s.begin) / 10;
    std::vector<double> crossings;
    for (std::size_t i = s.begin + trim; i + 1 < s.end - trim; ++i)
        if (x[i] < 0.0 && x[i + 1] >= 0.0) crossings.push_back(static_cast<double>(i) + x[i] / (x[i] - x[i + 1]));
    if (crossings.size() < 3) return 0.0;
    return (static_cast<double>(crossings.size()) - 1.0) * rate / (crossings.back() - crossings.front());
}

TEST(WaveOutput, QuickPopsRiseInPitchInTheMix) {
    testing_support::ScratchDir dir("linendash-wave");
    testing_support::WriteWav(dir.Path() / "Sounds/se/pop.wav", testing_support::Sine(440.0, 0.03, 0.5));
    const auto mixFile = dir.Path() / "mix.wav";

    engine::AudioOutputOptions options;
    options.waveFile = mixFile;
    engine::AudioOutput output = engine::OpenAudioOutput(options);
    if (!output.real) GTEST_SKIP() << "no OpenAL wave output here: " << output.description;
    engine::AudioBackend::Use(std::move(output.backend));

    auto previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(dir.Path());
    auto previousPrefs = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    constexpr int Pops = 8;
    {
        engine::Engine engine;
        game::GameContext context;  // goes first: the manager's sources go while the device stands
        game::ConfigStore::Instance().LoadFromPlayerPrefs();
        engine.Run(12, 1.0f / 60.0f);
        for (int i = 0; i < Pops; ++i) {
            ASSERT_TRUE(game::Sound::PlaySE(game::SE::Pop));
            engine.Frame(0.05f);
            // The wave output mixes in real time; leave each pop room to be heard on its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(90));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    engine::AudioBackend::Use(nullptr);  // closing the device finishes the file
    engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
    engine::Resources::SetRoot(previousRoot);

    auto mix = engine::AudioClip::LoadFile("mix", mixFile.string());
    ASSERT_TRUE(mix.clip) << mix.error;
    const engine::PcmData& pcm = mix.clip->Pcm();
    std::vector<double> mono(pcm.Frames());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        double sum = 0.0;
        for (int c = 0; c < pcm.channels; ++c) sum += pcm.samples[i * static_cast<std::size_t>(pcm.channels) + c];
        mono[i] = sum / pcm.channels / 32768.0;
    }
    auto segments = FindSegments(mono, 0.02, static_cast<std::size_t>(pcm.sampleRate / 200));
    ASSERT_EQ(segments.size(), static_cast<std::size_t>(Pops)) << "each pop should stand alone in the mix";

    const double first = EstimateHz(mono, segments[0], pcm.sampleRate);
    EXPECT_NEAR(first, 440.0, 440.0 * 0.01);
    for (int i = 1; i < Pops; ++i) {
        double ratio = EstimateHz(mono, segments[static_cast<std::size_t>(i)], pcm.sampleRate) / first;
        EXPECT_NEAR(ratio, 1.0 + 0.05 * i, 0.01) << "pop " << i;
    }
}

// Mono samples of a mixed wave file, -1..1.
std::vector<double> MonoMix(const std::filesystem::path& file, int& rate) {
    auto mix = engine::AudioClip::LoadFile("mix", file.string());
    if (!mix.clip) return {};
    const engine::PcmData& pcm = mix.clip->Pcm();
    rate = pcm.sampleRate;
    std::vector<double> mono(pcm.Frames());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        double sum = 0.0;
        for (int c = 0; c < pcm.channels; ++c) sum += pcm.samples[i * static_cast<std::size_t>(pcm.channels) + c];
        mono[i] = sum / pcm.channels / 32768.0;
    }
    return mono;
}

// Streamed music is fed from the frame loop a piece at a time. Played for longer than its queue and its own
// length, it must sound without a gap or a click: at the seam of each loop and at every refill. A stream that
// does not loop ends by itself.
TEST(WaveOutput, StreamedMusicLoopsWithoutAGapOrAClick) {
    testing_support::ScratchDir dir("linendash-wave-stream");
    // 220 whole periods, so the loop itself has no seam; 22050 frames, so it falls inside a queued piece.
    engine::PcmData tune;
    constexpr double Hz = 440.0;
    for (int i = 0; i < 22050; ++i)
        tune.samples.push_back(
            static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * Hz * i / 44100.0))));
    testing_support::WriteWav(dir.Path() / "tune.wav", tune);
    const auto mixFile = dir.Path() / "mix.wav";

    engine::AudioOutputOptions options;
    options.waveFile = mixFile;
    engine::AudioOutput output = engine::OpenAudioOutput(options);
    if (!output.real) GTEST_SKIP() << "no OpenAL wave output here: " << output.description;
    engine::AudioBackend::Use(std::move(output.backend));
    constexpr double PlayedSeconds = 2.6;  // the queue holds about 1.5 s
    {
        engine::Engine engine;
        auto clip =
            engine::AudioClip::LoadFile("tune", (dir.Path() / "tune.wav").string(), engine::AudioClip::Mode::Streamed);
        ASSERT_TRUE(clip.clip) << clip.error;
        engine::GameObject& go = engine.GetScene().CreateGameObject("music");
        engine::AudioSource* source = &go.AddComponent<engine::AudioSource>();
        source->SetLoop(true);
        source->SetClip(clip.clip);
        source->Play();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(PlayedSeconds)) {
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_TRUE(source->IsPlaying());
        source->Stop();
        EXPECT_FALSE(source->IsPlaying());

        source->SetLoop(false);
        source->Play();
        for (int i = 0; i < 60 && source->IsPlaying(); ++i) {
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_FALSE(source->IsPlaying()) << "a half-second stream that does not loop should have ended";
    }
    engine::AudioBackend::Use(nullptr);

    int rate = 0;
    const std::vector<double> mono = MonoMix(mixFile, rate);
    ASSERT_FALSE(mono.empty());
    double peak = 0.0;
    for (double v : mono) peak = std::max(peak, std::abs(v));
    ASSERT_GT(peak, 0.05);
    std::size_t begin = 0;
    while (begin < mono.size() && std::abs(mono[begin]) < peak * 0.5) ++begin;
    // The looping stretch: from the first sound for most of the time it played.
    const std::size_t length = static_cast<std::size_t>((PlayedSeconds - 0.3) * rate);
    ASSERT_LT(begin + length, mono.size());
    const std::size_t window = static_cast<std::size_t>(rate / 220);  // two periods
    const double maxStep = peak * 2.0 * M_PI * Hz / rate;
    for (std::size_t i = begin; i + window < begin + length; i += window / 2) {
        double loud = 0.0;
        for (std::size_t k = i; k < i + window; ++k) loud = std::max(loud, std::abs(mono[k]));
        ASSERT_GT(loud, peak * 0.8) << "a gap at " << static_cast<double>(i - begin) / rate << " s";
    }
    for (std::size_t i = begin; i + 1 < begin + length; ++i)
        ASSERT_LT(std::abs(mono[i + 1] - mono[i]), maxStep * 1.5)
            << "a click at " << static_cast<double>(i - begin) / rate << " s";
}

}  // namespace
