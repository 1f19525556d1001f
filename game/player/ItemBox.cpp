// Switching the contents of a carried box, once per change rather than on every re-layout.
#include "game/player/ItemBox.h"

namespace game {

void ItemBox::SetContentsActive(bool active) {
    for (auto& content : boxContents)
        if (content) content->SetActive(active);
    for (auto& renderer : boxRenderers)
        if (renderer) renderer->SetEnabled(active);
    if (boxAccents) boxAccents->SetGroupShown(boxAccentGroups, active);
}

void ItemBox::ShowBoxContents() {
    if (_isShowingBoxContents) return;
    _isShowingBoxContents = true;
    SetContentsActive(true);
}

void ItemBox::HideBoxContents() {
    if (!_isShowingBoxContents) return;
    _isShowingBoxContents = false;
    SetContentsActive(false);
}

}  // namespace game
