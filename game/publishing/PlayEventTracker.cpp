#include "game/publishing/PlayEventTracker.h"

#include "engine/core/Log.h"

namespace game {

namespace {
std::vector<std::string_view>& Recorded() {
    static std::vector<std::string_view> calls;
    return calls;
}
}  // namespace

const std::vector<std::string_view>& PlayEventTracker::Calls() {
    return Recorded();
}

void PlayEventTracker::TrackEvent(std::string_view milestone) {
    Recorded().push_back(milestone);
    engine::Log::Dev("PlayEventTracker: {}", milestone);
}

void PlayEventTracker::Stage01Clear() {
    TrackEvent("Stage01Clear");
}
void PlayEventTracker::Stage02Clear() {
    TrackEvent("Stage02Clear");
}
void PlayEventTracker::Stage03Clear() {
    TrackEvent("Stage03Clear");
}
void PlayEventTracker::Stage04Clear() {
    TrackEvent("Stage04Clear");
}
void PlayEventTracker::Stage05Clear() {
    TrackEvent("Stage05Clear");
}
void PlayEventTracker::Stage01BedAreaOpen01() {
    TrackEvent("Stage01BedAreaOpen01");
}
void PlayEventTracker::Stage01BedAreaOpen02() {
    TrackEvent("Stage01BedAreaOpen02");
}
void PlayEventTracker::Stage01BedAreaOpen03() {
    TrackEvent("Stage01BedAreaOpen03");
}
void PlayEventTracker::Stage02BedAreaOpen01() {
    TrackEvent("Stage02BedAreaOpen01");
}
void PlayEventTracker::Stage02BedAreaOpen02() {
    TrackEvent("Stage02BedAreaOpen02");
}
void PlayEventTracker::Stage02BedAreaOpen03() {
    TrackEvent("Stage02BedAreaOpen03");
}

}  // namespace game
