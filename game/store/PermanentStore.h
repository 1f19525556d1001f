// The progress record: stage, tutorials, player, areas, once-only events, assistants and customer flags.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/GameContext.h"
#include "game/store/AssistantState.h"
#include "game/store/CustomerMoveState.h"
#include "game/store/FactoryShopState.h"
#include "game/store/OnceOnlyState.h"
#include "game/store/OpenConditionState.h"
#include "game/store/PlayerState.h"

namespace game {

class PermanentStore {
public:
    static constexpr const char* SCHEME_VERSION = "0.2";
    static constexpr const char* PlayerPrefsKey = "PermanentStore";
    static constexpr int INITIAL_STAGE_INDEX = 0;

    // --- Stored fields, in stored order
    std::optional<std::string> schemeVersion;
    int stageIndex = 0;                                        // 0-based position in the stage table
    bool stageIsInitialized = false;                           // the per-stage parts belong to stageIndex
    std::optional<std::vector<bool>> stageTutorialClearFlags;  // one per stage
    PlayerState player;
    std::vector<OpenConditionState> openConditions;  // by the area's OpenConditionIndex
    std::vector<OnceOnlyState> onceOnlys;            // by the once-only object's index
    FactoryShopState factoryShop;
    std::optional<std::vector<AssistantState>> assistants;  // by AssistantIndex
    CustomerMoveState customerMove;

    // The game context's record.
    static PermanentStore& Instance() { return GameContext::Get().Progress(); }

    // --- What the scene holds; set before LoadFromPlayerPrefs (kept in the game context)
    static void SetOpenConditionCount(int openConditionCount);
    static void DoneCount(int onceOnlyCount);
    static void SetItemTypesCount(int itemTypesCount);
    static void SetFieldItemTypesCount(int FieldItemTypesCount);
    static void SetMaxAssistantsCount(int maxAssistantsCount);

    void LoadFromPlayerPrefs();
    void InitializeStage();
    void ResetPlayerStock();
    // Without a flush: once a second is too often to force the store to sync.
    void Save();
    void Clear();

    void ToJson(nlohmann::ordered_json& out) const;
    void FromJson(const nlohmann::json& in);

    // The stored fields.
    bool operator==(const PermanentStore&) const = default;

private:
    // What the last Save wrote: a record saved unchanged (most game seconds) is neither built as JSON nor
    // written again. Not part of the record: a copy starts without it, and records compare without it.
    struct Written {
        std::unique_ptr<PermanentStore> record;
        std::uint64_t prefsGeneration = 0;  // PlayerPrefs::Generation() when it was written
        Written() = default;
        Written(const Written&) {}
        Written& operator=(const Written&) {
            record.reset();
            return *this;
        }
        bool operator==(const Written&) const { return true; }
    };

    void Initialize();
    void ResetPlayerSoldItems();
    void FillLackedElements();
    void ClampStoredValues();
    static PlayerState NewPlayer();
    static Stock NewAreaStock();

    Written _written;
};

// The counts of what the scene holds, which the record's lists grow to; one set per game context.
struct PermanentStoreCounts {
    int openConditionCount = 0;
    int onceOnlyCount = 0;
    int itemsTypesCount = 0;
    int FieldItemTypesCount = 0;
    int maxAssistantsCount = 0;
};

}  // namespace game
