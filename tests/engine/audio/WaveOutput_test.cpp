// Listens to what a player would hear: the sound manager plays through OpenAL Soft's wave output, and the
// mixed file is analysed for the pitch of each pop. Runs in its own process under ctest (OpenAL picks its
// output once per process); skips when even the wave output cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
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

}  // namespace
