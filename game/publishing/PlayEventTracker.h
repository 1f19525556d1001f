// The attribution milestones: one call per milestone, each sending its own event token.
#pragma once

#include <string_view>
#include <vector>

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

    // Every milestone called so far in this process, oldest first, by operation name. Until the publisher
    // facade sends the tokens this record is all a milestone leaves behind; tests compare it before and after.
    static const std::vector<std::string_view>& Calls();

private:
    static void TrackEvent(std::string_view milestone);
};

}  // namespace game
