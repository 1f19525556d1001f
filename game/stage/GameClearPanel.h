// The panel shown when a stage is cleared: the clear stamp lands with a shake, and "next" moves on.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

class ScalingButton;

class GameClearPanel : public engine::Component {
    ENGINE_COMPONENT(GameClearPanel, engine::Component)
public:
    static constexpr float STAMP_DELAY = 0.4f;  // s after the panel shows
    static constexpr float STAMP_FROM_SCALE = 3.3f;
    static constexpr float STAMP_DURATION = 0.3f;  // s, in-cubic down to its size
    static constexpr float SHAKE_SCALE = 0.985f;
    static constexpr float SHAKE_HALF_DURATION = 0.07f;  // s down, then the same back

    // --- Scene configuration
    engine::Ref<engine::GameObject> stamp;
    engine::Ref<ScalingButton> nextStageButton;
    engine::Ref<engine::Transform> shakingScreenContainer;

    // The stage and its goal are the scene's to show; `onClickNextButton` is what "next" runs.
    void Open(int stageIndex, const std::vector<std::pair<int, int>>& salesGoal,
              std::function<void()> onClickNextButton);
    void OnClickNextStageButton();
    bool IsOpen() const { return gameObject.ActiveSelf(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::function<void()> _onClickNextButton;
    engine::Sequence _stampSequence;
};

}  // namespace game
