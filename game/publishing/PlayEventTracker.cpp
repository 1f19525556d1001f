/*
 * Turns game milestones into attribution events. Each public method passes its own name to
 * TrackMilestone, which finds the token configured under that name and sends it through
 * VelkaPublishing. Nothing here remembers what was sent, so a milestone reported twice is passed
 * on twice.
 */
#include "game/publishing/PlayEventTracker.h"

#include "engine/core/Log.h"
#include "game/publishing/PublishingState.h"
#include "game/publishing/VelkaPublishing.h"

namespace game {

void PlayEventTracker::Stage01Clear() {
    // The text must equal the key under eventTokens in the publisher configuration, letter for
    // letter; renaming one side alone stops the event.
    TrackMilestone("Stage01Clear");
}
void PlayEventTracker::Stage02Clear() {
    TrackMilestone("Stage02Clear");
}
void PlayEventTracker::Stage03Clear() {
    TrackMilestone("Stage03Clear");
}
void PlayEventTracker::Stage04Clear() {
    TrackMilestone("Stage04Clear");
}
void PlayEventTracker::Stage05Clear() {
    TrackMilestone("Stage05Clear");
}
void PlayEventTracker::Stage01BedAreaOpen01() {
    TrackMilestone("Stage01BedAreaOpen01");
}
void PlayEventTracker::Stage01BedAreaOpen02() {
    TrackMilestone("Stage01BedAreaOpen02");
}
void PlayEventTracker::Stage01BedAreaOpen03() {
    TrackMilestone("Stage01BedAreaOpen03");
}
void PlayEventTracker::Stage02BedAreaOpen01() {
    TrackMilestone("Stage02BedAreaOpen01");
}
void PlayEventTracker::Stage02BedAreaOpen02() {
    TrackMilestone("Stage02BedAreaOpen02");
}
void PlayEventTracker::Stage02BedAreaOpen03() {
    TrackMilestone("Stage02BedAreaOpen03");
}

void PlayEventTracker::TrackMilestone(const char* operation) {
    const auto& tokens = PublishingState::Current().Config().eventTokens;
    auto it = tokens.find(operation);
    // A malformed token ends up here as well, because PublishingConfig::Load leaves it out of the
    // map.
    if (it == tokens.end()) {
        engine::Log::Warning("PlayEventTracker: no event token is configured for {}; nothing is sent", operation);
        return;
    }
    // The facade receives the configured token, not the operation's name.
    TrackEvent(it->second);
}

void PlayEventTracker::TrackEvent(const std::string& token) {
    // The tracker keeps to the facade's older name, as it always has.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    VelkaPublishing::TrackEvent(token);
#pragma GCC diagnostic pop
}

}  // namespace game
