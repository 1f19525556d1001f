// How the clear panel celebrates around its stamp: the shade fades in, the card pops up with an overshoot,
// and as the stamp lands a burst of rays turns behind the card, confetti flies out of it, the stars pop in
// one after the other and a glow breathes behind the next button. The stamp, its timing and the button are
// the panel's own; this only moves what is drawn around them.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/stage/GameClearPanel.h"

namespace game {

class ClearPanelLooks : public engine::Component {
    ENGINE_COMPONENT(ClearPanelLooks, engine::Component)
public:
    // The moment the stamp lands, in seconds after the panel opens.
    static constexpr float LAND_AT = GameClearPanel::STAMP_DELAY + GameClearPanel::STAMP_DURATION;
    static constexpr float SHADE_SECONDS = 0.25f;
    static constexpr float CARD_SECONDS = 0.35f;
    static constexpr float CARD_FROM = 0.3f;  // of its size when it appears
    static constexpr float RAYS_SECONDS = 0.45f;
    static constexpr float RAYS_TURN = 18.0f;  // degrees per second
    static constexpr float STAR_FIRST = LAND_AT + 0.1f;
    static constexpr float STAR_GAP = 0.16f;
    static constexpr float STAR_SECONDS = 0.3f;
    static constexpr float CONFETTI_SECONDS = 1.3f;
    static constexpr float CONFETTI_GRAVITY = 1500.0f;  // canvas units per second squared
    static constexpr float GLOW_PERIOD = 1.2f;

    // --- Scene configuration
    engine::Ref<engine::Image> shade;
    engine::Vector4 shadeColour{0.0f};
    engine::Ref<engine::Transform> card;
    engine::Ref<engine::Transform> rays;
    std::vector<engine::Ref<engine::Image>> rayImages;
    std::vector<engine::Ref<engine::Transform>> stars;
    std::vector<engine::Ref<engine::Transform>> confetti;
    engine::Vector2 confettiFrom{0.0f};  // where the pieces fly out from, in their parent's space
    engine::Ref<engine::Image> buttonGlow;

    float Age() const { return _age; }
    // Every piece shows what it shows at `age` seconds after the panel opened.
    void Apply(float age);

    void OnEnable() override;
    void LateUpdate() override;

private:
    float _age = 0.0f;
    std::vector<float> _rayAlpha;
};

}  // namespace game
