// The two fixed lists of item kinds and the index maps every per-item counter is addressed through.
#pragma once

#include <map>
#include <vector>

#include "game/core/ItemType.h"

namespace game {

class ItemTypeExtension {
public:
    static const std::vector<ItemType>& ItemTypes();       // [Money]
    static const std::vector<ItemType>& FieldItemTypes();  // [FieldItem1 .. FieldItem4]
    static const std::map<ItemType, int>& ItemIndexMap();
    static const std::map<ItemType, int>& FieldItemIndexMap();

    // -1 when the kind has no such index.
    static int GetItemIndex(ItemType itemType);
    static int GetFieldItemIndex(ItemType itemType);
    static bool IsFieldItem(ItemType itemType);
};

}  // namespace game
