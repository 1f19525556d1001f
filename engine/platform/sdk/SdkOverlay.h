// What the ads stand-in puts on screen: the full-screen placeholder ad with its late close button, the banner
// strip, the consent dialog and the mediation debugger. A screen canvas above every other, kept across loads.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

namespace engine::sdk {

class AdsMediation;

class SdkOverlay {
public:
    static constexpr int SortingOrder = 32000;
    static constexpr const char* RootName = "SdkOverlay";

    explicit SdkOverlay(AdsMediation& ads) : _ads(ads) {}
    // Matches the screen to the SDK's state; builds the objects the first time they are needed.
    void Refresh();

private:
    bool Build();

    AdsMediation& _ads;
    Ref<GameObject> _root;
    Ref<Canvas> _canvas;
    Ref<GameObject> _ad, _banner, _consent, _debugger;
    Ref<Button> _closeButton;
    Ref<Text> _adTitle, _countdown, _debuggerText;
    Ref<RectTransform> _bannerRect;
};

}  // namespace engine::sdk
