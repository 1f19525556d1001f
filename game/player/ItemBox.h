// A carried object with things shown on top of it (a folded towel, a tag) only where nothing stands on it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"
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
    // Or parts of a shared look, shown per copy: a pooled item's topping is a group of its look's parts.
    engine::Ref<engine::MeshAccents> boxAccents;
    std::uint8_t boxAccentGroups = 0;

    void ShowBoxContents();
    void HideBoxContents();
    bool IsShowingBoxContents() const { return _isShowingBoxContents; }

private:
    void SetContentsActive(bool active);

    bool _isShowingBoxContents = true;
};

}  // namespace game
