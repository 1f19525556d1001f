// Both master-data loaders from any text (the first byte picks the table): a clear error or tables the
// game can index, never a crash or undefined behaviour.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // The game's process-wide state for the whole run, as main holds it.
    new game::GameContext;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    using game::MasterData;
    try {
        if (data[0] & 1) {
            MasterData::LoadPlayerGradesFromText(text, "playerGrades.json");
            const auto& speed = MasterData::PlayerSpeedOfGrade();
            const auto& stocks = MasterData::PlayerMaxStocksOfGrade();
            const auto& heights = MasterData::PlayerMaxStackHeightOfGrade();
            if (speed.empty() || speed.size() != stocks.size() || speed.size() != heights.size()) std::abort();
            for (std::size_t i = 0; i < speed.size(); ++i)
                if (!(speed[i] > 0.0f) || stocks[i] < 1 || heights[i] < 1) std::abort();
        } else {
            MasterData::LoadStagesFromText(text, "stages.json");
            if (MasterData::TotalStageCount() < 1 ||
                MasterData::SalesGoalOfStage().size() != static_cast<std::size_t>(MasterData::TotalStageCount()))
                std::abort();
            for (const auto& goal : MasterData::SalesGoalOfStage())
                for (const auto& [item, count] : goal)
                    if (item != 0 || count < 1) std::abort();
        }
    } catch (const game::MasterDataError&) {
    }
    return 0;
}
