/*
 * Turns two JSON texts into the stage and player grade tables that the getters hand out by
 * reference from the game context. A loader reads its resource, splits the text into row objects,
 * checks the numbers it takes through a temporary Cell, sorts the kept rows by their key and only
 * then writes the tables. Since each check comes before the first write, text that is refused
 * leaves that table as it was. A later load changes the contents behind references handed out
 * earlier.
 */
#include "game/core/MasterData.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/storage/Resources.h"
#include "game/core/GameContext.h"
#include "game/core/MasterDataRows.h"

namespace game {

namespace {

MasterDataTables& T() {
    return GameContext::Get().Master();
}

// Far more rows than any game has, well inside what a stage start can build.
constexpr std::size_t MaxRows = 1000;

// The rows of a `{"payload": [...]}` wrapper; a row's missing keys read as 0, unknown ones are ignored.
std::vector<nlohmann::json> Rows(const std::string& text, const std::string& origin) {
    // With exceptions off, malformed text gives a discarded value instead of a parser exception,
    // so callers only have to deal with MasterDataError.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) throw MasterDataError(origin + " is not valid JSON");
    if (!j.is_object()) throw MasterDataError(origin + " is not a JSON object with a \"payload\" list");
    auto payload = j.find("payload");
    if (payload == j.end() || !payload->is_array()) throw MasterDataError(origin + " has no \"payload\" list of rows");
    // Checked before any row is copied; it also keeps the later cast of the stage count to int in
    // range.
    if (payload->size() > MaxRows)
        throw MasterDataError(
            fmt::format("{}: payload: {} rows, more than the {} a table may have", origin, payload->size(), MaxRows));
    std::vector<nlohmann::json> rows;
    for (std::size_t i = 0; i < payload->size(); ++i) {
        const auto& row = (*payload)[i];
        if (!row.is_object()) throw MasterDataError(fmt::format("{}: payload[{}]: not an object", origin, i));
        rows.push_back(row);
    }
    return rows;
}

// One number of a row, named by its path ("payload[2].maxStocks") when it is not what the table needs.
class Cell {
public:
    // Keeps a pointer into the row and a reference to the origin, so a Cell must not outlive
    // either; the loaders use it within one expression.
    Cell(const nlohmann::json& row, const char* key, std::size_t rowIndex, const std::string& origin)
        : _key(key), _row(rowIndex), _origin(origin) {
        auto it = row.find(key);
        // A missing key and an explicit null both leave the value unset: Int then gives 0, while
        // Number fails.
        if (it != row.end() && !it->is_null()) _value = &*it;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw MasterDataError(fmt::format("{}: payload[{}].{}: {}", _origin, _row, _key, what));
    }
    // A whole number that fits 32 bits (missing reads as 0).
    int Int() const {
        if (!_value) return 0;
        if (!_value->is_number()) Fail("not a number");
        // JSON numbers written with a fraction or exponent arrive as floats, so 3.0 and 3e0 are
        // accepted as 3 and 3.5 is refused. The range test must precede the cast, because
        // converting an out-of-range double to int is undefined.
        if (_value->is_number_float()) {
            const double d = _value->get<double>();
            if (!std::isfinite(d)) Fail("not a finite number");
            if (d != std::floor(d)) Fail(_value->dump() + " is not a whole number");
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) Fail(OutOfRange());
            return static_cast<int>(d);
        }
        // The parser stores non-negative integers as unsigned. They are compared in that type
        // because 18446744073709551615 read as a signed 64-bit value would turn into -1 and pass
        // the range test below.
        if (_value->is_number_unsigned()) {
            if (_value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                Fail(OutOfRange());
            return static_cast<int>(_value->get<std::uint64_t>());
        }
        const auto i = _value->get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) Fail(OutOfRange());
        return static_cast<int>(i);
    }
    // A missing value becomes 0 before the bounds are applied, so with a low bound of 1 a row
    // without the key fails with "0 is not within 1 to 1000".
    int Int(int low, int high) const {
        const int v = Int();
        if (v < low || v > high) Fail(fmt::format("{} is not within {} to {}", v, low, high));
        return v;
    }
    // Unlike Int, a missing value is an error here, not 0. The bounds widen to double for the
    // comparison: 0.01f is slightly below 0.01, so a row holding exactly 0.01 passes.
    float Number(float low, float high) const {
        if (!_value) Fail(fmt::format("missing (it must be within {:g} to {:g})", low, high));
        if (!_value->is_number()) Fail("not a number");
        const double d = _value->get<double>();
        if (!std::isfinite(d)) Fail("not a finite number");
        if (d < low || d > high) Fail(fmt::format("{} is not within {:g} to {:g}", _value->dump(), low, high));
        return static_cast<float>(d);
    }

private:
    // Needs a value to print, so it may only be called after the missing case has been handled.
    std::string OutOfRange() const { return _value->dump() + " does not fit a 32-bit whole number"; }
    const char* _key;
    std::size_t _row;
    const std::string& _origin;
    const nlohmann::json* _value = nullptr;
};

// What a grade row may hold: a speed the player can be steered at, and capacities the stack can show.
constexpr float MaxSpeed = 100.0f;      // metres per second
// Bounds both maxStocks and maxStackHeight of a grade row.
constexpr int MaxCarried = 1000;        // items carried at once
constexpr int MaxGoal = 1'000'000'000;  // money units of a stage goal

std::string OriginOf(const engine::TextResource& r) {
    return r.file.string();
}

// Converts a failed load into a MasterDataError carrying the resource path and the loader's
// reason, so callers can use the returned text without testing ok.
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

// Stages are written before grades are read, so if the grades fail, the new stage tables stay in
// place beside the old grade tables.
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
    // Remembers the first row of each stageNumber. A failed emplace does not overwrite, so a third
    // duplicate is still reported against the first row.
    std::map<int, std::size_t> rowOfNumber;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Both numbers are checked before the row can be skipped, so a goal above MaxGoal is an
        // error even in a row whose stageNumber is 0. Negative goals are let through and end up as
        // empty goals below.
        Stage s{Cell(rows[i], "stageNumber", i, origin).Int(),
                Cell(rows[i], "goalMoneyNumber", i, origin).Int(std::numeric_limits<int>::min(), MaxGoal)};
        if (s.stageNumber <= 0) continue;
        // Rows of one number keep their order in the file; that is more likely a slip than a design.
        if (auto [it, added] = rowOfNumber.emplace(s.stageNumber, i); !added)
            engine::Log::Warning(
                "{}: payload[{}].stageNumber: {} is the stageNumber of payload[{}] too; the two "
                "stages keep their order in the file",
                origin, i, s.stageNumber, it->second);
        stages.push_back(s);
    }
    // Nothing downstream can run without a stage, so an empty table is as fatal as a missing one.
    if (stages.empty()) throw MasterDataError(origin + " holds no stage row with a stageNumber above 0");
    // Only the order of the numbers counts, not their values: stages 2, 5 and 9 land at indexes 0,
    // 1 and 2. The stable sort is what keeps duplicates in file order.
    std::stable_sort(stages.begin(), stages.end(),
                     [](const Stage& a, const Stage& b) { return a.stageNumber < b.stageNumber; });

    std::vector<Goal> goals;
    for (const Stage& s : stages) {
        // Starts as one pair, item index 0 with the money to deliver, and drops trailing pairs
        // that require less than 1. A goal of 500 gives {(0, 500)}; a goal of 0 or -5 gives an
        // empty list, which still takes its place so that the indexes match the stages.
        Goal goal{{0, s.goalMoneyNumber}};
        while (!goal.empty() && goal.back().second < 1) goal.pop_back();
        goals.push_back(std::move(goal));
    }
    // Written together once nothing can be refused any more, so the count equals the length of the
    // goal list.
    T().totalStageCount = static_cast<int>(stages.size());
    T().salesGoalOfStage = std::move(goals);
}

void MasterData::LoadPlayerGradesFromText(const std::string& text, const std::string& origin) {
    JsonWrapper<std::vector<PlayerGrade>> wrapper;
    std::vector<PlayerGrade>& grades = wrapper.payload;
    auto rows = Rows(text, origin);
    std::map<int, std::size_t> rowOfGrade;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PlayerGrade g;
        g.grade = Cell(rows[i], "grade", i, origin).Int();
        // Rows at grade 0 or below are not part of the table; only their numbers must be numbers.
        if (g.grade <= 0) {
            // Called only for the error they may throw: a missing value passes as 0, a text value
            // fails. The speed of such a row is not looked at.
            Cell(rows[i], "maxStocks", i, origin).Int();
            Cell(rows[i], "maxStackHeight", i, origin).Int();
            continue;
        }
        if (auto [it, added] = rowOfGrade.emplace(g.grade, i); !added)
            engine::Log::Warning(
                "{}: payload[{}].grade: {} is the grade of payload[{}] too; the two rows keep "
                "their order in the file",
                origin, i, g.grade, it->second);
        // From here a missing key is fatal, since no lower bound admits 0.
        g.speed = Cell(rows[i], "speed", i, origin).Number(0.01f, MaxSpeed);
        g.maxStocks = Cell(rows[i], "maxStocks", i, origin).Int(1, MaxCarried);
        g.maxStackHeight = Cell(rows[i], "maxStackHeight", i, origin).Int(1, MaxCarried);
        grades.push_back(g);
    }
    if (grades.empty()) throw MasterDataError(origin + " holds no player grade row with a grade above 0");
    std::stable_sort(grades.begin(), grades.end(),
                     [](const PlayerGrade& a, const PlayerGrade& b) { return a.grade < b.grade; });

    MasterDataTables& t = T();
    // The three lists run in parallel: one index means the same grade row in each, with the lowest
    // grade at 0. Refilling them in one go keeps their lengths equal.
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
