/*
 * Compares what the bed wants with what the balloon was last told, and calls Show or Hide only
 * when that changes.
 */
#include "game/customers/BedBalloonView.h"

#include "engine/scene/GameObject.h"
#include "game/core/ItemTypeExtension.h"
#include "game/customers/Bed.h"
#include "game/customers/DesiredDonutBalloon.h"

namespace game {

void BedBalloonView::LateUpdate() {
    Bed* b = bed.Get();
    DesiredDonutBalloon* view = balloon.Get();
    if (!b || !view) return;
    const bool wants = b->WaitsForService() && ItemTypeExtension::IsFieldItem(b->TargetItemType);
    // A changed kind goes straight to another Show, with no Hide in between.
    if (wants && (!_shown || _shownKind != b->TargetItemType)) {
        view->Show(ItemTypeExtension::GetFieldItemIndex(b->TargetItemType));
        _shown = true;
        _shownKind = b->TargetItemType;
    } else if (!wants && _shown) {
        view->Hide();
        _shown = false;
        _shownKind = ItemType::None;
    }
}

}  // namespace game
