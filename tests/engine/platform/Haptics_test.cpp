// Without a window SDL's controller subsystem never starts: the platform haptics must say so and do nothing.
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHaptics.h"

namespace engine {
namespace {

TEST(Haptics, HeadlessRunsCannotVibrateAndVibratingIsHarmless) {
    auto previous = Haptics::Use(nullptr);
    EXPECT_FALSE(Haptics::CanVibrate());
    Haptics::Vibrate(6);
    Haptics::DefaultVibration();

    auto recording = std::make_unique<RecordingHaptics>();
    RecordingHaptics* recorded = recording.get();
    Haptics::Use(std::move(recording));
    EXPECT_TRUE(Haptics::CanVibrate());
    Haptics::Vibrate(6);
    ASSERT_EQ(recorded->calls.size(), 1u);
    EXPECT_EQ(recorded->calls[0].milliseconds, 6);
    Haptics::Use(std::move(previous));
}

}  // namespace
}  // namespace engine
