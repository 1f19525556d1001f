/*
 * Builds the three stage panels (start card, clear screen, world map) as trees of UI objects under
 * one canvas and stores each panel component in the Game. Small helpers make the fills, labels,
 * framed boxes and pulsing buttons, and the three builders combine them. Each builder hands its
 * panel or looks component references to the parts it works with, then leaves the root inactive.
 * Siblings draw in creation order, so the order of calls inside a builder is also the layering.
 * Button handlers hold weak references and call back into the panel when pressed.
 */
#include "game/scene/StagePanels.h"
#include "game/scene/HudNodes.h"

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "game/scene/ClearPanelLooks.h"
#include "game/scene/ShopPrefabs.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/ScalingButton.h"
#include "game/stage/UnitedStates.h"
#include "game/stage/WorldMapArrow.h"
#include "game/stage/WorldMapPanel.h"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector4;

namespace Palette {
const Vector4 Card{0.10f, 0.12f, 0.20f, 0.86f};
const Vector4 Title{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 Accent{1.0f, 0.82f, 0.25f, 1.0f};
const Vector4 Start{1.0f, 0.55f, 0.2f, 1.0f};
const Vector4 Next{0.30f, 0.75f, 0.40f, 1.0f};
// Translucent, unlike Paper or Sea: it is laid over the whole canvas and the shop has to show
// through it.
const Vector4 Dim{0.0f, 0.0f, 0.0f, 0.55f};
const Vector4 Paper{0.99f, 0.97f, 0.92f, 1.0f};
const Vector4 Ink{0.20f, 0.22f, 0.30f, 1.0f};
const Vector4 StampRed{0.86f, 0.16f, 0.18f, 1.0f};
const Vector4 Sea{0.55f, 0.78f, 0.92f, 1.0f};
const Vector4 Land{0.93f, 0.90f, 0.80f, 1.0f};
const Vector4 LandEdge{0.78f, 0.74f, 0.62f, 1.0f};
const Vector4 Route{0.98f, 0.86f, 0.55f, 1.0f};
const Vector4 Cleared{0.30f, 0.72f, 0.38f, 1.0f};
const Vector4 Upcoming{1.0f, 0.55f, 0.2f, 1.0f};
}  // namespace Palette

using hud::Rounded;
using hud::Stretched;
using hud::Ui;

// Pointer handling is off unless asked for, so that decoration lying over a button or a
// full-screen shade doesn't catch the press meant for it.
engine::Image& Fill(engine::GameObject& go, const Vector4& colour, bool takesPointer = false) {
    auto& image = go.AddComponent<engine::Image>();
    image.color = colour;
    image.raycastTarget = takesPointer;
    return image;
}

engine::Image& Disc(engine::GameObject& go, const Vector4& colour) {
    engine::Image& image = Fill(go, colour);
    image.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Disc);
    return image;
}

// The text sits on a stretched child of its own, so the parent's rectangle is the text box and the
// parent stays free to carry an image. Callers that change the text later keep the address of the
// returned component.
engine::Text& Label(engine::Scene& scene, engine::Transform& parent, std::string name, const std::string& text,
                    float size, const Vector4& colour) {
    engine::GameObject& go = Stretched(scene, std::move(name), parent);
    auto& t = go.AddComponent<engine::Text>();
    t.fontSize = size;
    t.color = colour;
    t.raycastTarget = false;
    t.SetText(text);
    return t;
}

// A pressable, pulsing button with a label.
engine::Button& PulsingButton(engine::Scene& scene, std::string name, engine::Transform& parent, Vector2 anchor,
                              Vector2 position, Vector2 size, const std::string& text, const Vector4& colour,
                              ScalingButton** pulse = nullptr) {
    // The root holds the behaviour and its children hold the looks. Rim, face and label are
    // created in that order, so the face covers the rim except for the strip 6 units below it, and
    // the label ends up on top.
    engine::GameObject& go = Ui(scene, std::move(name), parent, anchor, position, size);
    // A darker rim under the face reads as a raised key.
    engine::GameObject& rim = Ui(scene, "Rim", go.transform, {0.5f, 0.5f}, {0.0f, -6.0f}, size);
    // Only the colour is darkened, the alpha is kept: the start button's {1.0, 0.55, 0.2} gives a
    // rim of {0.7, 0.385, 0.14}.
    Rounded(rim, {colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f, colour.a}, false);
    engine::GameObject& face = Stretched(scene, "Face", go.transform);
    Rounded(face, colour, false);
    go.AddComponent<engine::Image>().color = {1.0f, 1.0f, 1.0f, 0.0f};  // takes the press over the whole key
    auto& button = go.AddComponent<engine::Button>();
    auto& scaling = go.AddComponent<ScalingButton>();
    // The function returns the Button, so a caller that also needs the pulsing component gets it
    // through this optional out parameter.
    if (pulse) *pulse = &scaling;
    // The font follows the key's height: a 72-unit key gets 39.6 and a 90-unit key 49.5.
    Label(scene, go.transform, "Label", text, size.y * 0.55f, Palette::Title);
    return button;
}

// An outlined box: four bars of `thickness` inside the element's rectangle.
void Outline(engine::Scene& scene, engine::Transform& parent, const Vector4& colour, float thickness) {
    struct Bar {
        Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    // Top, bottom, left, right. Each bar's anchors stretch it along one side, and its offsets push
    // it inwards by the thickness: at 12, the top bar runs from 12 units below the upper edge to
    // the edge itself. The bars overlap in the corners, so a translucent colour would show darker
    // squares there.
    const Bar bars[] = {{{0, 1}, {1, 1}, {0, -thickness}, {0, 0}},
                        {{0, 0}, {1, 0}, {0, 0}, {0, thickness}},
                        {{0, 0}, {0, 1}, {0, 0}, {thickness, 0}},
                        {{1, 0}, {1, 1}, {-thickness, 0}, {0, 0}}};
    for (const Bar& b : bars) {
        engine::GameObject& go = scene.CreateGameObject("Edge", &parent);
        engine::RectTransform& r = engine::EnsureRect(go);
        r.SetAnchors(b.anchorMin, b.anchorMax);
        r.sizeDelta = {0.0f, 0.0f};
        // Offsets are measured from the anchors, so the anchors have to be set first.
        r.SetOffsetMin(b.offsetMin);
        r.SetOffsetMax(b.offsetMax);
        Fill(go, colour);
    }
}

// --- Start: a card over the shop front, clear of the counters above it, with the title and the stage

void BuildStartPanel(engine::Scene& scene, engine::Transform& canvas, Game& game) {
    engine::GameObject& start = Stretched(scene, "GameStartPanel", canvas);
    auto& panel = start.AddComponent<GameStartPanel>();
    panel.closeOnAnyPress = true;
    game.gameStartPanel = &panel;

    engine::GameObject& card =
        Ui(scene, "Card", start.transform, {0.5f, 0.0f}, {0.0f, 12.0f}, {440.0f, 232.0f}, {0.5f, 0.0f});
    Rounded(card, Palette::Card, false);
    engine::GameObject& title = Ui(scene, "Title", card.transform, {0.5f, 1.0f}, {0.0f, -44.0f}, {420.0f, 64.0f});
    Label(scene, title.transform, "Label", "LINEN DASH", 54.0f, Palette::Title);
    engine::GameObject& stage = Ui(scene, "Stage", card.transform, {0.5f, 1.0f}, {0.0f, -96.0f}, {420.0f, 40.0f});
    panel.stageText = &Label(scene, stage.transform, "Label", "STAGE 1", 30.0f, Palette::Accent);
    // The handler outlives this function, so it captures a Ref by value rather than the local
    // reference, and looks the panel up again at each press. If the panel is gone, the press does
    // nothing.
    engine::Ref<GameStartPanel> ref(&panel);
    engine::Button& go = PulsingButton(scene, "StartButton", card.transform, {0.5f, 0.0f}, {0.0f, 56.0f},
                                       {260.0f, 72.0f}, "START", Palette::Start);
    go.onClick.Add([ref] {
        if (GameStartPanel* p = ref.Get()) p->Close();
    });
    // Opened at the start of play; built open, its first opening would count as a second one.
    start.SetActive(false);
}

// --- Clear: the shop dims, a card with the stamp that lands on it and the pulsing next button

void BuildClearPanel(engine::Scene& scene, engine::Transform& canvas, Game& game) {
    engine::GameObject& clear = Stretched(scene, "GameClearPanel", canvas);
    // The shade sits on the panel's root, outside the content container, so moving the container
    // leaves the dimming still and the screen edges covered.
    engine::Image& shade = Fill(clear, Palette::Dim, true);  // the dimmed shop takes no taps while the panel is up
    auto& panel = clear.AddComponent<GameClearPanel>();
    game.gameClearPanel = &panel;
    auto& looks = clear.AddComponent<ClearPanelLooks>();
    looks.shade = &shade;
    looks.shadeColour = Palette::Dim;

    engine::GameObject& content = Stretched(scene, "Content", clear.transform);
    panel.shakingScreenContainer = &content.transform;
    // Shared by the rays, the card and the confetti's origin, so that they stay centred on each
    // other when the card is moved.
    const Vector2 cardAt{0.0f, 40.0f};
    // Rays behind the card, long enough to reach past the corners of any screen.
    engine::GameObject& rays = Ui(scene, "Rays", content.transform, {0.5f, 0.5f}, cardAt, {0.0f, 0.0f});
    looks.rays = &rays.transform;
    constexpr int RayBars = 10;
    for (int i = 0; i < RayBars; ++i) {
        engine::GameObject& ray = Ui(scene, "Ray", rays.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 2600.0f});
        // A bar runs through the centre and shows on both sides, so half a turn is enough: ten
        // bars at 0, 18, ... 162 degrees make twenty rays.
        ray.transform.SetLocalEulerAngles({0.0f, 0.0f, 180.0f * static_cast<float>(i) / RayBars});
        // The alternation needs an even number of bars. Bar 9 is white and its neighbour across
        // the half turn is bar 0, which is gold; with an odd count two gold rays would touch
        // there.
        const Vector4 colour = i % 2 == 0 ? Vector4{1.0f, 0.86f, 0.35f, 0.24f} : Vector4{1.0f, 1.0f, 1.0f, 0.14f};
        looks.rayImages.emplace_back(&Fill(ray, colour));
    }
    engine::GameObject& card = Ui(scene, "Card", content.transform, {0.5f, 0.5f}, cardAt, {560.0f, 560.0f});
    looks.card = &card.transform;
    Rounded(card, Palette::Accent, false);
    engine::GameObject& paper = Stretched(scene, "Paper", card.transform);
    engine::RectTransform& paperRect = *paper.GetComponent<engine::RectTransform>();
    // Pulled in by 10 units on every side, which leaves the accent-coloured card visible as a
    // border around the paper.
    paperRect.SetOffsetMin({10.0f, 10.0f});
    paperRect.SetOffsetMax({-10.0f, -10.0f});
    Rounded(paper, Palette::Paper, false);
    engine::GameObject& heading = Ui(scene, "Heading", card.transform, {0.5f, 1.0f}, {0.0f, -80.0f}, {520.0f, 80.0f});
    Label(scene, heading.transform, "Label", "WELL DONE!", 58.0f, Palette::Ink);
    // Three stars, the middle one larger and higher, as a podium.
    engine::GameObject& line = Ui(scene, "Line", card.transform, {0.5f, 1.0f}, {0.0f, -160.0f}, {520.0f, 96.0f});
    const struct {
        float x, y, size;
    } starSpots[] = {{-96.0f, -8.0f, 76.0f}, {0.0f, 6.0f, 96.0f}, {96.0f, -8.0f, 76.0f}};
    for (const auto& spot : starSpots) {
        // The box is 16 units larger than the font size, to give the glyph room: 92 for the side
        // stars, 112 for the middle one.
        engine::GameObject& star =
            Ui(scene, "Star", line.transform, {0.5f, 0.5f}, {spot.x, spot.y}, {spot.size + 16.0f, spot.size + 16.0f});
        Label(scene, star.transform, "Label", "\u2605", spot.size, Palette::Accent);
        looks.stars.emplace_back(&star.transform);
    }

    // The stamp: a red framed "CLEAR", tilted as a rubber stamp lands.
    engine::GameObject& stamp = Ui(scene, "Stamp", card.transform, {0.5f, 0.5f}, {0.0f, -20.0f}, {380.0f, 150.0f});
    stamp.transform.SetLocalEulerAngles({0.0f, 0.0f, 12.0f});
    Fill(stamp, {1.0f, 1.0f, 1.0f, 0.0f});
    Outline(scene, stamp.transform, Palette::StampRed, 12.0f);
    Label(scene, stamp.transform, "Label", "CLEAR", 112.0f, Palette::StampRed);
    panel.stamp = &stamp;

    engine::Ref<GameClearPanel> ref(&panel);
    // The glow under the button takes no presses: the button stays exactly what it was.
    engine::GameObject& glow = Ui(scene, "Glow", card.transform, {0.5f, 0.0f}, {0.0f, 76.0f}, {332.0f, 122.0f});
    // Starts at alpha 0, so it can't be seen until its alpha is raised through this pointer. It
    // reaches 12 units above the button's face and 20 below; the rim takes up 6 of those below, so
    // the visible margin is nearly even.
    looks.buttonGlow = &Rounded(glow, {1.0f, 0.92f, 0.45f, 0.0f}, false);
    ScalingButton* pulse = nullptr;
    engine::Button& next = PulsingButton(scene, "NextStageButton", card.transform, {0.5f, 0.0f}, {0.0f, 80.0f},
                                         {300.0f, 90.0f}, "NEXT", Palette::Next, &pulse);
    next.onClick.Add([ref] {
        if (GameClearPanel* p = ref.Get()) p->OnClickNextStageButton();
    });
    panel.nextStageButton = pulse;

    // Confetti over the card, flung out from under the stamp.
    const std::vector<Vector4> colours = ShopPrefabs::ConfettiColours();
    constexpr int Pieces = 40;
    for (int i = 0; i < Pieces; ++i) {
        // Every third piece is a small square and the rest are strips: 14 squares and 26 strips
        // out of 40.
        engine::GameObject& piece = Ui(scene, "Confetti", content.transform, {0.5f, 0.5f}, {0.0f, 0.0f},
                                       i % 3 == 0 ? Vector2{14.0f, 14.0f} : Vector2{22.0f, 11.0f});
        // The colours repeat in turn when there are fewer of them than pieces. The list must hold
        // at least one, since the remainder by zero is undefined.
        Fill(piece, colours[static_cast<std::size_t>(i) % colours.size()]);
        piece.SetActive(false);
        looks.confetti.emplace_back(&piece.transform);
    }
    // The stamp's centre as seen from the content container: the card's offset plus the stamp's
    // own -20, so {0, 20}. Move the stamp and this has to follow.
    looks.confettiFrom = cardAt + Vector2{0.0f, -20.0f};
    clear.SetActive(false);
}

// --- World map: the country as a grid of tiles, a pin on each of the twenty states of the journey

// The tile grid most readers know from election maps; only the journey's states get pins.
struct GridState {
    const char* code;
    int column, row;
};
// Columns count from the left and rows from the top, both from 0; the table uses columns 0 to 10
// and rows 0 to 7. MapColumns and MapRows must cover that range, or the tiles sit off centre and
// spill over the map's edge. Keep each code unique, as lookups stop at the first match.
constexpr GridState Grid[] = {
    {"AK", 0, 0},  {"ME", 10, 0}, {"WI", 5, 1}, {"VT", 9, 1}, {"NH", 10, 1}, {"WA", 0, 2}, {"ID", 1, 2}, {"MT", 2, 2},
    {"ND", 3, 2},  {"MN", 4, 2},  {"IL", 5, 2}, {"MI", 6, 2}, {"NY", 8, 2},  {"MA", 9, 2}, {"OR", 0, 3}, {"NV", 1, 3},
    {"WY", 2, 3},  {"SD", 3, 3},  {"IA", 4, 3}, {"IN", 5, 3}, {"OH", 6, 3},  {"PA", 7, 3}, {"NJ", 8, 3}, {"CT", 9, 3},
    {"RI", 10, 3}, {"CA", 0, 4},  {"UT", 1, 4}, {"CO", 2, 4}, {"NE", 3, 4},  {"MO", 4, 4}, {"KY", 5, 4}, {"WV", 6, 4},
    {"VA", 7, 4},  {"MD", 8, 4},  {"DE", 9, 4}, {"AZ", 1, 5}, {"NM", 2, 5},  {"KS", 3, 5}, {"AR", 4, 5}, {"TN", 5, 5},
    {"NC", 6, 5},  {"SC", 7, 5},  {"OK", 3, 6}, {"LA", 4, 6}, {"MS", 5, 6},  {"AL", 6, 6}, {"GA", 7, 6}, {"HI", 0, 7},
    {"TX", 3, 7},  {"FL", 8, 7},
};
// The journey's states by index, as codes of the grid.
constexpr const char* JourneyCodes[UnitedStates::Count] = {"ME", "IL", "UT", "MN", "WA", "KS", "CA", "TX", "TN", "NY",
                                                           "SD", "GA", "MI", "MT", "VA", "CO", "MS", "AZ", "OH", "FL"};

// Gives the offset of a cell's centre from the map's centre. Rows grow downwards while y grows
// upwards, hence the swapped subtraction. With 11 columns, for example, column 5 lands on x = 0
// and column 0 lies five tiles to the left.
Vector2 TileCentre(int column, int row) {
    using namespace StagePanels;
    return {(static_cast<float>(column) - (MapColumns - 1) * 0.5f) * TileSize,
            ((MapRows - 1) * 0.5f - static_cast<float>(row)) * TileSize};
}

void BuildWorldMapPanel(engine::Scene& scene, engine::Transform& canvas, Game& game) {
    using namespace StagePanels;
    engine::GameObject& root = Stretched(scene, "WorldMapPanel", canvas);
    // An opaque fill that also takes the pointer: the shop is hidden and can't be pressed while
    // the map is open.
    Fill(root, Palette::Sea, true);
    auto& panel = root.AddComponent<WorldMapPanel>();
    game.worldMapPanel = &panel;

    engine::GameObject& heading = Ui(scene, "Heading", root.transform, {0.5f, 1.0f}, {0.0f, -150.0f}, {680.0f, 70.0f});
    Label(scene, heading.transform, "Label", "NEXT STOP", 40.0f, Palette::Ink);
    engine::GameObject& name =
        Ui(scene, "NextStateName", root.transform, {0.5f, 1.0f}, {0.0f, -220.0f}, {680.0f, 80.0f});
    panel.nextStateNameText = &Label(scene, name.transform, "Label", "", 64.0f, Palette::Title);

    // The extra 20 units leave a margin of 10 on each side of the grid.
    const Vector2 mapSize{MapColumns * TileSize + 20.0f, MapRows * TileSize + 20.0f};
    engine::GameObject& map = Ui(scene, "Map", root.transform, {0.5f, 0.5f}, {0.0f, 10.0f}, mapSize);
    // Tiles, arrow, pins and stamp are all children of the map, so resizing or scaling this one
    // rectangle carries them along and keeps the pins on their tiles.
    panel.fitWidthContainer = map.GetComponent<engine::RectTransform>();
    engine::GameObject& tiles = Stretched(scene, "Tiles", map.transform);
    for (const GridState& s : Grid) {
        bool onJourney = false;
        // The string_view makes this a comparison of characters; two const char* would compare
        // addresses. Every JourneyCodes slot needs a code, because a null pointer can't be turned
        // into a string_view.
        for (const char* code : JourneyCodes) onJourney |= std::string_view(code) == s.code;
        engine::GameObject& tile = Ui(scene, s.code, tiles.transform, {0.5f, 0.5f}, TileCentre(s.column, s.row),
                                      {TileSize - 4.0f, TileSize - 4.0f});
        Fill(tile, Palette::LandEdge);
        // The tile is 4 units smaller than its cell and the face 4 smaller again, which gives a
        // gap of 4 between neighbours and an edge 2 wide around each face.
        engine::GameObject& face =
            Ui(scene, "Face", tile.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {TileSize - 8.0f, TileSize - 8.0f});
        Fill(face, onJourney ? Palette::Route : Palette::Land);
        // The code sits near the tile's lower edge, and the pins are raised 6 units above the
        // tile's centre, so a pinned state stays easier to read.
        engine::GameObject& code = Ui(scene, "Code", tile.transform, {0.5f, 0.0f}, {0.0f, 14.0f}, {TileSize, 22.0f});
        Label(scene, code.transform, "Label", s.code, 18.0f, Palette::Ink);
    }

    // The arrow draws under the pins and over the tiles.
    engine::GameObject& arrowObject =
        Ui(scene, "WorldMapArrow", map.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& arrow = arrowObject.AddComponent<WorldMapArrow>();
    for (int i = 0; i < 5; ++i) {
        // The marks are all stacked at the arrow's centre here; spreading them out is left to the
        // arrow component, which gets them in creation order.
        engine::GameObject& mark = Ui(scene, "Mark", arrowObject.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {20.0f, 20.0f});
        arrow.arrowImages.emplace_back(&Disc(mark, Palette::StampRed));
    }
    arrowObject.SetActive(false);
    panel.arrow = &arrow;

    // Pins are added in state order, so an entry's position in panel.states is the state's index.
    // Skipping or reordering one would shift the pins after it.
    for (int i = 0; i < UnitedStates::Count; ++i) {
        const Tile t = TileOfState(i);
        engine::GameObject& marker = Ui(scene, "State " + UnitedStates::Get(i).name, map.transform, {0.5f, 0.5f},
                                        TileCentre(t.column, t.row) + Vector2(0.0f, 6.0f), {34.0f, 34.0f});
        // Both images are built active, one over the other, and nothing here chooses between them.
        // Their names come from the panel's constants, so use those rather than literals when
        // changing them.
        engine::GameObject& cleared =
            Ui(scene, WorldMapPanel::CLEAR_IMAGE, marker.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {34.0f, 34.0f});
        Disc(cleared, Palette::Cleared);
        Label(scene, cleared.transform, "Star", "\u2605", 24.0f, Palette::Title);
        engine::GameObject& next =
            Ui(scene, WorldMapPanel::NEXT_IMAGE, marker.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {34.0f, 34.0f});
        Disc(next, Palette::Upcoming);
        Label(scene, next.transform, "Arrow", "\u2193", 24.0f, Palette::Title);
        panel.states.emplace_back(marker.GetComponent<engine::RectTransform>());
    }

    // Created after the pins, so it draws over them. It starts at the map's centre, and its mostly
    // opaque white ground keeps the red lettering legible over whatever lies beneath.
    engine::GameObject& stamp = Ui(scene, "Stamp", map.transform, {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 26.0f});
    stamp.transform.SetLocalEulerAngles({0.0f, 0.0f, 14.0f});
    panel.stampImage = &Fill(stamp, {1.0f, 1.0f, 1.0f, 0.75f});
    Outline(scene, stamp.transform, Palette::StampRed, 3.0f);
    Label(scene, stamp.transform, "Label", "CLEAR", 17.0f, Palette::StampRed);

    engine::Ref<WorldMapPanel> ref(&panel);
    engine::Button& next = PulsingButton(scene, "NextButton", root.transform, {0.5f, 0.0f}, {0.0f, 200.0f},
                                         {320.0f, 96.0f}, "GO!", Palette::Next);
    next.onClick.Add([ref] {
        if (WorldMapPanel* p = ref.Get()) p->OnClickNextStageButton();
    });
    root.SetActive(false);
}

}  // namespace

StagePanels::Tile StagePanels::TileOfState(int stateIndex) {
    // The code is picked by the index stored in the state that Get returns, not by the argument
    // itself. Where that index is 0 the code is "ME", and the result is column 10, row 0.
    const char* code = JourneyCodes[UnitedStates::Get(stateIndex).index];
    for (const GridState& s : Grid)
        if (std::string_view(s.code) == code) return {s.column, s.row};
    // Reached only if a journey code has no entry in the grid. This is also the cell of "AK", so
    // such a state's pin would appear there with no error.
    return {0, 0};
}

// The panels become siblings in this order, so if two are open at once the world map covers the
// clear panel, and the clear panel covers the start card.
void BuildStagePanels(engine::Scene& scene, engine::Transform& canvas, Game& game) {
    BuildStartPanel(scene, canvas, game);
    BuildClearPanel(scene, canvas, game);
    BuildWorldMapPanel(scene, canvas, game);
}

}  // namespace game
