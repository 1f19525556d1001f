/*
 * Creates the debug timer, menu, button, recording zoom and menu GUI, then ties them together by
 * reference. Build goes in the order of those references: the menu needs the timer, the button
 * needs the menu, and the GUI needs the button, menu and zoom. The menu's sliders, labels and
 * dropdown act as stores of values under an object that ends up inactive, so the button and the
 * GUI get objects of their own.
 */
#include "game/scene/DebugTools.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/debug/DebugButton.h"
#include "game/debug/DebugMenuGui.h"
#include "game/debug/DebugTimer.h"
#include "game/debug/Menu.h"
#include "game/debug/ZoomCameraForRecording.h"
#include "game/scene/HudNodes.h"
#include "game/stage/Game.h"

namespace game::DebugTools {

namespace {

// The limits and the whole-number rule are set before the value, so the start value meets the
// final range. It goes in without a notification, since building the menu is not a change made by
// a tester.
engine::Slider& AddSlider(engine::Scene& scene, engine::Transform& parent, const char* name, float minValue,
                          float maxValue, float value, bool wholeNumbers) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    engine::EnsureRect(go);
    auto& slider = go.AddComponent<engine::Slider>();
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    slider.wholeNumbers = wholeNumbers;
    slider.SetValueWithoutNotify(value);
    return slider;
}

// The text given here is what stands until the menu writes its own, so it should agree with the
// start value of the slider it belongs to.
engine::Text& AddLabel(engine::Scene& scene, engine::Transform& parent, const char* name, const char* text) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    engine::EnsureRect(go);
    auto& label = go.AddComponent<engine::Text>();
    label.SetText(text);
    return label;
}

// The timer over the top right of the screen, under the settings button.
DebugTimer& BuildTimer(engine::Scene& scene) {
    engine::GameObject& canvasObject = scene.CreateGameObject("DebugTimer Canvas");
    engine::EnsureRect(canvasObject);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {720.0f, 1280.0f};
    // A canvas of its own with an explicit order, so the timer does not depend on where it would
    // fall among the HUD's siblings.
    canvas.sortingOrder = 5;
    // Anchor and pivot are both the top right corner, so the offset measures from the timer's own
    // corner. The settings button is centred 70 down and 92 high, ending at 116; starting at 130
    // leaves a gap of 14 when the safe area has no inset.
    engine::GameObject& timerObject = hud::Ui(scene, "DebugTimer", canvasObject.transform, {1.0f, 1.0f},
                                              {-24.0f, -130.0f}, {240.0f, 76.0f}, {1.0f, 1.0f});
    auto& overlay = timerObject.AddComponent<engine::Image>();
    overlay.color = {0.0f, 0.0f, 0.0f, 0.55f};
    // Neither the backing nor the text takes the pointer, so a drag can start beneath the timer.
    overlay.raycastTarget = false;
    engine::GameObject& textObject = hud::Stretched(scene, "Text", timerObject.transform);
    auto& text = textObject.AddComponent<engine::Text>();
    text.fontSize = 26.0f;
    text.raycastTarget = false;
    auto& timer = timerObject.AddComponent<DebugTimer>();
    timer.overlay = &overlay;
    timer.timeText = &text;
    return timer;
}

}  // namespace

// Call it once the game's main and facility cameras are assigned: both are read here, not looked
// up later.
void Build(engine::Scene& scene, const ShopLevel& level, Game& game, engine::Camera& mainCamera) {
    DebugTimer& timer = BuildTimer(scene);

    // The menu's controls: the toolkit draws them, these hold their values.
    engine::GameObject& menuObject = scene.CreateGameObject("DebugMenu");
    engine::EnsureRect(menuObject);
    auto& menu = menuObject.AddComponent<Menu>();
    menu.debugTimer = &timer;
    engine::Transform& controls = menuObject.transform;
    menu.item1Slider = &AddSlider(scene, controls, "Money", 0.0f, 1.0f, 0.0f, false);
    menu.item2Slider = &AddSlider(scene, controls, "FieldItem1", 0.0f, 1.0f, 0.0f, false);
    menu.item3Slider = &AddSlider(scene, controls, "FieldItem2", 0.0f, 1.0f, 0.0f, false);
    menu.item4Slider = &AddSlider(scene, controls, "FieldItem3", 0.0f, 1.0f, 0.0f, false);
    menu.item5Slider = &AddSlider(scene, controls, "FieldItem4", 0.0f, 1.0f, 0.0f, false);
    // Whole steps from 0 to 3. Grades count from 0 and the label from 1, so the start value 0 goes
    // with "Player Level: 1".
    menu.playerGradeSlider = &AddSlider(scene, controls, "PlayerGrade", 0.0f, 3.0f, 0.0f, true);
    menu.vipRateSlider = &AddSlider(scene, controls, "VipRate", 0.0f, 100.0f, 0.0f, true);
    // The lower end is 0.1 and not 0, so the slider cannot bring the game to a standstill. It
    // starts at normal speed.
    menu.timeScaleSlider = &AddSlider(scene, controls, "TimeScale", 0.1f, 5.0f, 1.0f, false);
    menu.playerLevelText = &AddLabel(scene, controls, "PlayerLevel", "Player Level: 1");
    menu.vipRateText = &AddLabel(scene, controls, "VipRateLabel", "VIP Rate: 0");
    menu.timeScaleText = &AddLabel(scene, controls, "Speed", "Speed: 1.0");
    engine::GameObject& stages = scene.CreateGameObject("Stage", &controls);
    engine::EnsureRect(stages);
    menu.stageDropdown = &stages.AddComponent<engine::Dropdown>();
    // Closed after start-up; the button's start closes it too, but a menu built open would run its opening
    // step before the stage controller has set the stage up.
    menuObject.SetActive(false);

    engine::GameObject& buttonObject = scene.CreateGameObject("DebugButton");
    auto& button = buttonObject.AddComponent<DebugButton>();
    button.menu = &menu;

    // Off until a tester switches it on from the menu: the game's own view does not zoom.
    engine::GameObject& zoomObject = scene.CreateGameObject("ZoomCameraForRecording");
    auto& zoom = zoomObject.AddComponent<ZoomCameraForRecording>();
    zoom.mainCamera = &mainCamera;
    zoom.mainVirtualCamera = game.mainCamera;
    zoom.facilityVirtualCamera = game.facilityFocusCamera;
    // A ratio that adds 4 to the level's orthographic size: a size of 8 gives 12 / 8 = 1.5, a size
    // of 10 gives 1.4. The size must not be zero.
    zoom.stack20Widening = (level.orthographicSize + 4.0f) / level.orthographicSize;
    zoom.stack20OffsetY = 3.0f;
    zoom.SetEnabled(false);

    engine::GameObject& guiObject = scene.CreateGameObject("DebugMenuGui");
    auto& gui = guiObject.AddComponent<DebugMenuGui>();
    gui.button = &button;
    gui.menu = &menu;
    gui.zoom = &zoom;
}

}  // namespace game::DebugTools
