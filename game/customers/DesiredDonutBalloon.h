// A camera-facing picture of one item kind, shown by index.
#pragma once

#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace game {

class DesiredDonutBalloon : public engine::Component {
    ENGINE_COMPONENT(DesiredDonutBalloon, engine::Component)
public:
    engine::Ref<engine::Image> renderer;  // the picture
    std::vector<engine::Sprite> sprites;  // one per item kind

    static constexpr float HIDE_SECONDS = 0.1f;
    static constexpr float HIDDEN_SCALE = 0.01f;

    // Out of the picture list: std::out_of_range naming "donutIndex", and nothing changes.
    void Show(int donutIndex);
    // Shrinks away, then switches itself off at unit scale.
    void Hide();
    int ShownIndex() const { return _shownIndex; }

    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> _camera;
    engine::Tween _hideTween;
    int _shownIndex = -1;
};

}  // namespace game
