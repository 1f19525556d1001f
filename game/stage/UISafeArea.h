// Fits its rectangle to the screen's safe area and keeps the content above the banner ad.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UISafeArea : public engine::Component {
    ENGINE_COMPONENT(UISafeArea, engine::Component)
public:
    void OnEnable() override;
    void Update() override;

private:
    void ApplyBanner();
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace game
