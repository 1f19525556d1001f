// The game's attribution milestones: the clears of the first five stages and the first three bed areas of
// stages 1 and 2. Each operation sends its own event token (from the publisher configuration).
#pragma once

#include <string>

namespace game {

class PlayEventTracker {
public:
    static void Stage01Clear();
    static void Stage02Clear();
    static void Stage03Clear();
    static void Stage04Clear();
    static void Stage05Clear();
    static void Stage01BedAreaOpen01();
    static void Stage01BedAreaOpen02();
    static void Stage01BedAreaOpen03();
    static void Stage02BedAreaOpen01();
    static void Stage02BedAreaOpen02();
    static void Stage02BedAreaOpen03();

private:
    // The token configured for `operation`; a missing one is reported and nothing is sent.
    static void TrackMilestone(const char* operation);
    static void TrackEvent(const std::string& token);
};

}  // namespace game
