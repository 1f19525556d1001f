// Fits its rectangle to the screen's safe area and keeps the content above the banner ad.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UISafeArea : public engine::Component {
public:
    void OnEnable() override;
    void Update() override;
    std::string_view TypeName() const override { return "UISafeArea"; }

private:
    void ApplyBanner();
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace game
