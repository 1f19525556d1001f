// The two ways the shop's screens make a UI node: placed at an anchor with a size, or stretched over its parent.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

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

}  // namespace game::hud
