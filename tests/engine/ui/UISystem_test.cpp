// The UI system's walk: where it draws each element, and when it looks at what the pointer is over.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/render/Batch2D.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;

// Builds small canvases, lets the UI system draw them into a batch or run whole frames, and
// compares the outcome with an independent answer: the transforms' own corners, a UI system
// without history, or a click count. Elements are made through one helper that also records their
// images, so the recorded order can be matched with the drawn quads. The pointer is a manual
// source that tests set between frames. The engine is declared first because the UI reference and
// the root object are taken from it.
struct UISystemTest : ::testing::Test {
    Engine engine;
    UISystem& ui = engine.UI();
    ManualPointer pointer;
    GameObject& root = engine.GetScene().CreateGameObject("Canvas");
    std::vector<Image*> drawOrder;

    UISystemTest() {
        EnsureRect(root);
        root.AddComponent<Canvas>().ForceScreenSize({800, 1200});
        ui.SetPointerSource(&pointer);
    }
    // Members are destroyed in reverse order, so the pointer goes before the engine. Detaching it
    // here keeps the UI system from holding a pointer to a dead source while the engine shuts
    // down.
    ~UISystemTest() override { ui.SetPointerSource(nullptr); }

    // Adds an object with a rectangle and an image, and appends the image to the draw order.
    // Callers that compare quads must create elements in the order the walk draws them, since
    // quads are matched by index.
    RectTransform& Element(Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                           Vector2 size) {
        GameObject& go = engine.GetScene().CreateGameObject("E", &parent);
        RectTransform& r = EnsureRect(go);
        r.SetAnchors(anchorMin, anchorMax);
        r.pivot = pivot;
        r.anchoredPosition = position;
        r.sizeDelta = size;
        drawOrder.push_back(&go.AddComponent<Image>());
        return r;
    }

    // Every image draws one quad; its corners must be where the element's own (unwalked) transform says.
    void ExpectQuadsWhereTheTransformsSay() {
        Batch2D batch;
        ui.Draw(engine.GetScene(), batch);
        // Four vertices per image, no more and no fewer. This has to stop the helper on failure,
        // because the loop below indexes the vertices on that assumption.
        ASSERT_EQ(batch.vertices.size(), drawOrder.size() * 4);
        for (std::size_t i = 0; i < drawOrder.size(); ++i) {
            SCOPED_TRACE("element " + std::to_string(i));
            Vector2 corners[4];
            drawOrder[i]->Rect()->GetScreenCorners(corners);
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(batch.vertices[i * 4 + k].position.x, corners[k].x, 1e-2f);
                EXPECT_NEAR(batch.vertices[i * 4 + k].position.y, corners[k].y, 1e-2f);
            }
        }
    }
};

TEST_F(UISystemTest, EachElementDrawsWhereItsTransformPutsItAndFollowsChanges) {
    // A deep chain of stretched, offset, scaled and turned panels, a plain object between two of them (its
    // child lays out from its own anchored position), and a nested scaled canvas that draws on its own.
    RectTransform* parent = &*root.GetComponent<RectTransform>();
    std::vector<RectTransform*> chain;
    for (int d = 0; d < 6; ++d) {
        RectTransform& r = Element(parent->transform, {0.1f, 0.2f}, {0.9f, 0.7f}, {0.3f, 0.6f},
                                   {5.0f * float(d), -3.0f}, {10.0f, 20.0f});
        // An uneven scale here and a turn two levels further down combine into a skew, so the
        // deeper panels are no longer upright rectangles. That is why all four corners are
        // compared and not just two opposite ones.
        if (d == 2) r.transform.SetLocalScale({0.8f, 1.25f, 1.0f});
        if (d == 4) r.transform.SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
        chain.push_back(&r);
        parent = &r;
    }
    // Made after the whole chain on purpose: as a later child of the second panel, its element is
    // drawn after the panels nested below that one. Creation order and draw order thus stay equal,
    // as the quad check needs.
    GameObject& plain = engine.GetScene().CreateGameObject("Plain", &chain[1]->transform);
    Element(plain.transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40.0f, 40.0f}, {30.0f, 30.0f});
    GameObject& nested = engine.GetScene().CreateGameObject("Nested", &chain[0]->transform);
    EnsureRect(nested);
    Canvas& inner = nested.AddComponent<Canvas>();
    inner.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    inner.referenceResolution = {400.0f, 600.0f};
    inner.sortingOrder = 1;  // draws after the outer canvas
    Element(nested.transform, {0.0f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {12.0f, 8.0f}, {-4.0f, -4.0f});

    ExpectQuadsWhereTheTransformsSay();
    // Changes between frames are seen at the next walk: nothing of the last one is kept.
    chain[0]->sizeDelta = {120.0f, -40.0f};
    chain[3]->anchoredPosition = {-17.0f, 9.0f};
    // A change in the middle of the chain has to reach the panels below it and the element under
    // the plain object, though none of those were touched themselves.
    chain[1]->transform.SetLocalScale({1.5f, 0.5f, 1.0f});
    root.GetComponent<Canvas>()->ForceScreenSize({1000, 700});
    ExpectQuadsWhereTheTransformsSay();
}

// Compares vertices, indices and commands byte by byte, so even a tiny rounding difference counts.
// Sizes are compared first, which keeps the byte comparison inside both arrays, and empty arrays
// skip it because their data pointer may be null.
bool SameBatch(const Batch2D& a, const Batch2D& b) {
    auto same = [](const auto& x, const auto& y) {
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
    };
    return same(a.vertices, b.vertices) && same(a.indices, b.indices) && same(a.commands, b.commands);
}

// A HUD at rest re-uses its triangles; each kind of change makes them again, exactly as a UI system that
// never drew before would, until it rests again.
TEST_F(UISystemTest, TheBatchIsMadeAgainOnlyWhenWhatItShowsChanged) {
    // Half-filled images show only part of their sprite, so the gauge lets the later fill and fill
    // method changes alter the triangles.
    RectTransform& gaugeRect = Element(root.transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
    Image& gauge = *drawOrder.back();
    gauge.sprite = UIAtlas::Shared().GetIcon(Icon::Money);
    gauge.type = ImageType::Filled;
    gauge.SetFillAmount(0.5f);
    GameObject& label = engine.GetScene().CreateGameObject("Label", &root.transform);
    EnsureRect(label).sizeDelta = {300.0f, 60.0f};
    Text& text = label.AddComponent<Text>();
    text.SetText("12");
    GameObject& top = engine.GetScene().CreateGameObject("Top");
    EnsureRect(top);
    // A second top-level canvas, drawn above the first through its order of 5. Changing that to -5
    // later swaps the two without touching any element.
    Canvas& topCanvas = top.AddComponent<Canvas>();
    topCanvas.ForceScreenSize({800, 1200});
    topCanvas.sortingOrder = 5;
    Element(top.transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    Image& cover = *drawOrder.back();

    // Draws into a new batch on each call, because drawing appends: a reused batch would hold the
    // triangles of earlier calls too.
    auto draw = [&](const UISystem& by) {
        Batch2D batch;
        by.Draw(engine.GetScene(), batch);
        return batch;
    };
    draw(ui);
    draw(ui);  // at rest: kept
    // The count is taken after two draws, so the work of the first ones does not matter. The next
    // two must leave it unchanged.
    const int first = ui.BatchRebuilds();
    draw(ui);
    draw(ui);
    EXPECT_EQ(ui.BatchRebuilds(), first) << "nothing changed, nothing made again";

    // The changes run in this order and add up, so a step may rely on earlier ones: enabling
    // follows disabling, and the text is altered while its label is still active. References to
    // images stay good when a new element makes the recorded list grow, since the list holds
    // pointers.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"colour",
         [&] {
             gauge.color = {1.0f, 0.0f, 0.0f, 1.0f};
         }},
        {"tint",
         [&] {
             gauge.SetTint({0.5f, 0.5f, 0.5f, 1.0f});
         }},
        {"position",
         [&] {
             gaugeRect.anchoredPosition = {10.0f, 0.0f};
         }},
        {"size",
         [&] {
             gaugeRect.sizeDelta = {220.0f, 50.0f};
         }},
        {"pivot",
         [&] {
             // Moving the pivot without touching the position shifts the rectangle. It is 220 wide
             // with its pivot at 10 from the canvas centre, so it goes from -100..120 to 10..230.
             gaugeRect.pivot = {0.0f, 0.5f};
         }},
        {"scale",
         [&] {
             // Scaling works around the pivot, now the left edge, so the rectangle shrinks from
             // 10..230 to 10..120.
             gaugeRect.transform.SetLocalScale({0.5f, 0.5f, 1.0f});
         }},
        {"screen size",
         [&] {
             // The root's centre moves from (400, 600) to (300, 450), and centred elements move
             // with it. The second canvas keeps its own forced size.
             root.GetComponent<Canvas>()->ForceScreenSize({600, 900});
         }},
        {"fill", [&] { gauge.SetFillAmount(0.75f); }},
        {"fill method", [&] { gauge.fillMethod = FillMethod::Radial360; }},
        {"sprite", [&] { gauge.sprite = UIAtlas::Shared().GetIcon(Icon::Gear); }},
        {"no sprite", [&] { gauge.sprite.reset(); }},
        {"text", [&] { text.SetText("13"); }},
        {"font size", [&] { text.fontSize = 20.0f; }},
        {"alignment", [&] { text.alignment = TextAlignment::UpperLeft; }},
        {"disabled", [&] { gauge.SetEnabled(false); }},
        {"enabled", [&] { gauge.SetEnabled(true); }},
        {"inactive", [&] { label.SetActive(false); }},
        {"canvas order", [&] { topCanvas.sortingOrder = -5; }},
        {"a new element",
         [&] {
             Element(root.transform, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10});
         }},
        {"a destroyed element",
         [&] {
             engine.GetScene().Destroy(cover.gameObject);
             // No frame runs here, so the pending removal is carried out by hand before the next
             // draw. It comes last because the cover must not be used afterwards.
             engine.GetScene().FlushDestroyed();
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const int before = ui.BatchRebuilds();
        change();
        // A new system per change has nothing kept from before, so its first batch shows what a
        // full build gives. If the tested system had missed the change, the two would differ.
        UISystem fresh;
        EXPECT_TRUE(SameBatch(draw(ui), draw(fresh))) << "the triangles show the change";
        EXPECT_GT(ui.BatchRebuilds(), before);
        EXPECT_TRUE(SameBatch(draw(ui), draw(fresh)));
        // Read after the second draw, not the first: a change may cost a rebuild on either of
        // those two draws, but the third has to re-use the triangles.
        const int rested = ui.BatchRebuilds();
        EXPECT_TRUE(SameBatch(draw(ui), draw(fresh)));
        EXPECT_EQ(ui.BatchRebuilds(), rested) << "and are re-used once at rest";
    }

    // Something already in the batch (another overlay first) is drawn after, never replaced.
    Batch2D shared;
    AppendPlainText(shared, "x", {0.0f, 100.0f}, 20.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    const std::size_t before = shared.vertices.size();
    ui.Draw(engine.GetScene(), shared);
    // The expected total is the vertices already there plus what the UI draws on its own.
    // Replacing the contents would lose the first part.
    EXPECT_EQ(shared.vertices.size(), before + draw(ui).vertices.size());
}

// The pointer rests at the centre of the 800 × 1200 canvas, which has no image of its own, so at
// first nothing is under it. The button then appears over 350 to 450 by 550 to 650. If the system
// looked for what is under the pointer only after a movement, it would miss the button and the
// press would go nowhere.
TEST_F(UISystemTest, APointerAtRestStillPressesAButtonThatAppearedUnderIt) {
    const Vector2 at{400.0f, 600.0f};
    pointer.state = {at, false, false, false};
    engine.Frame(0.016f);
    EXPECT_FALSE(ui.IsPointerOverUI());

    RectTransform& r = Element(root.transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {100, 100});
    Button& button = r.gameObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    engine.Frame(0.016f);  // the pointer did not move
    pointer.Press(at);
    engine.Frame(0.016f);
    EXPECT_TRUE(ui.IsPointerOverUI());
    EXPECT_TRUE(button.IsPressed());
    pointer.Hold(at);
    engine.Frame(0.016f);
    pointer.Release(at);
    engine.Frame(0.016f);
    // Press, hold and release each get their own frame, and together they must count as one click,
    // not one per frame.
    EXPECT_EQ(clicks, 1);

    // Moving off and back is seen while nothing is pressed.
    pointer.state = {{10.0f, 10.0f}, false, false, false};
    // The point (10, 10) lies well outside the button, so the earlier answer has to be dropped and
    // then found again on return.
    engine.Frame(0.016f);
    EXPECT_FALSE(ui.IsPointerOverUI());
    pointer.state = {at, false, false, false};
    engine.Frame(0.016f);
    EXPECT_TRUE(ui.IsPointerOverUI());
}

}  // namespace
