/*
 * Adds a signed count to the money total or to one field item's slot; nothing is clamped, so
 * taking three from two leaves -1.
 */
#include "game/store/PlayerStock.h"

#include <string>

#include "engine/core/Errors.h"
#include "game/core/ItemTypeExtension.h"

namespace game {

void PlayerStock::Add(ItemType itemType, int count) {
    if (itemType == ItemType::Money) {
        money += count;
    } else if (ItemTypeExtension::IsFieldItem(itemType)) {
        const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(itemType));
        // A first item of index 2 makes three slots, the two before it zero.
        if (index >= fieldItems.size()) fieldItems.resize(index + 1, 0);
        fieldItems[index] += count;
    } else {
        engine::ThrowArgumentOutOfRange("itemType",
                                        "not money nor a field item: " + std::to_string(static_cast<int>(itemType)));
    }
}

}  // namespace game
