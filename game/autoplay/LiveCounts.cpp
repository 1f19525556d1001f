#include "game/autoplay/LiveCounts.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>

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

long ResidentKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

LiveCounts LiveCounts::Take(engine::Engine& engine) {
    LiveCounts c;
    c.residentKb = ResidentKb();
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) c.tweens = tweens->ActiveCount();
    if (engine::Scheduler* scheduler = engine::Scheduler::Current())
        c.scheduled = static_cast<long>(scheduler->PendingCount());
    for (const auto& pool : ObjectPoolManager::Pools()) {
        const engine::GameObject* root = pool.Get();
        if (!root) continue;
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
    return fmt::format("soak: t={:.0f} stage={} rss_kb={} tweens={} scheduled={} pooled={} pooled_active={} objects={}",
                       gameSeconds, stage, residentKb, tweens, scheduled, pooled, pooledActive, sceneObjects);
}

void JumpToNextStage() {
    PermanentStore& store = PermanentStore::Instance();
    store.stageIndex = store.stageIndex + 1 < MasterData::TotalStageCount() ? store.stageIndex + 1 : 0;
    store.stageIsInitialized = false;
    store.Save();
    engine::Time::SetTimeScale(1.0f);
    Helper::Reload();
}

}  // namespace game::autoplay
