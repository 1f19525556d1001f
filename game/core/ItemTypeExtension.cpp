/*
 * Holds the two item lists and derives each index map from its list, so the order of a list alone
 * decides the indices. Lists and maps are built on first use and then shared by reference for the
 * rest of the run.
 */
#include "game/core/ItemTypeExtension.h"

namespace game {

namespace {
std::map<ItemType, int> IndexMapOf(const std::vector<ItemType>& list) {
    std::map<ItemType, int> map;
    // The position becomes the index, so FieldItem3 maps to 2. If a kind were listed twice, its
    // last position would win.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) map[list[static_cast<std::size_t>(i)]] = i;
    return map;
}
int Lookup(const std::map<ItemType, int>& map, ItemType itemType) {
    // Uses find because operator[] would insert a missing kind with index 0, and cannot be used on
    // a const map.
    auto it = map.find(itemType);
    return it == map.end() ? -1 : it->second;
}
}  // namespace

const std::vector<ItemType>& ItemTypeExtension::ItemTypes() {
    static const std::vector<ItemType> list{ItemType::Money};
    return list;
}

const std::vector<ItemType>& ItemTypeExtension::FieldItemTypes() {
    static const std::vector<ItemType> list{ItemType::FieldItem1, ItemType::FieldItem2, ItemType::FieldItem3,
                                            ItemType::FieldItem4};
    return list;
}

const std::map<ItemType, int>& ItemTypeExtension::ItemIndexMap() {
    static const std::map<ItemType, int> map = IndexMapOf(ItemTypes());
    return map;
}

const std::map<ItemType, int>& ItemTypeExtension::FieldItemIndexMap() {
    static const std::map<ItemType, int> map = IndexMapOf(FieldItemTypes());
    return map;
}

int ItemTypeExtension::GetItemIndex(ItemType itemType) {
    return Lookup(ItemIndexMap(), itemType);
}
int ItemTypeExtension::GetFieldItemIndex(ItemType itemType) {
    return Lookup(FieldItemIndexMap(), itemType);
}
bool ItemTypeExtension::IsFieldItem(ItemType itemType) {
    // Money and None are not in the field list, so they give -1 and false.
    return GetFieldItemIndex(itemType) >= 0;
}

}  // namespace game
