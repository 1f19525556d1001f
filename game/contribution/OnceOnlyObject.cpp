/*
 * Keeps one stored flag per index, where isActive true means the event is still to happen. Done
 * clears the flag, and the next Start reads it and hides the listed objects, so the hiding is
 * carried across a scene restart by the store and not by this component.
 */
#include "game/contribution/OnceOnlyObject.h"

#include <string>

#include "engine/core/Errors.h"
#include "game/store/PermanentStore.h"

namespace game {

void OnceOnlyObject::Start() {
    const auto& records = PermanentStore::Instance().onceOnlys;
    if (index < 0 || index >= static_cast<int>(records.size()))
        engine::ThrowArgumentOutOfRange("index", std::to_string(index) + " is not among the store's " +
                                                     std::to_string(records.size()) +
                                                     " once-only records; the stage controller's list must hold it");
    // Still to happen, so the objects keep the active state the scene gave them.
    if (records[static_cast<std::size_t>(index)].isActive) return;
    for (const auto& object : OnceOnlyObjects)
        if (engine::GameObject* go = object.Get()) go->SetActive(false);
}

void OnceOnlyObject::Done() {
    // A grade-up area can be entered before this component has started (same first physics step): the
    // record must still learn that the event happened.
    auto& records = PermanentStore::Instance().onceOnlys;
    // An index outside the list is passed over here, whereas Start throws for it.
    if (index >= 0 && index < static_cast<int>(records.size()))
        records[static_cast<std::size_t>(index)].isActive = false;
}

bool OnceOnlyObject::IsActive() const {
    const auto& records = PermanentStore::Instance().onceOnlys;
    return index >= 0 && index < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(index)].isActive
                                                                  : true;
}

}  // namespace game
