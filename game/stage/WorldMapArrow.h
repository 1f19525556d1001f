// An arrow of marks along an arc between two places on the world map; the marks light up one after another.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class WorldMapArrow : public engine::Component {
    ENGINE_COMPONENT(WorldMapArrow, engine::Component)
public:
    static constexpr float FRAME_INTERVAL = 0.2f;  // s between two marks lighting up

    // --- Scene configuration: the marks, from the start of the arrow to its end
    std::vector<engine::Ref<engine::Image>> arrowImages;

    // Places the marks on the arc from `from` to `to` (positions in the arrow's parent rectangle, like the
    // markers it joins) and shows the arrow.
    void Show(const engine::Vector2& from, const engine::Vector2& to);

    // Where mark i of k sits on the arc, and the direction its up points (along the arc).
    struct Placement {
        engine::Vector2 position{0.0f};
        engine::Vector2 up{0.0f, 1.0f};
    };
    static Placement PlaceMark(const engine::Vector2& from, const engine::Vector2& to, int i, int k);

    void OnEnable() override;

private:
    void StartBlinkCycle();
};

}  // namespace game
