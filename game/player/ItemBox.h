// A carried object with things shown on top of it (a folded towel, a tag) only where nothing stands on it.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class ItemBox : public engine::Component {
    ENGINE_COMPONENT(ItemBox, engine::Component)
public:
    std::vector<engine::Ref<engine::GameObject>> boxContents;  // template configuration
    // Drawn only while shown, switched on and off themselves: a pooled item's topping is accents of its look.
    std::vector<engine::Ref<engine::Renderer>> boxRenderers;

    void ShowBoxContents();
    void HideBoxContents();
    bool IsShowingBoxContents() const { return _isShowingBoxContents; }

private:
    void SetContentsActive(bool active);

    bool _isShowingBoxContents = true;
};

}  // namespace game
