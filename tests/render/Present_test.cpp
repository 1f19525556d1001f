// What reaches the window: the frame as drawn, with and without multisampling, and a frame of another shape
// kept whole between black bars.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "support/GpuFrame.h"

namespace {

using namespace engine;

constexpr int W = 240, H = 320;

struct PresentTest : ::testing::TestWithParam<int> {
    testing_support::GpuFrame frame{W, H};
    Engine engine;

    void SetUp() override {
        if (std::string why = frame.Open(engine, engine.UI(), GetParam()); !why.empty()) GTEST_SKIP() << why;
        Scene& s = engine.GetScene();
        GameObject& cam = s.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        Camera& c = cam.AddComponent<Camera>();
        c.orthographicSize = 5.0f;
        c.backgroundColor = {0.2f, 0.4f, 0.9f, 1.0f};
        // Level, so each farther box stands right behind a nearer one.
        cam.transform.SetPosition(Vector3(0, 1, 0) - cam.transform.Forward() * 20.0f);
        // A red box in front of a green one on the left, the other way round on the right: whichever colour
        // is drawn first, only a working depth buffer shows the nearer box at both places.
        Box({-2.0f, 1.0f, -1.0f}, {1, 0.1f, 0.1f});
        Box({-2.0f, 1.0f, 1.0f}, {0.1f, 1, 0.1f});
        Box({2.0f, 1.0f, -1.0f}, {0.1f, 1, 0.1f});
        Box({2.0f, 1.0f, 1.0f}, {1, 0.1f, 0.1f});
    }
    void TearDown() override { frame.Close(); }

    void Box(Vector3 at, Vector3 colour) {
        GameObject& go = engine.GetScene().CreateGameObject("Box");
        go.transform.SetPosition(at);
        go.transform.SetLocalScale({1.5f, 1.5f, 1.5f});
        const bool red = colour.r > 0.5f;
        go.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box),
                                      MakeMaterial(red ? "red" : "green", Vector4(colour, 1.0f)));
    }
    // The frame's pixel where `world` is drawn.
    const std::uint8_t* Seen(Vector3 world) const {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world, W, H);
        return frame.At(static_cast<int>(p.x), H - 1 - static_cast<int>(p.y));
    }
    static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (std::size_t k = 0; k < 3; ++k)
                if (std::abs(a[i + k] - b[i + k]) > 2) {
                    ++n;
                    break;
                }
        return n;
    }
};

TEST_P(PresentTest, TheNearerBoxHidesTheFartherAndTheWindowShowsTheFrameAsDrawn) {
    frame.Draw();
    // The front faces of the nearer boxes (towards -z, the camera's side).
    const std::uint8_t* left = Seen({-2.0f, 1.0f, -1.76f});
    const std::uint8_t* right = Seen({2.0f, 1.0f, -1.76f});
    EXPECT_GT(left[0], left[1] + 60) << "red in front on the left";
    EXPECT_GT(right[1], right[0] + 60) << "green in front on the right";

    frame.renderer.Present(W, H);
    std::vector<std::uint8_t> shown;
    ASSERT_TRUE(frame.renderer.ReadPresented(shown, W, H));
    ASSERT_EQ(shown.size(), frame.pixels.size());
    EXPECT_EQ(Differing(shown, frame.pixels), 0);
}

TEST_P(PresentTest, ANarrowerFrameIsShownWholeBetweenBlackBars) {
    frame.renderer.SetViewport(W / 2, H);
    engine.Frame(1.0f / 60.0f);
    std::vector<std::uint8_t> drawn;
    int w = 0, h = 0;
    ASSERT_TRUE(frame.renderer.ReadPixels(drawn, w, h));
    ASSERT_EQ(w, W / 2);
    frame.renderer.Present(W, H);
    std::vector<std::uint8_t> shown;
    ASSERT_TRUE(frame.renderer.ReadPresented(shown, W, H));
    int bars = 0, middle = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* s = &shown[(static_cast<std::size_t>(y) * W + x) * 4];
            if (x < W / 4 || x >= W / 4 + W / 2) {
                bars += s[0] + s[1] + s[2] > 6 ? 1 : 0;
                continue;
            }
            const std::uint8_t* d = &drawn[(static_cast<std::size_t>(y) * w + (x - W / 4)) * 4];
            middle += std::abs(s[0] - d[0]) + std::abs(s[1] - d[1]) + std::abs(s[2] - d[2]) > 6 ? 1 : 0;
        }
    EXPECT_EQ(bars, 0) << "pixels in the bars that are not black";
    EXPECT_EQ(middle, 0) << "pixels in the middle that are not the frame's";
}

INSTANTIATE_TEST_SUITE_P(Samples, PresentTest, ::testing::Values(0, 2), [](const ::testing::TestParamInfo<int>& i) {
    return i.param ? std::to_string(i.param) + "x" : std::string("Plain");
});

}  // namespace
