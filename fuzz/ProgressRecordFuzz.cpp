// The progress record as a stage start reads it, from any stored text: never a crash or undefined
// behaviour, a record the game can use, and one that reads back as itself once saved.
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"
#include "game/store/PermanentStore.h"

namespace {

bool Usable(const game::PermanentStore& r) {
    const int grades = static_cast<int>(game::MasterData::PlayerMaxStackHeightOfGrade().size());
    if (r.stageIndex < 0 || r.stageIndex >= game::MasterData::TotalStageCount()) return false;
    if (r.player.grade < 0 || r.player.grade >= grades) return false;
    if (!r.player.stock || r.player.stock->money != 0) return false;
    for (int n : r.player.soldItems)
        if (n < 0) return false;
    if (r.openConditions.size() < 9 || r.onceOnlys.size() < 3 || !r.assistants || r.assistants->size() < 2)
        return false;
    for (const auto& a : *r.assistants)
        if (a.grade < 0 || a.grade >= grades || a.maxTotalStock < 0) return false;
    for (const auto& area : r.openConditions)
        if (area.grade < 0 || area.maxGrade < 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // The game's process-wide state for the whole run, as main holds it.
    new game::GameContext;
    fuzz::UseShippedAssets();
    game::MasterData::Load();
    // The shop's counts, as its stage controller sets them.
    game::PermanentStore::SetItemTypesCount(1);
    game::PermanentStore::SetFieldItemTypesCount(4);
    game::PermanentStore::SetOpenConditionCount(9);
    game::PermanentStore::DoneCount(3);
    game::PermanentStore::SetMaxAssistantsCount(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    engine::PlayerPrefs::SetString(game::PermanentStore::PlayerPrefsKey, fuzz::Text(data, size));

    game::PermanentStore record;
    record.LoadFromPlayerPrefs();
    if (!record.stageIsInitialized) record.InitializeStage();
    record.ResetPlayerStock();
    if (!Usable(record)) std::abort();

    record.Save();
    const std::string saved = engine::PlayerPrefs::GetString(game::PermanentStore::PlayerPrefsKey);
    game::PermanentStore again;
    again.LoadFromPlayerPrefs();
    again.Save();
    if (engine::PlayerPrefs::GetString(game::PermanentStore::PlayerPrefsKey) != saved) std::abort();
    return 0;
}
