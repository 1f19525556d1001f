#include "engine/core/StartupTimeline.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using engine::StartupTimeline;

TEST(StartupTimelineTest, FinishListsTheStepsInOrderFromTheFirstAndDropsLaterMarks) {
    StartupTimeline t;
    t.Mark("main");
    t.Mark("window made");
    t.Mark("swapped");
    const std::string line = t.Finish();
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(main 0, window made \d+ \(\+\d+\), swapped \d+ \(\+\d+\))")))
        << line;
    EXPECT_TRUE(t.Finished());
    // A window opened again later in the same process marks again; none of it is kept.
    t.Mark("window made");
    EXPECT_EQ(t.Finish(), "");
}

}  // namespace
