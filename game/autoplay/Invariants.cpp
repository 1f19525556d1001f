/*
 * Turns the rules for carried stock and stored records into checks that stop at the first breach.
 * ShopInvariants::Check starts with the live player, then hands over to RecordWatch, which fetches
 * both stored texts and sends a changed one through CheckStored. There the text is loaded, written
 * out again and compared, then compared once more with what LoadFromPlayerPrefs makes of it.
 * CheckStock serves both the live backpack and the stored record. Between calls, RecordWatch keeps
 * the last seen texts and a count.
 */
#include "game/autoplay/Invariants.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/ItemTypeExtension.h"
#include "game/player/Player.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"
#include "game/store/PlayerPrefsRepository.h"

namespace game::autoplay {

namespace {

// Negatives are looked for before the sum is taken, since one could hide an overload: with
// capacity 5, counts of 7 and -2 add up to 5 and would pass. A missing stock passes.
std::string CheckStock(const char* whose, const std::optional<PlayerStock>& stock, int capacity) {
    if (!stock) return "";
    if (stock->money < 0) return fmt::format("{} carries {} money", whose, stock->money);
    for (std::size_t i = 0; i < stock->fieldItems.size(); ++i)
        if (stock->fieldItems[i] < 0)
            return fmt::format("{} carries {} of field item {}", whose, stock->fieldItems[i], i);
    const int total = std::accumulate(stock->fieldItems.begin(), stock->fieldItems.end(), 0);
    if (total > capacity)
        return fmt::format("{} carries {} field items, more than its capacity {}", whose, total, capacity);
    return "";
}

// Handed to CheckStored as its extra rule, so it runs on a record that has already loaded and
// written back to the same text.
std::string CheckRecord(const PermanentStore& r) {
    if (std::string why = CheckStock("the stored player", r.player.stock, r.player.maxTotalStock); !why.empty())
        return why;
    if (r.assistants)
        for (std::size_t i = 0; i < r.assistants->size(); ++i) {
            const AssistantState& a = (*r.assistants)[i];
            const std::string whose = fmt::format("the stored assistant {}", i);
            if (std::string why = CheckStock(whose.c_str(), a.stock, a.maxTotalStock); !why.empty()) return why;
        }
    for (std::size_t i = 0; i < r.openConditions.size(); ++i)
        for (int paid : r.openConditions[i].contributions)
            if (paid < 0) return fmt::format("the stored area {} has {} paid towards it", i, paid);
    return "";
}

}  // namespace

std::string CheckBackpack(const Player& player) {
    const PlayerState& state = player.State();
    if (std::string why = CheckStock("the player", state.stock, state.maxTotalStock); !why.empty()) return why;
    std::vector<int> objects;
    for (const Player::BackpackEntry& entry : player.Backpack()) {
        if (!ItemTypeExtension::IsFieldItem(entry.itemType))
            return fmt::format("the backpack holds an object of kind {}, which is no field item",
                               static_cast<int>(entry.itemType));
        const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(entry.itemType));
        // Grows on demand, so the list ends at the highest index carried: two objects of index 2
        // give 0, 0, 2. The kind is tested first because the index is used unsigned.
        if (index >= objects.size()) objects.resize(index + 1, 0);
        ++objects[index];
    }
    const std::vector<int> none;
    const std::vector<int>& counts = state.stock ? state.stock->fieldItems : none;
    // The lists may differ in length, and a missing slot counts as zero: stock 1, 0 agrees with
    // objects 1.
    for (std::size_t i = 0; i < std::max(objects.size(), counts.size()); ++i) {
        const int stocked = i < counts.size() ? counts[i] : 0;
        const int carried = i < objects.size() ? objects[i] : 0;
        if (stocked != carried)
            return fmt::format("the stock counts {} of field item {} but the backpack holds {}", stocked, i, carried);
    }
    return "";
}

namespace {

// Loads, reads back to the same text, and comes back as stored from what a restart does with it (clamped, filled
// up to what the shop holds), or the game would not go on where it was left.
template <typename Record>
std::string CheckStored(const char* key, const char* what, const std::string& text,
                        const std::function<std::string(const Record&)>& more) {
    std::optional<Record> stored;
    try {
        stored = PlayerPrefsRepository::Load<Record>(key);
    } catch (const std::exception& e) {
        return fmt::format("the stored {} does not load: {}", what, e.what());
    }
    if (!stored) return text.empty() ? "" : fmt::format("the stored {} is there but reads as none", what);
    nlohmann::ordered_json again = nlohmann::ordered_json::object();
    stored->ToJson(again);
    // The comparison is of text, so the order of keys and the spelling of numbers count too;
    // ordered_json keeps the order in which ToJson writes them.
    if (again.dump() != text) return fmt::format("the stored {} reads back to another text than was stored", what);
    if (more)
        if (std::string why = more(*stored); !why.empty()) return why;
    Record restarted;
    restarted.LoadFromPlayerPrefs();
    nlohmann::ordered_json loaded = nlohmann::ordered_json::object();
    restarted.ToJson(loaded);
    if (loaded.dump() == text) return "";
    // Only a mismatch gets here, to find a field to name. The parse cannot fail, as the text
    // equals a dump made above.
    const nlohmann::ordered_json original = nlohmann::ordered_json::parse(text);
    for (const auto& [field, value] : loaded.items())
        if (!original.contains(field) || original[field] != value) {
            std::string now = value.dump();
            if (now.size() > 200) now = now.substr(0, 200) + "...";
            return fmt::format("a restart would not load the stored {} as stored: \"{}\" becomes {}", what, field, now);
        }
    // No loaded field differs, so a stored field was dropped, or only order or number spelling
    // changed.
    return fmt::format("a restart would not load the stored {} as stored", what);
}

}  // namespace

std::string RecordWatch::Check() {
    std::string progress = engine::PlayerPrefs::GetString(PermanentStore::PlayerPrefsKey);
    std::string settings = engine::PlayerPrefs::GetString(ConfigStore::PlayerPrefsKey);
    std::string why;
    if (progress != _progress) {
        // Remembered before the check, so a bad text is reported once and not again until it
        // changes.
        _progress = std::move(progress);
        ++_checked;
        why = CheckStored<PermanentStore>(PermanentStore::PlayerPrefsKey, "progress record", _progress, CheckRecord);
    }
    // Skipped when the progress record failed; _settings then keeps its old text, and the change
    // is picked up by the next call.
    if (why.empty() && settings != _settings) {
        _settings = std::move(settings);
        ++_checked;
        why = CheckStored<ConfigStore>(ConfigStore::PlayerPrefsKey, "settings", _settings, nullptr);
    }
    return why;
}

std::string ShopInvariants::Check(engine::Scene& scene) {
    if (engine::GameObject* object = scene.FindWithTag("Player"))
        if (const Player* player = object->GetComponent<Player>())
            if (std::string why = CheckBackpack(*player); !why.empty()) return why;
    return _record.Check();
}

}  // namespace game::autoplay
