// The two ways the shop's screens make a UI node (placed at an anchor with a size, or stretched over its parent),
// and the rounded face their panels and buttons share.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"

namespace game::hud {

inline engine::GameObject& Ui(engine::Scene& scene, std::string name, engine::Transform& parent, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f}) {
    engine::GameObject& go = scene.CreateGameObject(std::move(name), &parent);
    engine::RectTransform& r = engine::EnsureRect(go);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return go;
}

inline engine::GameObject& Stretched(engine::Scene& scene, std::string name, engine::Transform& parent) {
    engine::GameObject& go = scene.CreateGameObject(std::move(name), &parent);
    engine::EnsureRect(go).Stretch();
    return go;
}

// A panel or button face of any size whose corners stay round.
inline engine::Image& Rounded(engine::GameObject& go, const engine::Vector4& colour, bool takesPointer = true) {
    auto& image = go.AddComponent<engine::Image>();
    image.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::RoundedBox);
    image.type = engine::ImageType::Sliced;
    image.color = colour;
    image.raycastTarget = takesPointer;
    return image;
}

}  // namespace game::hud
