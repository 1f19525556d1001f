// The game context: a fresh one is a fresh game, the one before comes back when it goes, and a facade
// used with none fails loudly instead of reading freed or shared state.
#include "game/core/GameContext.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/MasterData.h"
#include "game/core/NumberFormat.h"
#include "game/core/ObjectPoolManager.h"
#include "game/publishing/PublishingState.h"
#include "game/sound/Sound.h"
#include "game/stage/UISafeArea.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace game {
namespace {

// Each facade call sits in a lambda so that it runs inside the loop, with no context alive. The
// opening assertion has to hold first: a context left over from another test would answer the
// calls, and none of the cases would throw.
TEST(GameContext, EveryFacadeFailsLoudlyWithoutOne) {
    ASSERT_EQ(GameContext::Current(), nullptr) << "an earlier test left its game context behind";
    const struct {
        const char* name;
        std::function<void()> use;
    } cases[] = {
        {"PermanentStore", [] { PermanentStore::Instance(); }},
        {"PermanentStore counts", [] { PermanentStore::SetOpenConditionCount(3); }},
        {"ConfigStore", [] { ConfigStore::Instance(); }},
        {"Sound", [] { Sound::PlaySE(SE::Pop); }},
        {"MasterData", [] { MasterData::TotalStageCount(); }},
        {"ObjectPoolManager", [] { ObjectPoolManager::Pools(); }},
        {"NumberFormat", [] { NumberFormat::N0(1500); }},
        {"publisher", [] { PublishingState::Current(); }},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the message logged by one facade from satisfying the
        // check on the next.
        engine::LogCapture log;
        EXPECT_THROW(c.use(), engine::MissingContextError) << c.name;
        EXPECT_TRUE(log.Contains("No game context")) << c.name;
    }
}

TEST(GameContext, ANewContextIsAFreshGameAndTheOneBeforeComesBack) {
    // UseBackend hands back the backend it replaces. It is kept here and put back on the last
    // line, after both contexts have gone, so the stores work on memory throughout.
    auto previousPrefs = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    {
        GameContext outer;
        // The count is held by the context and only shows once InitializeStage runs: inner, which
        // never set one, gets an empty openConditions, while outer gets 4 entries.
        PermanentStore::SetOpenConditionCount(4);
        PermanentStore::Instance().stageIndex = 3;
        ConfigStore::Instance().soundEnabled = true;
        MasterData::LoadStagesFromText(R"({"payload":[{"stageNumber":1,"goalMoneyNumber":10}]})", "test");
        {
            // Constructing a second context makes it current, and the end of this block makes
            // outer current again with its values untouched.
            GameContext inner;
            EXPECT_EQ(GameContext::Current(), &inner);
            EXPECT_EQ(PermanentStore::Instance().stageIndex, 0);
            EXPECT_FALSE(ConfigStore::Instance().soundEnabled);
            EXPECT_EQ(MasterData::TotalStageCount(), 0);
            PermanentStore::Instance().InitializeStage();
            EXPECT_TRUE(PermanentStore::Instance().openConditions.empty()) << "the counts belong to the context";
        }
        EXPECT_EQ(GameContext::Current(), &outer);
        EXPECT_EQ(PermanentStore::Instance().stageIndex, 3);
        EXPECT_TRUE(ConfigStore::Instance().soundEnabled);
        EXPECT_EQ(MasterData::TotalStageCount(), 1);
        // Run only now, after inner has initialised its own stage, this shows that outer's count
        // of 4 survived.
        PermanentStore::Instance().InitializeStage();
        EXPECT_EQ(PermanentStore::Instance().openConditions.size(), 4u);
    }
    EXPECT_EQ(GameContext::Current(), nullptr);
    engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
}

}  // namespace
}  // namespace game
