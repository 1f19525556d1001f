// The floating "+N" money text over the player: placed once, then rising and fading a little every frame.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class AddMoneyEffect : public engine::Component {
    ENGINE_COMPONENT(AddMoneyEffect, engine::Component)
public:
    // Per frame, not per second: the look was tuned at 60 frames per second.
    static constexpr float RISE_PER_FRAME = 0.05f;
    static constexpr float FADE_PER_FRAME = 0.01f;

    // --- Template configuration
    engine::Ref<engine::Text> moneyText;

    // pos: world position of the text; text: what it says ("<sprite=0>+50").
    void SetInit(const engine::Vector3& pos, const std::string& text);

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Transform& Placed();

    engine::Ref<engine::RectTransform> _rectTf;
};

}  // namespace game
