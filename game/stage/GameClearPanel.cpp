/*
 * Runs the cleared-stage panel from opening to the "next" click. Open switches the object on and
 * keeps the click action; OnEnable builds a fresh tween sequence if a stamp is set, and OnDisable
 * kills it. OnClickNextStageButton runs the kept action, if there is one.
 */
#include "game/stage/GameClearPanel.h"

#include "engine/core/Log.h"

namespace game {

void GameClearPanel::Open(int /*stageIndex*/, const std::vector<std::pair<int, int>>& /*salesGoal*/,
                          std::function<void()> onClickNextButton) {
    // Only a warning: a second Open still goes on and replaces the click action.
    if (gameObject.ActiveSelf()) engine::Log::Warning("すでに開かれている GameClearPanel をさらに Open しました");
    gameObject.SetActive(true);
    _onClickNextButton = std::move(onClickNextButton);
}

void GameClearPanel::OnClickNextStageButton() {
    if (_onClickNextButton) _onClickNextButton();
}

void GameClearPanel::OnEnable() {
    engine::GameObject* stampObject = stamp.Get();
    if (!stampObject) return;
    stampObject->SetActive(false);
    engine::Transform& stampTransform = stampObject->transform;
    // Already at its large size while hidden, so it is never seen at its normal size before it lands.
    stampTransform.SetLocalScale(engine::Vector3(STAMP_FROM_SCALE));
    // The callback fires 0.4 s later, so it looks the stamp up again through a Ref instead of
    // keeping a raw pointer.
    engine::Ref<engine::GameObject> stampRef(stampObject);
    engine::Ref<engine::Transform> shaking = shakingScreenContainer;
    _stampSequence.Kill();
    _stampSequence = engine::Tweens::NewSequence();
    // Stamp shows at 0.4 s and lands at 0.7 s; the container is smallest at 0.77 s and back at
    // 0.84 s.
    _stampSequence.AppendInterval(STAMP_DELAY)
        .AppendCallback([stampRef] {
            if (engine::GameObject* s = stampRef.Get()) s->SetActive(true);
        })
        .Append(engine::Tweens::Scale(stampTransform, 1.0f, STAMP_DURATION).SetEase(engine::Ease::InCubic));
    if (engine::Transform* container = shaking.Get())
        _stampSequence
            .Append(engine::Tweens::Scale(*container, SHAKE_SCALE, SHAKE_HALF_DURATION).SetEase(engine::Ease::OutQuad))
            .Append(engine::Tweens::Scale(*container, 1.0f, SHAKE_HALF_DURATION).SetEase(engine::Ease::InQuad));
    _stampSequence.SetLink(gameObject);
}

void GameClearPanel::OnDisable() {
    _stampSequence.Kill();
}

}  // namespace game
