/*
 * Builds the shop's HUD on one canvas and hands the finished pieces to the Game. BuildShopHud
 * makes the joystick first, then a safe area holding the money, stage and settings panels. Small
 * helpers make labels, symbols and buttons from the nodes in HudNodes. Order matters throughout,
 * since sibling order decides both drawing and who gets the pointer. Components refer to one
 * another directly, while the button callbacks reach the Game through a Ref.
 */
#include "game/scene/ShopHud.h"
#include "game/scene/HudNodes.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "game/player/Joystick.h"
#include "game/player/JoystickView.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/scene/StagePanels.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/UISafeArea.h"
#include "game/store/ConfigPanel.h"
#include "game/store/ConfigPanelView.h"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector4;

const Vector4 PanelColour{0.10f, 0.12f, 0.20f, 0.72f};
const Vector4 ButtonColour{1.0f, 0.55f, 0.2f, 1.0f};

using hud::Rounded;
using hud::Stretched;
using hud::Ui;

// Fills the parent and ignores the pointer, so on a button the press lands on the face behind the
// text.
engine::Text& Label(engine::Scene& scene, engine::GameObject& parent, const std::string& text, float size,
                    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter) {
    engine::GameObject& go = Stretched(scene, "Label", parent.transform);
    auto& t = go.AddComponent<engine::Text>();
    t.fontSize = size;
    t.alignment = alignment;
    t.raycastTarget = false;
    t.SetText(text);
    return t;
}

// A white symbol centred on its parent, `size` canvas units square.
engine::Image& Symbol(engine::Scene& scene, engine::GameObject& parent, engine::Icon icon, float size) {
    engine::GameObject& go = Ui(scene, "Icon", parent.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {size, size});
    auto& image = go.AddComponent<engine::Image>();
    image.sprite = engine::UIAtlas::Shared().GetIcon(icon);
    image.raycastTarget = false;
    return image;
}

// The `<sprite=N>` tag of an icon, for button faces that are texts.
std::string SpriteTag(engine::Icon icon) {
    // N is the icon's value in the Icon enum, so a text shows the right picture only while its
    // sprites are numbered the same way.
    return "<sprite=" + std::to_string(static_cast<int>(icon)) + ">";
}

// Plain pointers to components that belong to the scene, good only while the button's object
// lives. The label sits on a child, the other two on the button itself.
struct ButtonParts {
    engine::Button* button;
    engine::Image* image;
    engine::Text* label;
};

ButtonParts MakeButton(engine::Scene& scene, std::string name, engine::Transform& parent, Vector2 anchor,
                       Vector2 position, Vector2 size, const std::string& text, float fontSize,
                       const Vector4& colour = ButtonColour) {
    engine::GameObject& go = Ui(scene, std::move(name), parent, anchor, position, size);
    auto& image = Rounded(go, colour);
    auto& button = go.AddComponent<engine::Button>();
    // The label is made even when `text` is empty, so a face can be written into it later, as the
    // settings switches need.
    return {&button, &image, &Label(scene, go, text, fontSize)};
}

void BuildMoneyPanel(engine::Scene& scene, engine::Transform& canvas, Game& game) {
    engine::GameObject& panel =
        Ui(scene, "PlayerStockPanel", canvas, {0.0f, 1.0f}, {24.0f, -28.0f}, {280.0f, 84.0f}, {0.0f, 1.0f});
    // All that is visible hangs under this row, while PlayerStockPanel sits on the panel above it.
    // The row can therefore be hidden as `moneyContainer` without switching off the component.
    engine::GameObject& row = Stretched(scene, "Money", panel.transform);
    auto& back = Rounded(row, PanelColour);
    // The panel is for reading only, so it lets the pointer through to the joystick beneath.
    back.raycastTarget = false;
    engine::GameObject& coin = Ui(scene, "Coin", row.transform, {0.0f, 0.5f}, {46.0f, 0.0f}, {64.0f, 64.0f});
    auto& icon = coin.AddComponent<engine::Image>();
    icon.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Money);
    icon.raycastTarget = false;
    // Placed by its left edge: the coin is centred at 46 and 64 wide, so it ends at 78, and the
    // amount runs from 92 to 268 inside the 280 panel.
    engine::GameObject& amount =
        Ui(scene, "Amount", row.transform, {0.0f, 0.5f}, {92.0f, 0.0f}, {176.0f, 84.0f}, {0.0f, 0.5f});
    auto& text = amount.AddComponent<engine::Text>();
    text.fontSize = 52.0f;
    text.alignment = engine::TextAlignment::MiddleLeft;
    text.raycastTarget = false;
    text.SetText("0");
    auto& stock = panel.AddComponent<PlayerStockPanel>();
    stock.moneyContainer = &row;
    game.stockPanel = &stock;
}

void BuildJoystick(engine::Scene& scene, engine::Transform& canvas, Game& game) {
    engine::GameObject& area = Stretched(scene, "Joystick", canvas);
    auto& joystick = area.AddComponent<Joystick>();
    // The player's movement must already be assigned to the game here, since nothing in this code
    // links the joystick to it afterwards.
    if (game.playerMove) game.playerMove->joystick = &joystick;
    // Neither image takes pointer hits: a drag that starts on the floor must stay the joystick's.
    engine::GameObject& ring = Ui(scene, "Ring", area.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, joystick.outerSize);
    auto& ringImage = ring.AddComponent<engine::Image>();
    ringImage.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Disc);
    ringImage.color = {1.0f, 1.0f, 1.0f, 0.35f};
    ringImage.raycastTarget = false;
    // A child of the ring, so the knob's offset is measured from the ring's centre and it shows
    // and hides with it.
    engine::GameObject& knob = Ui(scene, "Knob", ring.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
    auto& knobImage = knob.AddComponent<engine::Image>();
    knobImage.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Disc);
    knobImage.color = {1.0f, 1.0f, 1.0f, 0.85f};
    knobImage.raycastTarget = false;
    // Hidden at first. The view sits on the area, which stays active, so it can go on working
    // while the ring is off.
    ring.SetActive(false);
    auto& view = area.AddComponent<JoystickView>();
    view.joystick = &joystick;
    view.ring = ring.GetComponent<engine::RectTransform>();
    view.knob = knob.GetComponent<engine::RectTransform>();
}

void BuildConfigPanel(engine::Scene& scene, engine::Transform& canvas, Game& game) {
    // The callbacks capture this Ref by value and ask it again on each press, so a press after the
    // Game is gone does nothing.
    engine::Ref<Game> controller(&game);
    // A round gear button: the settings in the genre's one symbol for them.
    engine::GameObject& gear = Ui(scene, "ConfigButton", canvas, {1.0f, 1.0f}, {-66.0f, -70.0f}, {92.0f, 92.0f});
    auto& gearFace = gear.AddComponent<engine::Image>();
    gearFace.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Disc);
    gearFace.color = {0.18f, 0.22f, 0.36f, 0.88f};
    Symbol(scene, gear, engine::Icon::Gear, 64.0f);
    auto& openButton = gear.AddComponent<engine::Button>();
    openButton.onClick.Add([controller] {
        if (Game* g = controller.Get()) g->OpenConfigPanel();
    });

    // Made after the gear button, so the open panel covers it as well.
    engine::GameObject& config = Stretched(scene, "ConfigPanel", canvas);
    // The dimmed backdrop takes the pointer, so nothing under the open panel reacts.
    config.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.45f};
    engine::GameObject& box = Ui(scene, "Box", config.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {460.0f, 420.0f});
    Rounded(box, {0.97f, 0.95f, 0.90f, 1.0f});
    engine::GameObject& title = Ui(scene, "Title", box.transform, {0.5f, 1.0f}, {0.0f, -62.0f}, {88.0f, 88.0f});
    Symbol(scene, title, engine::Icon::Gear, 80.0f).color = {0.2f, 0.22f, 0.3f, 1.0f};
    // The two switches side by side, each a big symbol that shows what it switches and whether it is on.
    ButtonParts sound =
        MakeButton(scene, "SoundButton", box.transform, {0.5f, 0.5f}, {-100.0f, -30.0f}, {170.0f, 170.0f}, "", 110.0f);
    ButtonParts vibration = MakeButton(scene, "VibrationButton", box.transform, {0.5f, 0.5f}, {100.0f, -30.0f},
                                       {170.0f, 170.0f}, "", 110.0f);
    // Centred 18 inside the box's top right corner and 76 wide, so it stands out 20 past both
    // edges.
    ButtonParts close = MakeButton(scene, "CloseButton", box.transform, {1.0f, 1.0f}, {-18.0f, -18.0f}, {76.0f, 76.0f},
                                   "", 40.0f, {0.86f, 0.30f, 0.28f, 1.0f});
    Symbol(scene, close.button->gameObject, engine::Icon::Close, 44.0f);
    close.button->onClick.Add([controller] {
        if (Game* g = controller.Get()) g->CloseConfigPanel();
    });

    auto& panel = config.AddComponent<ConfigPanel>();
    // These names are keys, not picture files: they must match the first entries of `view.faces`
    // letter for letter. "SoundOn", for example, leads to the sound symbol on green, "SoundOff" to
    // its counterpart on grey.
    panel.soundEnabledButtonSprite = "SoundOn";
    panel.soundDisabledButtonSprite = "SoundOff";
    panel.vibrationEnabledButtonSprite = "VibrationOn";
    panel.vibrationDisabledButtonSprite = "VibrationOff";
    auto& view = config.AddComponent<ConfigPanelView>();
    view.panel = &panel;
    view.sound = {sound.button, sound.image, sound.label};
    view.vibration = {vibration.button, vibration.image, vibration.label};
    const Vector4 on{0.35f, 0.75f, 0.4f, 1.0f}, off{0.6f, 0.6f, 0.65f, 1.0f};
    view.faces = {{"SoundOn", SpriteTag(engine::Icon::SoundOn), on},
                  {"SoundOff", SpriteTag(engine::Icon::SoundOff), off},
                  {"VibrationOn", SpriteTag(engine::Icon::VibrationOn), on},
                  {"VibrationOff", SpriteTag(engine::Icon::VibrationOff), off}};
    game.configPanel = &panel;
    // Closed once all is wired. The Game keeps the panel through `configPanel` and can still reach
    // it while it is inactive.
    config.SetActive(false);
}

}  // namespace

// Call it after the player exists and `game.playerMove` is set; without it the joystick is built
// but moves nobody.
void BuildShopHud(engine::Scene& scene, Game& game) {
    engine::GameObject& canvasObject = scene.CreateGameObject("Canvas");
    engine::EnsureRect(canvasObject);
    // Laid out for a 720 × 1280 phone; a window of another size or shape scales the whole HUD.
    auto& hud = canvasObject.AddComponent<engine::Canvas>();
    hud.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    hud.referenceResolution = {720.0f, 1280.0f};
    hud.match = engine::CanvasMatch::Shrink;
    // Later siblings draw on top and take the pointer first: the joystick lies under everything else.
    BuildJoystick(scene, canvasObject.transform, game);
    // The panels keep to the screen's safe area and stay above the banner ad; the joystick takes the whole screen.
    engine::GameObject& safeArea = Stretched(scene, "SafeArea", canvasObject.transform);
    safeArea.AddComponent<UISafeArea>();
    engine::Transform& canvas = safeArea.transform;
    BuildMoneyPanel(scene, canvas, game);
    BuildStagePanels(scene, canvas, game);
    // Comes last so that the settings backdrop lies over the money and stage panels.
    BuildConfigPanel(scene, canvas, game);
}

}  // namespace game
