// The sound card's try in a child process, begun ahead of opening the sound: it is begun only when the sound
// would try a card, answers the same however often it is asked, and never leaves a child behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "engine/audio/AudioOutput.h"

namespace {

using engine::AudioOutputOptions;
using engine::SoundCardProbe;

// True when the process has no child left, running or unreaped.
bool NoChildLeft() {
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(SoundCardProbe, BegunOnlyWhenTheSoundWouldTryACard) {
    AudioOutputOptions silent;
    silent.silent = true;
    AudioOutputOptions wave;
    wave.waveFile = "out.wav";
    EXPECT_FALSE(SoundCardProbe::Start(silent).Started());
    EXPECT_FALSE(SoundCardProbe::Start(wave).Started());
    EXPECT_TRUE(NoChildLeft());
}

TEST(SoundCardProbe, AnswersOnceAndLeavesNoChild) {
    if (std::getenv("ALSOFT_DRIVERS")) GTEST_SKIP() << "ALSOFT_DRIVERS chooses the output here";
    SoundCardProbe probe = SoundCardProbe::Start({});
    ASSERT_TRUE(probe.Started());
    const bool answers = probe.Answers();
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(probe.Answers(), answers);
    EXPECT_TRUE(probe.Started());
}

TEST(SoundCardProbe, AChildNobodyWaitedForIsReaped) {
    if (std::getenv("ALSOFT_DRIVERS")) GTEST_SKIP() << "ALSOFT_DRIVERS chooses the output here";
    {
        SoundCardProbe probe = SoundCardProbe::Start({});
        ASSERT_TRUE(probe.Started());
        SoundCardProbe moved = std::move(probe);
        EXPECT_TRUE(moved.Started());
        probe = SoundCardProbe::Start({});  // a second child, into the moved-from probe
    }
    EXPECT_TRUE(NoChildLeft());
}

}  // namespace
