// The world map between two stages: the states cleared so far, an arrow to the next one and its name.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class WorldMapArrow;

class WorldMapPanel : public engine::Component {
    ENGINE_COMPONENT(WorldMapPanel, engine::Component)
public:
    static constexpr float CLEARED_LAST_OPACITY = 0.7f;  // the "Clear" mark of the state just cleared
    static constexpr const char* CLEAR_IMAGE = "Clear";
    static constexpr const char* NEXT_IMAGE = "Next";

    // --- Scene configuration. The markers, the stamp and the arrow share one parent rectangle: the map.
    engine::Ref<WorldMapArrow> arrow;
    engine::Ref<engine::Text> nextStateNameText;
    std::vector<engine::Ref<engine::RectTransform>> states;  // by state index
    engine::Ref<engine::Image> stampImage;
    engine::Ref<engine::RectTransform> fitWidthContainer;

    // Shows the map for the state cleared last; any index is taken, markers beyond the list are left out.
    void Open(int clearedStateIndex, std::function<void()> onClickNextButton);
    void OnClickNextStageButton();
    bool IsOpen() const { return gameObject.ActiveSelf(); }

private:
    // Shows, on the marker and its active descendants, exactly the images called `name`.
    static void ShowOnly(engine::RectTransform& marker, const char* name);
    std::function<void()> _onClickNextButton;
};

}  // namespace game
