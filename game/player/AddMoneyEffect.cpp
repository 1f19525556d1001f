#include "game/player/AddMoneyEffect.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace game {

void AddMoneyEffect::Start() {
    // World canvases project through the main camera already; only the rectangle is needed here.
    _rectTf = gameObject.GetComponent<engine::RectTransform>();
}

engine::Transform& AddMoneyEffect::Placed() {
    // SetInit may come before the first Start of a fresh pool copy.
    if (!_rectTf) _rectTf = gameObject.GetComponent<engine::RectTransform>();
    return _rectTf ? _rectTf->transform : transform;
}

void AddMoneyEffect::OnEnable() {
    if (engine::Text* text = moneyText.Get()) text->color.a = 1.0f;
}

void AddMoneyEffect::SetInit(const engine::Vector3& pos, const std::string& text) {
    Placed().SetPosition(pos);
    if (engine::Text* t = moneyText.Get()) t->SetText(text);
}

void AddMoneyEffect::Update() {
    engine::Transform& t = Placed();
    t.SetPosition(t.Position() + engine::Vector3{0.0f, RISE_PER_FRAME, 0.0f});
    if (engine::Text* text = moneyText.Get()) text->color.a = std::max(0.0f, text->color.a - FADE_PER_FRAME);
}

}  // namespace game
