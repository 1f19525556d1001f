/*
 * Draws the ads SDK's banner, full-screen ad, consent dialog and debugger as one canvas above the
 * game's scene. Refresh reads the mediation state and switches the four parts on or off, calling
 * Build to create the hierarchy the first time something has to show. Taps go the other way:
 * button handlers call the mediation object, and the next Refresh shows the result. The overlay
 * therefore holds no ad state of its own, only references to the objects it updates.
 */
#include "engine/platform/sdk/SdkOverlay.h"

#include <cmath>
#include <string>

#include "engine/platform/sdk/AdsMediation.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::sdk {

namespace {

// Equal anchors pin the box to a point of its parent and make size its full size. Anchors that
// span the parent make size an addition to the parent's extent, so zero fills it and negative
// values shrink the box.
GameObject& Box(Scene& scene, const char* name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                Vector2 position, Vector2 size, const Vector4& colour, bool takesPointer) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    RectTransform& r = EnsureRect(go);
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    auto& image = go.AddComponent<Image>();
    image.color = colour;
    image.raycastTarget = takesPointer;
    return go;
}

Text& Label(Scene& scene, GameObject& parent, const std::string& text, float size, const Vector4& colour) {
    GameObject& go = scene.CreateGameObject("Label", &parent.transform);
    EnsureRect(go).Stretch();
    auto& t = go.AddComponent<Text>();
    t.fontSize = size;
    t.wordWrap = true;
    // The text lets taps through to the box or button behind it.
    t.raycastTarget = false;
    t.color = colour;
    t.SetText(text);
    return t;
}

Button& MakeButton(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size,
                   const std::string& text) {
    GameObject& go = Box(scene, name, parent, anchor, anchor, position, size, {0.95f, 0.95f, 0.95f, 1.0f}, true);
    // The font is half the button's height, so a 90 unit button gets 45 unit text.
    Label(scene, go, text, size.y * 0.5f, {0.1f, 0.1f, 0.1f, 1.0f});
    return go.AddComponent<Button>();
}

// Does nothing for a reference that no longer resolves, and touches the object only on a change,
// since Refresh passes the wanted state each time.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* go = object.Get(); go && go->ActiveSelf() != active) go->SetActive(active);
}

}  // namespace

// Returns true when the hierarchy exists, whether built now or earlier, and false when there is no
// current scene to create it in.
bool SdkOverlay::Build() {
    if (_root) return true;
    Scene* scene = Scene::Current();
    if (!scene) return false;
    const Vector2 centre{0.5f, 0.5f}, zero{0.0f}, one{1.0f};
    GameObject& root = scene->CreateGameObject(RootName);
    root.DontDestroyOnLoad();
    EnsureRect(root);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = SortingOrder;
    // A layout for a 720 × 1280 phone; the banner strip alone is sized in screen pixels (converted below).
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {720.0f, 1280.0f};
    canvas.match = CanvasMatch::Shrink;
    _root = Ref<GameObject>(&root);
    _canvas = Ref<Canvas>(&canvas);

    // Stretched across the bottom edge; the height of 100 is provisional, as Refresh sets the real
    // one along with the edge.
    GameObject& banner = Box(*scene, "Banner", root.transform, {0.0f, 0.0f}, {1.0f, 0.0f}, zero, {0.0f, 100.0f},
                             {1.0f, 1.0f, 1.0f, 1.0f}, true);
    banner.GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    Label(*scene, banner, "Ad  ·  banner placeholder", 26.0f, {0.35f, 0.35f, 0.4f, 1.0f});
    _banner = Ref<GameObject>(&banner);
    _bannerRect = Ref<RectTransform>(banner.GetComponent<RectTransform>());

    // The full-screen ad takes every tap, so nothing of the game under it reacts.
    GameObject& ad =
        Box(*scene, "FullScreenAd", root.transform, zero, one, zero, zero, {0.08f, 0.09f, 0.14f, 0.97f}, true);
    GameObject& card =
        Box(*scene, "Card", ad.transform, centre, centre, zero, {560.0f, 360.0f}, {0.25f, 0.45f, 0.85f, 1.0f}, false);
    _adTitle = Ref<Text>(&Label(*scene, card, "Advertisement", 54.0f, {1.0f, 1.0f, 1.0f, 1.0f}));
    // The countdown has the same corner, offset and size as the close button below. Refresh shows
    // one or the other, so they never overlap visibly.
    GameObject& count = Box(*scene, "Countdown", ad.transform, {1.0f, 1.0f}, {1.0f, 1.0f}, {-70.0f, -70.0f},
                            {84.0f, 84.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, false);
    _countdown = Ref<Text>(&Label(*scene, count, "", 40.0f, {0.8f, 0.8f, 0.85f, 1.0f}));
    Button& close =
        MakeButton(*scene, "CloseButton", ad.transform, {1.0f, 1.0f}, {-70.0f, -70.0f}, {84.0f, 84.0f}, "X");
    // The handlers capture this address rather than the overlay, so the mediation object must
    // outlive the buttons, which survive scene changes with the root.
    AdsMediation* ads = &_ads;
    close.onClick.Add([ads] { ads->CloseFullScreenAd(); });
    _closeButton = Ref<Button>(&close);
    _ad = Ref<GameObject>(&ad);

    // The dimmed backdrop fills the screen and takes the taps, so the game beneath cannot be used
    // until the dialog is dismissed.
    GameObject& consent =
        Box(*scene, "ConsentDialog", root.transform, zero, one, zero, zero, {0.0f, 0.0f, 0.0f, 0.6f}, true);
    GameObject& box = Box(*scene, "Box", consent.transform, centre, centre, zero, {600.0f, 520.0f},
                          {0.97f, 0.97f, 0.97f, 1.0f}, false);
    // A fully transparent box that only gives the wrapped text its area above the button.
    GameObject& words = Box(*scene, "Words", box.transform, centre, centre, {0.0f, 60.0f}, {540.0f, 340.0f},
                            {0.0f, 0.0f, 0.0f, 0.0f}, false);
    Label(*scene, words,
          "This game and its ad partners use data from your device to show ads and measure them. "
          "(Consent dialog placeholder.)",
          34.0f, {0.15f, 0.15f, 0.2f, 1.0f});
    Button& agree =
        MakeButton(*scene, "AgreeButton", box.transform, {0.5f, 0.0f}, {0.0f, 70.0f}, {260.0f, 90.0f}, "OK");
    agree.onClick.Add([ads] { ads->DismissConsentDialog(); });
    _consent = Ref<GameObject>(&consent);

    GameObject& debugger =
        Box(*scene, "MediationDebugger", root.transform, zero, one, zero, zero, {0.96f, 0.96f, 0.98f, 1.0f}, true);
    // 60 units narrower and 260 shorter than the screen, and moved up by 40 to leave room for the
    // close button at the bottom.
    GameObject& list = Box(*scene, "List", debugger.transform, zero, one, {0.0f, 40.0f}, {-60.0f, -260.0f},
                           {0.0f, 0.0f, 0.0f, 0.0f}, false);
    _debuggerText = Ref<Text>(&Label(*scene, list, "", 30.0f, {0.1f, 0.1f, 0.15f, 1.0f}));
    _debuggerText->alignment = TextAlignment::UpperLeft;
    Button& done =
        MakeButton(*scene, "CloseButton", debugger.transform, {0.5f, 0.0f}, {0.0f, 80.0f}, {260.0f, 90.0f}, "CLOSE");
    done.onClick.Add([ads] { ads->CloseMediationDebugger(); });
    _debugger = Ref<GameObject>(&debugger);

    // Every part starts hidden, so a fresh build shows nothing until Refresh activates what the
    // SDK reports.
    for (const Ref<GameObject>* part : {&_banner, &_ad, &_consent, &_debugger}) (*part)->SetActive(false);
    return true;
}

void SdkOverlay::Refresh() {
    const AdsMediation::BannerView* banner = _ads.FirstVisibleBanner();
    const bool anything =
        banner || _ads.FullScreenAdShowing() || _ads.ConsentDialogShowing() || _ads.MediationDebuggerShowing();
    // Nothing is built while there is nothing to show. Once the root exists the method must run on
    // even when all is quiet, because that is how parts get hidden again.
    if (!_root && !anything) return;
    // Without a scene this call draws nothing, and the next one tries again.
    if (!Build()) return;

    SetActive(_banner, banner != nullptr);
    if (banner) {
        if (Image* image = _banner->GetComponent<Image>()) image->color = banner->backgroundColor;
        // The banner's height is the SDK's, in screen pixels; the canvas counts in its own scaled units.
        const float pixels = _ads.GetAdaptiveBannerHeight(-1.0f) * _ads.GetScreenDensity();
        const float scale = _canvas ? _canvas->ScaleFactor() : 1.0f;
        // Relies on the order of the enumerators: positions up to TopRight dock to the top edge,
        // all later ones to the bottom.
        const bool top = static_cast<int>(banner->position) <= static_cast<int>(BannerPosition::TopRight);
        RectTransform* rect = _bannerRect.Get();
        rect->anchorMin = {0.0f, top ? 1.0f : 0.0f};
        rect->anchorMax = {1.0f, top ? 1.0f : 0.0f};
        rect->pivot = {0.5f, top ? 1.0f : 0.0f};
        // For example, 50 density-independent pixels at density 3 are 150 screen pixels, which a
        // canvas scale of 1.5 turns into 100 units.
        rect->sizeDelta = {0.0f, pixels / scale};
    }

    SetActive(_ad, _ads.FullScreenAdShowing());
    if (_ads.FullScreenAdShowing()) {
        const bool rewarded = _ads.ShowingFormat() == AdFormat::Rewarded;
        _adTitle->SetText(rewarded ? "Rewarded ad\n(placeholder)" : "Advertisement\n(placeholder)");
        const bool closable = _ads.CanCloseFullScreenAd();
        // The button is inactive until the ad may be closed, so it cannot be tapped early.
        SetActive(Ref<GameObject>(&_closeButton->gameObject), closable);
        // Rounded up, so 4.2 seconds left reads 5 and the count does not show 0 while time
        // remains.
        _countdown->SetText(closable ? "" : std::to_string(static_cast<int>(std::ceil(_ads.SecondsUntilClosable()))));
    }

    SetActive(_consent, _ads.ConsentDialogShowing());
    SetActive(_debugger, _ads.MediationDebuggerShowing());
    if (_ads.MediationDebuggerShowing()) {
        std::string text = "MEDIATION DEBUGGER\n";
        for (const std::string& line : _ads.DebuggerLines()) text += "\n" + line;
        _debuggerText->SetText(text);
    }
}

}  // namespace engine::sdk
