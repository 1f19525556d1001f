#include "game/core/MasterData.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/storage/Resources.h"
#include "game/core/JsonNumber.h"
#include "game/core/GameContext.h"
#include "game/core/MasterDataRows.h"

namespace game {

namespace {

MasterDataTables& T() { return GameContext::Get().Master(); }

// The rows of a `{"payload": [...]}` wrapper; a row's missing keys read as 0, unknown ones are ignored.
std::vector<nlohmann::json> Rows(const std::string& text, const std::string& origin) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) throw MasterDataError(origin + " is not valid JSON");
    if (!j.is_object()) throw MasterDataError(origin + " is not a JSON object with a \"payload\" list");
    auto payload = j.find("payload");
    if (payload == j.end() || !payload->is_array()) throw MasterDataError(origin + " has no \"payload\" list of rows");
    std::vector<nlohmann::json> rows;
    for (std::size_t i = 0; i < payload->size(); ++i) {
        const auto& row = (*payload)[i];
        if (!row.is_object()) throw MasterDataError(origin + ": row " + std::to_string(i) + " is not an object");
        rows.push_back(row);
    }
    return rows;
}

template <typename V>
V Field(const nlohmann::json& row, const char* key, std::size_t rowIndex, const std::string& origin) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return V{};
    if (!it->is_number())
        throw MasterDataError(origin + ": row " + std::to_string(rowIndex) + " has a \"" + key +
                              "\" that is not a number");
    if (!JsonNumberFits<V>(*it))
        throw MasterDataError(origin + ": row " + std::to_string(rowIndex) + " has a \"" + key +
                              "\" out of range");
    return it->get<V>();
}

std::string OriginOf(const engine::TextResource& r) {
    return r.file.string();
}

engine::TextResource Read(const char* resourcePath) {
    engine::TextResource r = engine::Resources::LoadText(resourcePath);
    if (!r.ok) throw MasterDataError("master data " + std::string(resourcePath) + ": " + r.error);
    return r;
}

}  // namespace

int MasterData::TotalStageCount() {
    return T().totalStageCount;
}
const std::vector<MasterData::Goal>& MasterData::SalesGoalOfStage() {
    return T().salesGoalOfStage;
}
const std::vector<float>& MasterData::PlayerSpeedOfGrade() {
    return T().speed;
}
const std::vector<int>& MasterData::PlayerMaxStocksOfGrade() {
    return T().maxStocks;
}
const std::vector<int>& MasterData::PlayerMaxStackHeightOfGrade() {
    return T().maxStackHeight;
}

void MasterData::Load() {
    LoadStages();
    LoadPlayerGrades();
}

void MasterData::LoadStages() {
    auto r = Read(StagesResource);
    LoadStagesFromText(r.text, OriginOf(r));
}

void MasterData::LoadPlayerGrades() {
    auto r = Read(PlayerGradesResource);
    LoadPlayerGradesFromText(r.text, OriginOf(r));
}

void MasterData::LoadStagesFromText(const std::string& text, const std::string& origin) {
    JsonWrapper<std::vector<Stage>> wrapper;
    std::vector<Stage>& stages = wrapper.payload;
    auto rows = Rows(text, origin);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Stage s{Field<int>(rows[i], "stageNumber", i, origin), Field<int>(rows[i], "goalMoneyNumber", i, origin)};
        if (s.stageNumber > 0) stages.push_back(s);
    }
    // Nothing downstream can run without a stage, so an empty table is as fatal as a missing one.
    if (stages.empty()) throw MasterDataError(origin + " holds no stage row with a stageNumber above 0");
    std::stable_sort(stages.begin(), stages.end(),
                     [](const Stage& a, const Stage& b) { return a.stageNumber < b.stageNumber; });

    std::vector<Goal> goals;
    for (const Stage& s : stages) {
        Goal goal{{0, s.goalMoneyNumber}};
        while (!goal.empty() && goal.back().second < 1) goal.pop_back();
        goals.push_back(std::move(goal));
    }
    T().totalStageCount = static_cast<int>(stages.size());
    T().salesGoalOfStage = std::move(goals);
}

void MasterData::LoadPlayerGradesFromText(const std::string& text, const std::string& origin) {
    JsonWrapper<std::vector<PlayerGrade>> wrapper;
    std::vector<PlayerGrade>& grades = wrapper.payload;
    auto rows = Rows(text, origin);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PlayerGrade g{Field<int>(rows[i], "grade", i, origin), Field<float>(rows[i], "speed", i, origin),
                      Field<int>(rows[i], "maxStocks", i, origin), Field<int>(rows[i], "maxStackHeight", i, origin)};
        if (g.grade > 0) grades.push_back(g);
    }
    if (grades.empty()) throw MasterDataError(origin + " holds no player grade row with a grade above 0");
    std::stable_sort(grades.begin(), grades.end(),
                     [](const PlayerGrade& a, const PlayerGrade& b) { return a.grade < b.grade; });

    MasterDataTables& t = T();
    t.speed.clear();
    t.maxStocks.clear();
    t.maxStackHeight.clear();
    for (const PlayerGrade& g : grades) {
        t.speed.push_back(g.speed);
        t.maxStocks.push_back(g.maxStocks);
        t.maxStackHeight.push_back(g.maxStackHeight);
    }
}

}  // namespace game
