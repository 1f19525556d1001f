// What a long run watches for growth: the process's resident memory and the live counts in the engine's and
// the game's registries (tweens, scheduled calls, pooled objects, scene objects).
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game::autoplay {

struct LiveCounts {
    long residentKb = 0;      // resident set, from /proc/self/status; 0 where there is none
    long residentFileKb = 0;  // of it, pages of mapped files (code): they come once, as paths first run
    // The C heap's own view, where the C library tells it (0 elsewhere): what is allocated and what is freed but
    // kept. Resident memory that grows while the live bytes do not is the allocator's, not the game's.
    long heapLiveKb = 0;
    long heapFreeKb = 0;
    int tweens = 0;
    long scheduled = 0;
    long pooled = 0;        // objects under the pool roots, in use or idle
    long pooledActive = 0;  // of those, the ones in use
    long sceneObjects = 0;
    int stage = 0;  // 1-based, from the progress record

    static LiveCounts Take(engine::Engine& engine);
    // "soak: t=<game s> stage=3 rss_kb=51234 rss_file_kb=9000 heap_kb=20100 heap_free_kb=900 tweens=12 scheduled=40
    // pooled=310 pooled_active=25 objects=2210"
    std::string Line(double gameSeconds) const;
};

// The debug menu's stage jump, as the stored record does it: the progress goes to the stage after the current
// one (after the last, the first), that stage starts afresh and the shop is loaded again.
void JumpToNextStage();

}  // namespace game::autoplay
