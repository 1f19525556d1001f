/*
 * Shows one sprite picked by index and keeps it turned like the main camera. Show and Hide share
 * the tween and the index: Hide starts a shrink that ends with the object inactive, and Show stops
 * a shrink still running and restores full size.
 */
#include "game/customers/DesiredDonutBalloon.h"

#include "engine/core/Errors.h"
#include "engine/scene/GameObject.h"

namespace game {

void DesiredDonutBalloon::OnEnable() {
    _camera = engine::Camera::Main();
}

void DesiredDonutBalloon::Update() {
    if (!_camera) _camera = engine::Camera::Main();
    if (const engine::Camera* camera = _camera.Get()) transform.SetRotation(camera->transform.Rotation());
}

void DesiredDonutBalloon::Show(int donutIndex) {
    if (donutIndex < 0 || donutIndex >= static_cast<int>(sprites.size()))
        engine::ThrowArgumentOutOfRange(
            "donutIndex", "範囲外のドーナツ吹き出しを表示しようとしました。吹き出しの画像が設定されていません。");
    // A shrink still running would switch the balloon off right after it was asked to show.
    if (_hideTween.IsActive()) {
        _hideTween.Kill();
        transform.SetLocalScale(engine::Vector3(1.0f));
    }
    gameObject.SetActive(true);
    if (engine::Image* picture = renderer.Get()) picture->sprite = sprites[static_cast<std::size_t>(donutIndex)];
    _shownIndex = donutIndex;
}

void DesiredDonutBalloon::Hide() {
    _hideTween.Kill();
    // Cleared at once, so ShownIndex gives -1 while the balloon is still shrinking.
    _shownIndex = -1;
    // The callback holds a Ref and tests it, so it does not rely on the object outliving the
    // tween.
    engine::Ref<engine::GameObject> self(&gameObject);
    _hideTween = engine::Tweens::Scale(transform, engine::Vector3(HIDDEN_SCALE), HIDE_SECONDS)
                     .SetLink(gameObject)
                     .OnComplete([self] {
                         if (engine::GameObject* go = self.Get()) {
                             go->SetActive(false);
                             go->transform.SetLocalScale(engine::Vector3(1.0f));
                         }
                     });
}

}  // namespace game
