// The static tables of the game (stage goals, player grades), read from two JSON resources at every stage start;
// the tables live in the game context.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"

namespace game {

// A master-data resource is missing or is not the table it should be; the stage cannot start.
class MasterDataError : public engine::FatalError {
public:
    using engine::FatalError::FatalError;
};

class MasterData {
public:
    static constexpr const char* StagesResource = "TextAssets/Master/stages";
    static constexpr const char* PlayerGradesResource = "TextAssets/Master/playerGrades";
    static constexpr int MaxSourceTypesCountOfOpenConditions = 1;

    using Goal = std::vector<std::pair<int, int>>;  // (item index, required count)

    static int TotalStageCount();
    static const std::vector<Goal>& SalesGoalOfStage();
    static const std::vector<float>& PlayerSpeedOfGrade();
    static const std::vector<int>& PlayerMaxStocksOfGrade();
    static const std::vector<int>& PlayerMaxStackHeightOfGrade();

    // Both tables from the resources; MasterDataError names the resource and what was wrong with it.
    static void Load();
    static void LoadStages();
    static void LoadPlayerGrades();
    // The same from text; `origin` names the text in errors.
    static void LoadStagesFromText(const std::string& text, const std::string& origin);
    static void LoadPlayerGradesFromText(const std::string& text, const std::string& origin);
};

// The loaded tables; one set per game context (empty before the first load).
struct MasterDataTables {
    int totalStageCount = 0;
    std::vector<MasterData::Goal> salesGoalOfStage;
    std::vector<float> speed;
    std::vector<int> maxStocks;
    std::vector<int> maxStackHeight;
};

}  // namespace game
