// Test entry: quiet logs (warnings and errors only) so failures stand out.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
