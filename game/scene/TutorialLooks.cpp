/*
 * Builds the marker for the first instruction and hands the Tutorial component pointers to the
 * parts it works with. The circle, the arrow and the drag hint's canvas all hang under one
 * instruction object, so switching that object shows or hides the three together. Build then links
 * the start panel, one of the cashier's money models and the complete models of some areas; these
 * are looked up once, so they must exist before the call.
 */
#include "game/scene/TutorialLooks.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "game/player/Cashier.h"
#include "game/scene/HudNodes.h"
#include "game/scene/ShopLooks.h"
#include "game/stage/DragHint.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/InstructionPulse.h"
#include "game/stage/Tutorial.h"

namespace game::TutorialLooks {

namespace {
using engine::PrimitiveType;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

constexpr Vector4 Marker{1.0f, 0.52f, 0.12f, 1.0f};
constexpr Vector4 MarkerInner{1.0f, 0.93f, 0.55f, 0.85f};
constexpr float CircleDiameter = 2.0f;

// The finger over the lower screen, dragging up toward the linen shelf, with a line that says what to do.
void BuildDragHint(engine::Scene& scene, engine::GameObject& instruction) {
    engine::GameObject& canvasObject = scene.CreateGameObject("Drag Hint", &instruction.transform);
    engine::EnsureRect(canvasObject);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {720.0f, 1280.0f};
    canvas.match = engine::CanvasMatch::Shrink;
    canvas.sortingOrder = 1;  // over the HUD; it takes no taps, so the joystick under it still steers
    auto& hint = canvasObject.AddComponent<DragHint>();

    // The disc and the finger both sit at the middle of this small parent with no offset, so
    // changing its position moves the whole gesture and leaves the caption in place.
    engine::GameObject& area =
        hud::Ui(scene, "Hint", canvasObject.transform, {0.5f, 0.0f}, {60.0f, 330.0f}, {10.0f, 10.0f});
    engine::GameObject& caption =
        hud::Ui(scene, "Caption", canvasObject.transform, {0.5f, 0.0f}, {0.0f, 210.0f}, {520.0f, 60.0f});
    auto& back = caption.AddComponent<engine::Image>();
    back.color = {0.12f, 0.14f, 0.22f, 0.72f};
    // Background, text, disc and finger each turn this off; a graphic added here needs the same,
    // or it would catch touches meant for the joystick below.
    back.raycastTarget = false;
    engine::GameObject& label = hud::Stretched(scene, "Label", caption.transform);
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 34.0f;
    text.raycastTarget = false;
    text.SetText("DRAG TO WALK TO THE LINEN");

    engine::GameObject& spot = hud::Ui(scene, "Touch", area.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
    auto& spotImage = spot.AddComponent<engine::Image>();
    spotImage.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Disc);
    spotImage.color = {1.0f, 1.0f, 1.0f, 0.55f};
    spotImage.raycastTarget = false;
    // The pivot is the fingertip, so the tip is what travels along the drag.
    engine::GameObject& finger =
        hud::Ui(scene, "Finger", area.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f}, {0.42f, 0.96f});
    auto& fingerImage = finger.AddComponent<engine::Image>();
    fingerImage.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Hand);
    fingerImage.raycastTarget = false;
    hint.finger = &engine::EnsureRect(finger);
    hint.touchSpot = &engine::EnsureRect(spot);
    // Up and to the left. The vector is about 1.01 long, close to a unit vector, so 170 along it
    // is roughly 93 units left and 144 up.
    hint.direction = {-0.55f, 0.85f};
    hint.distance = 170.0f;
}
}  // namespace

Tutorial* Build(engine::Scene& scene, const ShopLevel& level, Game& game,
                const std::vector<AreaLooks::BuiltArea>& areas) {
    if (!level.tutorial) return nullptr;
    const ShopLevel::TutorialSpots& spots = *level.tutorial;
    engine::GameObject& root = scene.CreateGameObject("Tutorial");
    auto& tutorial = root.AddComponent<Tutorial>();

    // --- The first instruction: a breathing circle where the linen is picked up, an arrow bobbing over it
    engine::GameObject& instruction = scene.CreateGameObject("Instruction1", &root.transform);
    instruction.transform.SetPosition(spots.instruction);
    engine::GameObject& circle = scene.CreateGameObject("Circle", &instruction.transform);
    circle.transform.SetPosition(spots.instruction);
    circle.AddComponent<InstructionPulse>().scaleAmplitude = 0.12f;
    // Three discs are stacked with centres 0.01 apart in height, so each smaller one shows above
    // the larger instead of sharing its surface. Their diameters are 2.0, 1.56 and 0.6, which
    // leaves an outer ring 0.22 wide.
    tutorial.Instruction1Circle = &ShopLooks::Part(circle, "Ring", PrimitiveType::Cylinder, {0.0f, 0.02f, 0.0f},
                                                   {CircleDiameter, 0.02f, CircleDiameter}, Marker);
    ShopLooks::Part(circle, "Inside", PrimitiveType::Cylinder, {0.0f, 0.03f, 0.0f},
                    {CircleDiameter * 0.78f, 0.02f, CircleDiameter * 0.78f}, MarkerInner);
    ShopLooks::Part(circle, "Centre", PrimitiveType::Cylinder, {0.0f, 0.04f, 0.0f},
                    {CircleDiameter * 0.3f, 0.02f, CircleDiameter * 0.3f}, Marker);
    engine::GameObject& arrow = scene.CreateGameObject("Arrow", &instruction.transform);
    arrow.transform.SetPosition(spots.instruction + Vector3{0.0f, 1.9f, 0.0f});
    auto& bob = arrow.AddComponent<InstructionPulse>();
    bob.scaleAmplitude = 0.0f;
    bob.bobHeight = 0.45f;
    tutorial.Instruction1Arrow =
        &ShopLooks::Part(arrow, "Shaft", PrimitiveType::Box, {0.0f, 0.95f, 0.0f}, {0.36f, 1.0f, 0.36f}, Marker);
    // The head: two bars meeting at the tip, a V that points down at the circle.
    for (float side : {-1.0f, 1.0f}) {
        // Each bar is 0.85 long and tilted 45 degrees, so its ends lie about 0.3 from its centre
        // along both axes. With centres 0.27 to either side and 0.3 up, the lower ends meet close
        // to the arrow's own origin. Changing length, offset or angle alone pulls the tip apart.
        auto& bar = ShopLooks::Part(arrow, "Head", PrimitiveType::Box, {side * 0.27f, 0.3f, 0.0f},
                                    {0.85f, 0.34f, 0.36f}, Marker);
        bar.transform.SetLocalEulerAngles({0.0f, 0.0f, side * 45.0f});
    }
    BuildDragHint(scene, instruction);
    instruction.SetActive(false);
    tutorial.Instruction1 = &instruction;

    // --- What it waits for
    if (game.gameStartPanel) tutorial.gameStartPanel = &game.gameStartPanel->gameObject;
    if (Cashier* cashier = game.cashier.Get()) {
        // A negative number becomes a huge one in this cast, so the single comparison below
        // rejects both ends: with 10 models, 10 and -1 both lead to the warning.
        const auto index = static_cast<std::size_t>(spots.firstMoney);
        if (index < cashier->moneyModels.size())
            tutorial.firstMoney = cashier->moneyModels[index];
        else
            engine::Log::Warning("The tutorial's first money is heap model {}, but the heap has {}", spots.firstMoney,
                                 cashier->moneyModels.size());
    }
    // An index out of range, or an area without an open part or complete model, is passed over
    // without a warning, so positions in the list need not match those in skipCheckAreas.
    for (int area : spots.skipCheckAreas) {
        const auto index = static_cast<std::size_t>(area);
        if (index < areas.size() && areas[index].open && areas[index].open->completeModel)
            tutorial.skipCheckObjList.push_back(areas[index].open->completeModel);
    }
    return &tutorial;
}

}  // namespace game::TutorialLooks
