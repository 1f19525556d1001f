// Buttons, sliders, dropdowns and images driven through the UI system with a scripted pointer.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;

// Plays pointer gestures against widgets on a 1000 × 1000 canvas and checks what comes out:
// callback counts, values, tints. The fixture joins the engine, its UI system and a scripted
// pointer; a test sets a pointer state, runs a frame so that the UI system acts on it, then
// asserts. A gesture therefore needs one frame for each state. The image test at the end uses no
// pointer: it builds its own small canvas and reads the vertices an image writes.
struct WidgetTest : ::testing::Test {
    Engine engine;
    UISystem& ui = engine.UI();
    ManualPointer pointer;
    GameObject& canvas = engine.GetScene().CreateGameObject("Canvas");
    WidgetTest() {
        EnsureRect(canvas);
        canvas.AddComponent<Canvas>().ForceScreenSize({1000, 1000});
        ui.SetPointerSource(&pointer);
        engine.AddSystem(ui);
    }
    // Runs before any member is destroyed, so the system leaves the engine while the pointer it
    // reads still exists.
    ~WidgetTest() override { engine.RemoveSystem(ui); }
    // A 200 × 100 element centred at `centre` on the 1000 × 1000 canvas.
    GameObject& Element(const char* name, Vector2 centre, Transform* parent = nullptr) {
        GameObject& go = engine.GetScene().CreateGameObject(name, parent ? parent : &canvas.transform);
        RectTransform& r = EnsureRect(go);
        // With both anchors on the parent's zero corner, anchoredPosition is a plain canvas
        // coordinate for children of the canvas.
        r.anchorMin = r.anchorMax = Vector2(0.0f);
        r.anchoredPosition = centre;
        r.sizeDelta = Vector2(200, 100);
        go.AddComponent<Image>();
        return go;
    }
    // Three frames: press at `down`, still held at `up`, released at `up`. Idle comes last so that
    // the next gesture does not begin from a release.
    void Tap(Vector2 down, Vector2 up) {
        pointer.Press(down);
        engine.Frame(0.016f);
        pointer.Hold(up);
        engine.Frame(0.016f);
        pointer.Release(up);
        engine.Frame(0.016f);
        pointer.Idle();
    }
};

// Both ends must lie within x 400..600 and y 450..550: (510, 490) does, (900, 900) does not. The
// cases share one button, hence the reset of the count.
TEST_F(WidgetTest, ButtonClicksOnlyWhenPressedAndReleasedOnItWhileInteractable) {
    GameObject& go = Element("Button", {500, 500});
    Button& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    struct Case {
        const char* name;
        Vector2 down, up;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"tap", {500, 500}, {510, 490}, true, 1},
        {"dragged off", {500, 500}, {900, 900}, true, 0},
        {"dragged on", {900, 900}, {500, 500}, true, 0},
        {"not interactable", {500, 500}, {500, 500}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        button.SetInteractable(c.interactable);
        Tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button.IsPressed());
    }
}

TEST_F(WidgetTest, PressedAndDisabledLooksTintTheGraphic) {
    GameObject& go = Element("Button", {500, 500});
    Button& button = go.AddComponent<Button>();
    Image& image = *go.GetComponent<Image>();
    pointer.Press({500, 500});
    engine.Frame(0.016f);
    EXPECT_EQ(image.Tint(), button.colors.pressedColor);
    pointer.Release({500, 500});
    engine.Frame(0.016f);
    EXPECT_EQ(image.Tint(), button.colors.normalColor);
    // The disabled tint is expected at once, with no frame in between.
    button.SetInteractable(false);
    EXPECT_EQ(image.Tint(), button.colors.disabledColor);
    EXPECT_EQ(image.DrawColor().a, button.colors.disabledColor.a);
}

TEST_F(WidgetTest, TheTopmostGraphicTakesThePointer) {
    GameObject& under = Element("Under", {500, 500});
    Button& a = under.AddComponent<Button>();
    GameObject& over = Element("Over", {500, 500});
    int hitsA = 0;
    a.onClick.Add([&] { ++hitsA; });
    Tap({500, 500}, {500, 500});
    EXPECT_EQ(hitsA, 0);  // the later sibling draws on top and swallows the tap
    EXPECT_TRUE(ui.IsPointerOverUI());
    // Over stays active and in place but gives up the pointer, so the same tap now reaches the
    // button below.
    over.GetComponent<Image>()->raycastTarget = false;
    Tap({500, 500}, {500, 500});
    EXPECT_EQ(hitsA, 1);
    // (50, 50) is outside both elements, and the bare canvas does not count as a hit.
    EXPECT_EQ(ui.HitTest(engine.GetScene(), {50, 50}), nullptr);
}

TEST_F(WidgetTest, SliderClampsRoundsAndFollowsThePointer) {
    GameObject& go = Element("Slider", {500, 500});
    Slider& s = go.AddComponent<Slider>();
    GameObject& fill = engine.GetScene().CreateGameObject("Fill", &go.transform);
    s.fillRect = Ref<RectTransform>(&EnsureRect(fill));
    std::vector<float> seen;
    s.onValueChanged.Add([&](float v) { seen.push_back(v); });
    // The range and rounding are set before the first SetValue, which applies both.
    s.minValue = 0.0f;
    s.maxValue = 10.0f;
    s.wholeNumbers = true;
    s.SetValue(3.4f);
    s.SetValue(3.2f);  // rounds to the same value: no event
    s.SetValue(42.0f);
    // NaN compares false with everything, so a plain clamp could let it through; here it must end
    // at 0.
    s.SetValue(std::nanf(""));
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 10.0f, 0.0f}));
    // The slider spans x 400..600: a press at 450 is a quarter along, a drag to 590 nearly the end.
    pointer.Press({450, 500});
    engine.Frame(0.016f);
    EXPECT_FLOAT_EQ(s.Value(), 3.0f);  // 2.5, rounded half away from zero
    // 190 of 200 units along gives 9.5, which rounds to 10.
    pointer.Hold({590, 500});
    engine.Frame(0.016f);
    EXPECT_FLOAT_EQ(s.Value(), 10.0f);
    // The fill follows the rounded value: 1.0, not the pointer's 0.95.
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 1.0f);
    pointer.Release({590, 500});
    engine.Frame(0.016f);
    // Skipping the event must not skip the fill: 5 of 10 puts its anchor at 0.5.
    s.SetValueWithoutNotify(5.0f);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.5f);
}

TEST_F(WidgetTest, DropdownOpensPicksAndCloses) {
    GameObject& go = Element("Language", {500, 800});
    Dropdown& d = go.AddComponent<Dropdown>();
    d.options = {"English", "日本語", "Français"};
    d.itemHeight = 50.0f;
    // No option has index -1, so a missing event cannot pass for a pick.
    int changed = -1;
    d.onValueChanged.Add([&](int v) { changed = v; });
    Tap({500, 800}, {500, 800});
    ASSERT_TRUE(d.IsExpanded());
    // The list hangs below the dropdown (which ends at y 750): rows of 50, the third at 625.
    Tap({500, 625}, {500, 625});
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(d.Value(), 2);
    engine.Frame(0.016f);
    EXPECT_FALSE(d.IsExpanded());
    d.SetValue(7);
    EXPECT_EQ(d.Value(), 2);  // clamped to the last option
    d.SetValue(-3);
    EXPECT_EQ(d.Value(), 0);
}

TEST(ImageTest, FillAmountIsClampedAndShortensTheQuad) {
    Engine engine;
    GameObject& canvas = engine.GetScene().CreateGameObject("Canvas");
    EnsureRect(canvas);
    canvas.AddComponent<Canvas>().ForceScreenSize({100, 100});
    GameObject& go = engine.GetScene().CreateGameObject("Gauge", &canvas.transform);
    EnsureRect(go).sizeDelta = Vector2(100, 10);
    Image& image = go.AddComponent<Image>();
    image.type = ImageType::Filled;
    // The first pair fixes the element type for the braced ones after it.
    for (auto [given, want] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}}) {
        image.SetFillAmount(given);
        EXPECT_FLOAT_EQ(image.FillAmount(), want);
    }
    image.SetFillAmount(0.25f);
    Batch2D batch;
    image.Populate(batch);
    // One quad; a quarter of the 100 width leaves 25 between its first two corners.
    ASSERT_EQ(batch.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(batch.vertices[1].position.x - batch.vertices[0].position.x, 25.0f);
    image.SetFillAmount(0.0f);
    // Without this the quarter fill's four vertices would still be counted, though an empty fill
    // adds none.
    batch.Clear();
    image.Populate(batch);
    EXPECT_TRUE(batch.vertices.empty());
    // The batch is still empty here, so only the radial shape gets into it.
    image.fillMethod = FillMethod::Radial360;
    image.SetFillAmount(0.5f);
    image.Populate(batch);
    // Half a turn clockwise from the top covers the right half only.
    for (const auto& v : batch.vertices) EXPECT_GE(v.position.x, 50.0f - 1e-3f);
}

}  // namespace
