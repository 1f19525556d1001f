// Draws a small scene on the GPU and checks the picture: something is drawn, and the HUD shows text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISystem.h"
#include "support/GpuFrame.h"

namespace {

using namespace engine;

constexpr int W = 360, H = 640;

struct FrameTest : ::testing::Test {
    testing_support::GpuFrame frame{W, H};
    Engine engine;
    UISystem& ui = engine.UI();
    Text* label = nullptr;
    std::vector<std::uint8_t>& pixels = frame.pixels;
    GlRenderer& renderer = frame.renderer;

    void SetUp() override {
        if (std::string why = frame.Open(engine, ui, /*samples=*/0); !why.empty()) GTEST_SKIP() << why;
        Build();
    }
    void TearDown() override { frame.Close(); }

    void Build() {
        Scene& s = engine.GetScene();
        GameObject& cam = s.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        Camera& c = cam.AddComponent<Camera>();
        c.orthographicSize = 6.0f;
        c.backgroundColor = {0.2f, 0.4f, 0.9f, 1.0f};
        cam.transform.SetRotation(math::Euler(45, 0, 0));
        cam.transform.SetPosition(Vector3(0, 0, 0) - cam.transform.Forward() * 20.0f);
        GameObject& floor = s.CreateGameObject("Floor");
        floor.transform.SetLocalScale({10, 1, 10});
        floor.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Plane),
                                         MakeMaterial("floor", {0.9f, 0.85f, 0.7f, 1}));
        GameObject& box = s.CreateGameObject("Box");
        box.transform.SetPosition({0, 1, 0});
        box.transform.SetLocalScale({2, 2, 2});
        box.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::RoundedBox),
                                       MakeMaterial("box", {1, 0.3f, 0.2f, 1}));

        GameObject& canvas = s.CreateGameObject("HUD");
        EnsureRect(canvas);
        canvas.AddComponent<Canvas>();
        GameObject& panel = s.CreateGameObject("Panel", &canvas.transform);
        RectTransform& pr = EnsureRect(panel);
        pr.anchorMin = pr.anchorMax = pr.pivot = Vector2(0.5f, 1.0f);
        pr.anchoredPosition = Vector2(0, -20);
        pr.sizeDelta = Vector2(240, 70);  // screen rows 20..90, columns 60..300
        panel.AddComponent<Image>().color = {0.05f, 0.05f, 0.1f, 1.0f};
        GameObject& text = s.CreateGameObject("Money", &panel.transform);
        EnsureRect(text).Stretch();
        label = &text.AddComponent<Text>();
        label->fontSize = 48.0f;
        label->color = {1, 1, 1, 1};
    }

    void Draw() { frame.Draw(); }
    const std::uint8_t* At(int x, int yFromTop) const { return frame.At(x, yFromTop); }
    // Share of the HUD panel's pixels that are (nearly) the text's white.
    float TextShare() const { return frame.WhiteShare(62, 22, 298, 88, 200); }
};

TEST_F(FrameTest, SceneIsDrawnAndTheHudHoldsText) {
    if (!UIAtlas::Shared().GetFont().Loaded()) GTEST_SKIP() << "no TrueType font";
    label->SetText("<sprite=0>1,500");
    Draw();
    // Not blank: the sky, the floor and the lit box all show, and the box is in the middle.
    const std::uint8_t* sky = At(5, H - 5);
    const std::uint8_t* middle = At(W / 2, H / 2);
    EXPECT_GT(sky[2], sky[0] + 60) << "background colour at the bottom corner";
    EXPECT_GT(middle[0], middle[2] + 60) << "the red box in the middle";
    for (std::size_t i = 3; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], 255) << "the frame is opaque";
    EXPECT_GT(frame.DistinctColours(), 20) << "shading, shadow and text give many colours";
    const float share = TextShare();
    EXPECT_GT(share, 0.04f);
    EXPECT_LT(share, 0.6f);
    // The panel itself is dark where no glyph is.
    EXPECT_LT(At(64, 24)[0], 40);

    // With the text gone, the same region holds no white at all.
    label->SetText("");
    Draw();
    EXPECT_LT(TextShare(), 0.001f);
}

TEST_F(FrameTest, TheBoxCastsAShadowOnTheFloorFromTheFirstFrameUnlessThatIsLeftShadowless) {
    auto brightness = [&](Vector3 world) {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world, W, H);
        const std::uint8_t* px = At(static_cast<int>(p.x), H - 1 - static_cast<int>(p.y));
        return px[0] + px[1] + px[2];
    };
    // The light falls towards -x and +z, so the floor just left of the box is in its shadow and the floor
    // in front of it is not.
    auto shadowDepth = [&] { return brightness({-1.35f, 0.0f, -2.5f}) - brightness({-1.35f, 0.0f, 0.5f}); };
    Draw();
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_GT(shadowDepth(), 90);
    EXPECT_GT(RenderStats::Last().shadowBatches, 0);

    renderer.shadowlessFrames = 1;
    Draw();
    EXPECT_LT(std::abs(shadowDepth()), 12) << "no shadow";
    EXPECT_EQ(RenderStats::Last().shadowBatches, 0);
    Draw();
    EXPECT_GT(shadowDepth(), 90) << "the next frame has it again";
}

TEST_F(FrameTest, RepeatedModelsDrawInOneInstancedCall) {
    for (int i = 0; i < 30; ++i) {
        GameObject& go = engine.GetScene().CreateGameObject("Money");
        go.transform.SetPosition({-3.0f + 0.2f * static_cast<float>(i), 0.2f, -2});
        go.transform.SetLocalScale({0.3f, 0.15f, 0.2f});
        go.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box),
                                      MakeMaterial("money", {0.3f, 0.8f, 0.3f, 1}));
    }
    Draw();
    // Floor, rounded box, money boxes: three scene draws however many copies there are.
    EXPECT_EQ(RenderStats::Last().sceneBatches, 3);
    EXPECT_EQ(RenderStats::Last().instances, 32);
}

}  // namespace
