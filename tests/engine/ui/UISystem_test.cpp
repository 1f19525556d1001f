// The UI system's walk: where it draws each element, and when it looks at what the pointer is over.
#include <gtest/gtest.h>

#include "engine/render/Batch2D.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;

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
    ~UISystemTest() override { ui.SetPointerSource(nullptr); }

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
        if (d == 2) r.transform.SetLocalScale({0.8f, 1.25f, 1.0f});
        if (d == 4) r.transform.SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
        chain.push_back(&r);
        parent = &r;
    }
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
    chain[1]->transform.SetLocalScale({1.5f, 0.5f, 1.0f});
    root.GetComponent<Canvas>()->ForceScreenSize({1000, 700});
    ExpectQuadsWhereTheTransformsSay();
}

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
    EXPECT_EQ(clicks, 1);

    // Moving off and back is seen while nothing is pressed.
    pointer.state = {{10.0f, 10.0f}, false, false, false};
    engine.Frame(0.016f);
    EXPECT_FALSE(ui.IsPointerOverUI());
    pointer.state = {at, false, false, false};
    engine.Frame(0.016f);
    EXPECT_TRUE(ui.IsPointerOverUI());
}

}  // namespace
