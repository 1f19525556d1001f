/*
 * Holds the player's progress and moves it to and from the player preferences. The scene's counts
 * live in the game context and tell FillLackedElements how long the lists must be. Loading begins
 * with a fresh game, lays a stored record of the same scheme over it, clamps unusable numbers and
 * then fills the gaps; if reading fails, a new game starts. Save keeps a copy of what it last
 * wrote and skips writes that would change nothing.
 */
#include "game/store/PermanentStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"
#include "game/store/PlayerPrefsRepository.h"
#include "game/store/RecordJson.h"

namespace game {

namespace {
// The counts are not among the fields ToJson writes, so they have to be set again in each run.
PermanentStoreCounts& Counts() {
    return GameContext::Get().ProgressCounts();
}

// With a count of 5, a list of 3 gains two copies of the filler and a list of 7 is left alone.
template <typename T>
void GrowTo(std::vector<T>& list, int count, const T& filler) {
    while (static_cast<int>(list.size()) < count) list.push_back(filler);
}

// Counts in the record (items, money, grades, contributions) stay far below this, so sums and differences of
// them can never overflow; nothing the game does comes anywhere near it.
constexpr int MaxStoredCount = 1'000'000'000;

// Brings stored values the game cannot use into range, remembering the first for the one warning.
class Clamp {
public:
    // Both bounds are inclusive: for 0 to 4, a stored 7 becomes 4 and -2 becomes 0. Each
    // correction is counted, but only the first is described.
    void Value(int& v, int low, int high, const std::string& path) {
        if (v >= low && v <= high) return;
        const int was = v;
        v = std::clamp(v, low, high);
        if (_count++ == 0) _first = fmt::format("{} was {}, now {}", path, was, v);
    }
    void Count(int& v, const std::string& path) { Value(v, 0, MaxStoredCount, path); }
    void Counts(std::vector<int>& list, const std::string& path) {
        for (std::size_t i = 0; i < list.size(); ++i) Count(list[i], fmt::format("{}[{}]", path, i));
    }
    // An absent stock is not a correction; it stays absent.
    void Stock(std::optional<PlayerStock>& stock, const std::string& path) {
        if (!stock) return;
        Count(stock->money, path + ".money");
        Counts(stock->fieldItems, path + ".fieldItems");
    }
    // Taking the base class lets areas and the factory shop share these limits.
    void Contributable(BaseContributableState& c, const std::string& path) {
        Count(c.maxGrade, path + ".maxGrade");
        Count(c.grade, path + ".grade");
        Counts(c.contributions, path + ".contributions");
    }
    int Corrected() const { return _count; }
    const std::string& First() const { return _first; }

private:
    int _count = 0;
    std::string _first;
};
}  // namespace

// This setter and the four below only note a number. The lists grow at the next
// FillLackedElements, which Initialize and InitializeStage both reach.
void PermanentStore::SetOpenConditionCount(int openConditionCount) {
    Counts().openConditionCount = openConditionCount;
}
void PermanentStore::DoneCount(int onceOnlyCount) {
    Counts().onceOnlyCount = onceOnlyCount;
}
void PermanentStore::SetItemTypesCount(int itemTypesCount) {
    Counts().itemsTypesCount = itemTypesCount;
}
void PermanentStore::SetFieldItemTypesCount(int FieldItemTypesCount) {
    Counts().FieldItemTypesCount = FieldItemTypesCount;
}
void PermanentStore::SetMaxAssistantsCount(int maxAssistantsCount) {
    Counts().maxAssistantsCount = maxAssistantsCount;
}

// The lists sized by the scene's counts are not filled here; both callers run the two player
// resets next, which bring them to length.
PlayerState PermanentStore::NewPlayer() {
    PlayerState p;
    p.grade = 0;
    p.stock = PlayerStock{};
    p.maxTotalStock = 0;
    p.soldDonuts.clear();
    return p;
}

Stock PermanentStore::NewAreaStock() {
    Stock s;
    s.sources.assign(MasterData::MaxSourceTypesCountOfOpenConditions, 0);
    return s;
}

// Only ever creates what is missing and appends; existing entries and longer lists stay as they are.
void PermanentStore::FillLackedElements() {
    const PermanentStoreCounts& counts = Counts();
    // An optional must hold a value before it is dereferenced, so the stock is created before its
    // list grows. The tutorial flags and the assistants below follow the same order.
    if (!player.stock) player.stock = PlayerStock{};
    GrowTo(player.stock->fieldItems, counts.FieldItemTypesCount, 0);
    GrowTo(player.soldItems, counts.itemsTypesCount, 0);
    if (!stageTutorialClearFlags) stageTutorialClearFlags.emplace();
    GrowTo(*stageTutorialClearFlags, MasterData::TotalStageCount(), false);

    OpenConditionState area;
    area.maxGrade = 0;
    area.grade = 1;
    area.isActive = true;
    area.stock = NewAreaStock();
    GrowTo(openConditions, counts.openConditionCount, area);

    OnceOnlyState onceOnly;
    onceOnly.isActive = true;
    GrowTo(onceOnlys, counts.onceOnlyCount, onceOnly);

    if (!assistants) assistants.emplace();
    AssistantState assistant;
    assistant.stock = PlayerStock{};
    assistant.maxTotalStock = 0;
    assistant.grade = 1;
    GrowTo(*assistants, counts.maxAssistantsCount, assistant);
}

void PermanentStore::Initialize() {
    // "Existing" areas are those the record had before this fresh game began; the ones the repair below
    // appends for the scene already hold the defaults a first launch stores.
    const std::size_t existingAreas = openConditions.size();
    schemeVersion = SCHEME_VERSION;
    stageIndex = INITIAL_STAGE_INDEX;
    player = NewPlayer();
    ResetPlayerStock();
    ResetPlayerSoldItems();
    // The size was taken before the resets above, whose fill may lengthen the list. With two areas
    // before and a scene count of three, the first two end with maxGrade 1 and the appended third
    // with 0.
    for (std::size_t i = 0; i < existingAreas; ++i) {
        OpenConditionState& area = openConditions[i];
        // Grade 0 lasts only until InitializeStage, called at the end, sets it to 1.
        area.grade = 0;
        area.maxGrade = 1;
        area.contributions.clear();
        area.isActive = true;
        area.stock = NewAreaStock();
    }
    for (auto& onceOnly : onceOnlys) onceOnly.isActive = true;
    customerMove = CustomerMoveState{};
    factoryShop = FactoryShopState{};
    // A negative count cast to an unsigned size would ask for an enormous vector, hence the lower
    // bound of 0.
    stageTutorialClearFlags =
        std::vector<bool>(static_cast<std::size_t>(std::max(0, MasterData::TotalStageCount())), false);
    InitializeStage();
}

// Resets what belongs to a single stage. The stage index, assistants, tutorial flags and
// customerMove are not reset, so they carry over.
void PermanentStore::InitializeStage() {
    stageIsInitialized = true;
    FillLackedElements();
    player = NewPlayer();
    ResetPlayerStock();
    ResetPlayerSoldItems();
    for (auto& area : openConditions) {
        area.grade = 1;
        area.contributions.clear();
        area.stock = NewAreaStock();
    }
    for (auto& onceOnly : onceOnlys) onceOnly.isActive = true;
    factoryShop.contributions.clear();
    factoryShop.grade = 0;
}

// The new stock needs its fieldItems brought back to full length, which the fill does; it also
// extends any other list that is too short.
void PermanentStore::ResetPlayerStock() {
    player.stock = PlayerStock{};
    FillLackedElements();
}

void PermanentStore::ResetPlayerSoldItems() {
    player.soldItems.clear();
    FillLackedElements();
}

void PermanentStore::LoadFromPlayerPrefs() {
    // Defaults come first, so a missing record leaves a playable new game and one of another
    // scheme adds only its stage index.
    Initialize();
    try {
        auto stored = PlayerPrefsRepository::Load<PermanentStore>(PlayerPrefsKey);
        // The index taken next is held within the stages: with 10 of them a stored 15 becomes 9,
        // and with none the outer max gives 0 instead of -1.
        if (!stored) return;
        // The stage survives any schema: a player never falls back to the first stage by an update.
        stageIndex = std::max(std::min(stored->stageIndex, MasterData::TotalStageCount() - 1), 0);
        // An absent version equals no scheme, so such a record is treated like an outdated one.
        if (stored->schemeVersion == std::optional<std::string>(SCHEME_VERSION)) {
            stageIsInitialized = stored->stageIsInitialized;
            player = std::move(stored->player);
            openConditions = std::move(stored->openConditions);
            onceOnlys = std::move(stored->onceOnlys);
            factoryShop = std::move(stored->factoryShop);
            assistants = std::move(stored->assistants);
            stageTutorialClearFlags = std::move(stored->stageTutorialClearFlags);
            customerMove = std::move(stored->customerMove);
            ClampStoredValues();
        }
        // The stored lists have replaced those Initialize sized and may be shorter than the scene
        // now needs.
        FillLackedElements();
    } catch (const std::exception& e) {
        // Before anything can overwrite it: the next periodic save would replace the only copy.
        const std::string kept = PlayerPrefsRepository::KeepAside(PlayerPrefsKey, "progress");
        engine::Log::Warning("The saved progress could not be read ({}); {}; starting a new game", e.what(), kept);
        Initialize();
        FillLackedElements();
    }
}

// Values that fit their fields but that the game cannot use: a negative count, a grade beyond the grade
// table, a count so large that adding to it would overflow.
void PermanentStore::ClampStoredValues() {
    Clamp clamp;
    const int grades = static_cast<int>(MasterData::PlayerMaxStackHeightOfGrade().size());
    // The highest grade is the table's last index: 5 entries allow 0 to 4. An empty table gives no
    // such bound, so the general limit applies.
    const int topGrade = grades > 0 ? grades - 1 : MaxStoredCount;
    clamp.Stock(player.stock, "player.stock");
    clamp.Count(player.maxTotalStock, "player.maxTotalStock");
    clamp.Value(player.grade, 0, topGrade, "player.grade");
    clamp.Counts(player.soldItems, "player.soldItems");
    for (std::size_t i = 0; i < openConditions.size(); ++i) {
        const std::string path = fmt::format("openConditions[{}]", i);
        OpenConditionState& area = openConditions[i];
        // Area grades get only the general limit; topGrade comes from the player's table and is
        // applied to the player and the assistants.
        clamp.Contributable(area, path);
        clamp.Counts(area.stock.sources, path + ".stock.sources");
        clamp.Count(area.stock.processing, path + ".stock.processing");
        clamp.Count(area.stock.distributions, path + ".stock.distributions");
    }
    clamp.Contributable(factoryShop, "factoryShop");
    if (assistants) {
        for (std::size_t i = 0; i < assistants->size(); ++i) {
            const std::string path = fmt::format("assistants[{}]", i);
            AssistantState& assistant = (*assistants)[i];
            clamp.Stock(assistant.stock, path + ".stock");
            clamp.Count(assistant.maxTotalStock, path + ".maxTotalStock");
            clamp.Value(assistant.grade, 0, topGrade, path + ".grade");
        }
    }
    // One warning covers the whole load, however many values were changed.
    if (clamp.Corrected() > 0)
        engine::Log::Warning("The saved progress held {} value{} the game cannot use ({}); brought into range",
                             clamp.Corrected(), clamp.Corrected() == 1 ? "" : "s", clamp.First());
}

void PermanentStore::Save() {
    // All three must hold to skip the write: a copy exists, the preferences are of the same
    // generation and the record equals the copy. A changed generation forces a write even for
    // equal progress.
    if (_written.record && _written.prefsGeneration == engine::PlayerPrefs::Generation() && *_written.record == *this)
        return;
    PlayerPrefsRepository::Set(PlayerPrefsKey, *this, false);
    // The copy is updated only after Set returns, so if Set throws, the next Save does not take
    // the new progress for written.
    if (!_written.record) _written.record = std::make_unique<PermanentStore>();
    *_written.record = *this;
    // Read after the write, so that a generation moved by Set itself does not make the next Save
    // write again.
    _written.prefsGeneration = engine::PlayerPrefs::Generation();
}

void PermanentStore::Clear() {
    PlayerPrefsRepository::Delete(PlayerPrefsKey);
    // Without the copy the next Save writes even if the progress equals what was stored before the
    // deletion.
    _written.record.reset();
    Initialize();
}

// ordered_json keeps insertion order, so the order of these calls is the order of the stored
// fields.
void PermanentStore::ToJson(nlohmann::ordered_json& out) const {
    record::WriteValue(out, "schemeVersion", schemeVersion);
    out["stageIndex"] = stageIndex;
    out["stageIsInitialized"] = stageIsInitialized;
    record::WriteValue(out, "stageTutorialClearFlags", stageTutorialClearFlags);
    record::Write(out, "player", player);
    record::WriteList(out, "openConditions", openConditions);
    record::WriteList(out, "onceOnlys", onceOnlys);
    record::Write(out, "factoryShop", factoryShop);
    record::WriteList(out, "assistants", assistants);
    record::Write(out, "customerMove", customerMove);
}

// The keys must match those in ToJson. Ranges are not checked here; LoadFromPlayerPrefs clamps the
// values once the scheme has matched.
void PermanentStore::FromJson(const nlohmann::json& in) {
    record::ReadValue(in, "schemeVersion", schemeVersion);
    ReadField(in, "stageIndex", stageIndex);
    ReadField(in, "stageIsInitialized", stageIsInitialized);
    record::ReadValue(in, "stageTutorialClearFlags", stageTutorialClearFlags);
    record::Read(in, "player", player);
    record::ReadList(in, "openConditions", openConditions);
    record::ReadList(in, "onceOnlys", onceOnlys);
    record::Read(in, "factoryShop", factoryShop);
    record::ReadList(in, "assistants", assistants);
    record::Read(in, "customerMove", customerMove);
}

}  // namespace game
