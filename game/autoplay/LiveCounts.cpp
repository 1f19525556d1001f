/*
 * Samples the sizes of the process and its registries into one LiveCounts, which Line prints as a
 * single row of key=value pairs, so samples from a long run can be compared. A source that is
 * absent leaves its fields at zero. JumpToNextStage stands apart: it changes the stored progress
 * and reloads.
 */
#include "game/autoplay/LiveCounts.h"

#include <fmt/format.h>

#include <cstdio>

#include "engine/core/Heap.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Helper.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/store/PermanentStore.h"

namespace game::autoplay {

namespace {

// The resident set and, of it, the pages of mapped files (the program's and the libraries' code above all, read
// in as paths run for the first time), from /proc/self/status; zeros where there is none.
void ReadResident(long& residentKb, long& fileKb) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        // sscanf gives 1 only when the label and a number both match, so other lines change
        // nothing; a label that never appears leaves the caller's zero.
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1)
            residentKb = kb;
        else if (std::sscanf(line, "RssFile: %ld", &kb) == 1)
            fileKb = kb;
    }
    std::fclose(f);
}

}  // namespace

LiveCounts LiveCounts::Take(engine::Engine& engine) {
    LiveCounts c;
    ReadResident(c.residentKb, c.residentFileKb);
    if (const auto heap = engine::heap::Read()) {
        c.heapLiveKb = heap->liveKb;
        c.heapFreeKb = heap->freeKb;
    }
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) c.tweens = tweens->ActiveCount();
    if (engine::Scheduler* scheduler = engine::Scheduler::Current())
        c.scheduled = static_cast<long>(scheduler->PendingCount());
    for (const auto& pool : ObjectPoolManager::Pools()) {
        const engine::GameObject* root = pool.Get();
        if (!root) continue;
        // Only direct children of a pool's root are counted, and a root that is gone is skipped.
        for (const engine::Transform* child : root->transform.Children()) {
            ++c.pooled;
            if (child->gameObject.ActiveSelf()) ++c.pooledActive;
        }
    }
    c.sceneObjects = static_cast<long>(engine.GetScene().ObjectCount());
    c.stage = PermanentStore::Instance().stageIndex + 1;
    return c;
}

std::string LiveCounts::Line(double gameSeconds) const {
    return fmt::format(
        "soak: t={:.0f} stage={} rss_kb={} rss_file_kb={} heap_kb={} heap_free_kb={} tweens={} scheduled={} pooled={} "
        "pooled_active={} objects={}",
        gameSeconds, stage, residentKb, residentFileKb, heapLiveKb, heapFreeKb, tweens, scheduled, pooled, pooledActive,
        sceneObjects);
}

void JumpToNextStage() {
    PermanentStore& store = PermanentStore::Instance();
    // With 5 stages, index 3 goes to 4 and index 4 wraps to 0.
    store.stageIndex = store.stageIndex + 1 < MasterData::TotalStageCount() ? store.stageIndex + 1 : 0;
    store.stageIsInitialized = false;
    // Saved after both fields are set and before the reload, so the stored record already names
    // the new stage as not initialized.
    store.Save();
    engine::Time::SetTimeScale(1.0f);
    Helper::Reload();
}

}  // namespace game::autoplay
