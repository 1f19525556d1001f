// The sounds the build renders: every clip the game loads exists, decodes, does not clip, has no DC
// offset, starts and ends at rest, and the music loops without a step at the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "game/sound/SoundTable.h"

namespace {

// How long each clip should sound: a footstep is short, a fanfare is not. Music is stereo, effects are mono.
struct ClipLength {
    std::string_view name;
    double minSeconds;
    double maxSeconds;
};

const ClipLength Lengths[] = {
    {"bgm/field", 20.0, 40.0},     {"se/walk", 0.03, 0.3},      {"se/kick_scooter", 0.1, 1.5},
    {"se/bike", 0.1, 1.5},         {"se/pop", 0.03, 0.3},       {"se/goal", 0.5, 3.0},
    {"se/build", 0.1, 1.0},        {"se/grade_up", 0.2, 1.5},   {"se/build_garden", 0.2, 1.5},
    {"se/get_flour", 0.1, 1.0},    {"se/get_donuts", 0.1, 1.0}, {"se/clear_donuts_shop", 1.0, 4.0},
    {"se/factory_shop", 0.1, 1.0},
};

TEST(GeneratedSounds, EveryClipIsCleanAndTheMusicLoopsWithoutASeam) {
    const std::filesystem::path root = std::filesystem::path(LINENDASH_BINARY_DIR) / "generated" / "Sounds";
    for (const game::SoundClipEntry& clip : game::SoundClips) {
        const std::string name(clip.resource);
        SCOPED_TRACE(name);
        const auto length = std::find_if(std::begin(Lengths), std::end(Lengths),
                                         [&](const ClipLength& l) { return l.name == clip.resource; });
        ASSERT_NE(length, std::end(Lengths)) << "a clip of the table without an expected length";
        struct {
            int channels;
            double minSeconds;
            double maxSeconds;
        } expected{clip.kind == game::SoundKind::Music ? 2 : 1, length->minSeconds, length->maxSeconds};
        auto loaded = engine::AudioClip::LoadFile(name, (root / (name + ".wav")).string());
        ASSERT_TRUE(loaded.clip) << loaded.error;
        const engine::PcmData& pcm = loaded.clip->Pcm();
        EXPECT_EQ(pcm.sampleRate, 44100);
        EXPECT_EQ(pcm.channels, expected.channels);
        EXPECT_GE(pcm.Seconds(), expected.minSeconds);
        EXPECT_LE(pcm.Seconds(), expected.maxSeconds);

        const std::size_t frames = pcm.Frames();
        for (int c = 0; c < pcm.channels; ++c) {
            auto at = [&](std::size_t i) {
                return pcm.samples[i * static_cast<std::size_t>(pcm.channels) + c] / 32768.0;
            };
            double sum = 0.0, peak = 0.0;
            std::vector<double> steps;
            steps.reserve(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                sum += at(i);
                peak = std::max(peak, std::abs(at(i)));
                if (i + 1 < frames) steps.push_back(std::abs(at(i + 1) - at(i)));
            }
            EXPECT_LT(peak, 0.95) << "too close to clipping";
            EXPECT_GT(peak, 0.3) << "too quiet to hear over the music";
            EXPECT_LT(std::abs(sum / static_cast<double>(frames)), 1e-3) << "DC offset";
            if (expected.channels == 1) {
                EXPECT_LT(std::abs(at(0)), 0.01) << "starts with a click";
                EXPECT_LT(std::abs(at(frames - 1)), 0.01) << "ends with a click";
            } else {
                // The loop's wrap from last to first sample is no bigger a step than the music makes anyway.
                std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
                double median = steps[steps.size() / 2];
                EXPECT_LE(std::abs(at(0) - at(frames - 1)), std::max(median, 1e-3)) << "step at the loop seam";
            }
        }
    }
}

}  // namespace
