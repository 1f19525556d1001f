/*
 * Spends one item of the wanted kind from the player to clean a bed, then sends for the next
 * customer. A blank bed or a player without that kind gives false and changes nothing.
 */
#include "game/customers/BedService.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/customers/Bed.h"
#include "game/customers/CustomerMove.h"
#include "game/player/Collectable.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"

namespace game {

bool BedService::HandOver(Player& player, Bed& bed) {
    if (bed.IsBlank()) return false;
    const ItemType kind = bed.TargetItemType;
    if (!player.CanPopItem(kind, 1)) return false;
    Game* game = player.GameScript();
    if (Collectable* item = player.PopItem(kind)) {
        item->gameObject.SetActive(false);
        item->transform.SetParent(game ? game->CollectableItemPool() : nullptr, true);
    }
    bed.Initialization();
    if (game) game->PlayActivatedEffectAt(bed.transform.Position());
    // A VIP bed is left out because Initialization has already called in its waiting VIP.
    if (!bed.IsVip())
        if (engine::GameObject* go = bed.GetScene().FindWithTag("CustomerMove"))
            if (auto* scheduler = go->GetComponent<CustomerMove>()) scheduler->SetCustomerMove(bed);
    return true;
}

}  // namespace game
