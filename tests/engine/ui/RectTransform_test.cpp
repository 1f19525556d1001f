// Rectangle layout: anchors, pivot, offsets, scale, and where the pointer lands.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

// Places rectangles under canvases of known size and compares their corners in screen pixels with
// values worked out by hand. The fixture forces a 1000 × 2000 canvas, so no real window size
// enters the results; its tests hang children on that canvas, set layout fields and read the
// corners back straight away, with no frame run in between. Corner 0 is the lower left and corner
// 2 the upper right. The engine is declared before the canvas reference because that reference is
// initialised from the engine's scene. World-space canvases are checked apart from the fixture,
// through a camera.
struct RectTest : ::testing::Test {
    Engine engine;
    GameObject& canvas = engine.GetScene().CreateGameObject("Canvas");
    RectTest() {
        EnsureRect(canvas);
        canvas.AddComponent<Canvas>().ForceScreenSize({1000, 2000});
    }
    RectTransform& Child(Transform& parent) { return EnsureRect(engine.GetScene().CreateGameObject("Child", &parent)); }
    static void ExpectCorners(const RectTransform& r, Vector2 lo, Vector2 hi) {
        Vector2 c[4];
        r.GetScreenCorners(c);
        EXPECT_NEAR(c[0].x, lo.x, 1e-3f);
        EXPECT_NEAR(c[0].y, lo.y, 1e-3f);
        EXPECT_NEAR(c[2].x, hi.x, 1e-3f);
        EXPECT_NEAR(c[2].y, hi.y, 1e-3f);
    }
};

// Checks the placing rule: the pivot point lands at the anchor plus the position, and the size is
// the anchor span plus the size delta. For the top-pivot case the anchor is (500, 2000), the
// position lowers it to 1930, and a pivot of 1 hangs the 90-high box beneath, giving 1840 to 1930.
// When stretched, the span is the whole canvas, so a delta of -20 leaves 980 pixels, from 10 to
// 990.
TEST_F(RectTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vector2 lo, hi;  // expected screen corners
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 975}, {550, 1025}},
        {"top pivot at the top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -70}, {340, 90}, {330, 1840}, {670, 1930}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {990, 1980}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 100}, {0, 10}, {1000, 110}},
        {"lower-left pivot", {0.25f, 0.25f}, {0.25f, 0.25f}, {0, 0}, {5, 5}, {10, 10}, {255, 505}, {265, 515}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child is made for each case, so no field set by an earlier case carries over. The
        // older siblings stay on the canvas and must not affect the result.
        RectTransform& r = Child(canvas.transform);
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.position;
        r.sizeDelta = c.sizeDelta;
        ExpectCorners(r, c.lo, c.hi);
    }
}

TEST_F(RectTest, SettingOneOffsetKeepsTheOtherCorner) {
    RectTransform& r = Child(canvas.transform);
    r.Stretch();
    // An off-centre pivot makes the offsets harder to keep apart. Raising the bottom to 150 leaves
    // a height of 1850, which puts the pivot at 150 + 0.7 × 1850 = 1445 instead of 1400. The
    // position therefore has to change together with the size, or the top edge would move.
    r.pivot = Vector2(0.3f, 0.7f);
    r.SetOffsetMin({0, 150});
    EXPECT_EQ(r.OffsetMin(), Vector2(0, 150));
    EXPECT_EQ(r.OffsetMax(), Vector2(0, 0));
    ExpectCorners(r, {0, 150}, {1000, 2000});
    r.SetOffsetMax({-10, -20});
    EXPECT_EQ(r.OffsetMin(), Vector2(0, 150));
    ExpectCorners(r, {0, 150}, {990, 1980});
}

// The corner is 100 units wide but inherits the panel's half scale, so it covers 50 pixels inward
// from the panel's upper right: 550 to 600 by 1050 to 1100. The hit test must use the same scaled
// area, which is why x = 540 misses although it would be inside at full size.
TEST_F(RectTest, ScaleAndNestingCarryToChildrenAndHits) {
    RectTransform& panel = Child(canvas.transform);
    panel.sizeDelta = Vector2(400, 400);
    panel.transform.SetLocalScale({0.5f, 0.5f, 1});
    RectTransform& corner = Child(panel.transform);
    corner.anchorMin = corner.anchorMax = Vector2(1, 1);
    corner.pivot = Vector2(1, 1);
    corner.sizeDelta = Vector2(100, 100);
    // The panel spans 400 units at half scale around the centre: 400..600 by 900..1100.
    ExpectCorners(panel, {400, 900}, {600, 1100});
    ExpectCorners(corner, {550, 1050}, {600, 1100});
    EXPECT_TRUE(corner.ContainsScreenPoint({575, 1075}));
    EXPECT_FALSE(corner.ContainsScreenPoint({540, 1075}));
    panel.transform.SetLocalScale({0, 0, 1});  // collapsed: nothing can be hit
    // With zero scale the corners all fall on the panel's centre, (500, 1000). The test asks about
    // exactly that point, the one place where a rectangle without area might still report a hit.
    EXPECT_FALSE(corner.ContainsScreenPoint({500, 1000}));
}

// Shrink takes the smaller of the width and height ratios, so the whole reference stays visible;
// Height looks at the height alone. On a 720 × 1600 screen the ratios are 1 and 1.25, so the two
// modes differ there, while both landscape cases give 0.5625.
TEST_F(RectTest, AScaledCanvasKeepsTheReferenceLayoutOnEveryScreen) {
    struct Case {
        const char* name;
        Vector2 screen;
        CanvasMatch match;
        float scale;  // expected screen pixels per canvas unit for a 720 × 1280 reference
    };
    const Case cases[] = {
        {"smaller window of the same shape", {577, 1026}, CanvasMatch::Shrink, 577.0f / 720.0f},
        {"landscape, shrink", {1280, 720}, CanvasMatch::Shrink, 720.0f / 1280.0f},
        {"landscape, by height", {1280, 720}, CanvasMatch::Height, 720.0f / 1280.0f},
        {"narrow phone, by height", {720, 1600}, CanvasMatch::Height, 1600.0f / 1280.0f},
        {"narrow phone, shrink keeps the width", {720, 1600}, CanvasMatch::Shrink, 1.0f},
        {"twice the reference", {1440, 2560}, CanvasMatch::Shrink, 2.0f},
    };
    Canvas& c = *canvas.GetComponent<Canvas>();
    c.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    c.referenceResolution = {720, 1280};
    RectTransform& button = Child(canvas.transform);
    button.anchorMin = button.anchorMax = {0.5f, 1.0f};
    button.anchoredPosition = {0, -230};
    button.sizeDelta = {360, 110};
    RectTransform& strip = Child(canvas.transform);  // stretched across the bottom with 20-unit margins
    // The anchors span the full width and the size delta of -40 takes 20 units off either end.
    // This checks that stretched elements use the canvas width in units, not the 720 of the
    // reference.
    strip.SetAnchors({0, 0}, {1, 0});
    strip.pivot = {0.5f, 0};
    strip.anchoredPosition = {0, 10};
    strip.sizeDelta = {-40, 100};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.ForceScreenSize(k.screen);
        c.match = k.match;
        const float s = k.scale;
        EXPECT_NEAR(c.ScaleFactor(), s, 1e-5f);
        Vector2 b[4], w[4];
        button.GetScreenCorners(b);
        strip.GetScreenCorners(w);
        // The button hangs 230 units below the top edge. For the narrow phone by height the scale
        // is 1.25, so its centre is at (360, 1312.5) and its edges at x = 135 and 585.
        const Vector2 centre(k.screen.x / 2, k.screen.y - 230 * s);
        EXPECT_NEAR(b[0].x, centre.x - 180 * s, 1e-2f);
        EXPECT_NEAR(b[0].y, centre.y - 55 * s, 1e-2f);
        EXPECT_NEAR(b[2].x, centre.x + 180 * s, 1e-2f);
        EXPECT_NEAR(b[2].y, centre.y + 55 * s, 1e-2f);
        EXPECT_NEAR(w[0].x, 20 * s, 1e-2f);
        EXPECT_NEAR(w[0].y, 10 * s, 1e-2f);
        // The margin scales but the far edge is the real screen edge: 720 - 20 × 1.25 = 695 for
        // the narrow phone by height.
        EXPECT_NEAR(w[2].x, k.screen.x - 20 * s, 1e-2f);
        EXPECT_NEAR(w[2].y, 110 * s, 1e-2f);
        // The pointer hits what is drawn: just inside the scaled edge, and not just beyond it.
        EXPECT_TRUE(button.ContainsScreenPoint(centre + Vector2(180 * s - 1, 0)));
        EXPECT_FALSE(button.ContainsScreenPoint(centre + Vector2(180 * s + 1, 0)));
    }
    // A reference without area cannot scale anything: the canvas keeps plain pixels.
    c.referenceResolution = {0, 1280};
    // The last case left the screen at 1440 × 2560, so the height ratio alone would still be 2. A
    // zero in one direction must turn scaling off altogether.
    EXPECT_EQ(c.ScaleFactor(), 1.0f);
}

}  // namespace

namespace {

TEST(WorldCanvasTest, BalloonsFollowTheirWorldPointAndTheCameraZoom) {
    Engine engine;
    engine::Screen::SetSize(1000, 1000);
    GameObject& camObject = engine.GetScene().CreateGameObject("Main Camera");
    camObject.SetTag("MainCamera");
    Camera& cam = camObject.AddComponent<Camera>();
    cam.orthographicSize = 5.0f;  // 100 pixels per world unit on a 1000-pixel-high screen
    camObject.transform.SetPosition({0, 0, -10});

    GameObject& balloon = engine.GetScene().CreateGameObject("Balloon");
    EnsureRect(balloon).sizeDelta = Vector2(100, 50);  // one world unit wide at the default canvas scale
    Canvas& canvas = balloon.AddComponent<Canvas>();
    canvas.renderMode = CanvasRenderMode::WorldSpace;
    balloon.transform.SetPosition({2, 1, 0});
    Vector2 c[4];
    // At 100 pixels per world unit the point (2, 1) lies 200 right of and 100 above the screen
    // centre, at (700, 600). The balloon is 100 by 50 pixels around it, hence 650 to 750 and 575
    // to 625.
    balloon.GetComponent<RectTransform>()->GetScreenCorners(c);
    EXPECT_NEAR(c[0].x, 650.0f, 1e-2f);
    EXPECT_NEAR(c[0].y, 575.0f, 1e-2f);
    EXPECT_NEAR(c[2].x, 750.0f, 1e-2f);
    EXPECT_NEAR(c[2].y, 625.0f, 1e-2f);
    EXPECT_TRUE(canvas.Visible());

    cam.orthographicSize = 10.0f;  // zooming out halves it on screen
    balloon.GetComponent<RectTransform>()->GetScreenCorners(c);
    EXPECT_NEAR(c[2].x - c[0].x, 50.0f, 1e-2f);
    balloon.transform.SetPosition({0, 0, -20});  // behind the camera
    // The camera stands at z = -10 and sees the balloon at z = 0, so z = -20 is on its far side.
    EXPECT_FALSE(canvas.Visible());
}

}  // namespace
