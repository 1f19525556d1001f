// The shop as the player sees it, counted headless: what is drawn, the draw-call budget, and the HUD's wiring.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/InputPointerSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISystem.h"
#include "game/customers/Customer.h"
#include "game/player/Cashier.h"
#include "game/player/HumanAnimation.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/scene/ShopLevel.h"
#include "game/stage/Game.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/store/ConfigPanel.h"
#include "game/store/ConfigStore.h"
#include "support/ShopFixture.h"

namespace {

using engine::Vector2;
using engine::Vector4;

// Runs the shop on a portrait screen with the UI and a renderer that only counts. Clicks travel
// from the input through the pointer source to the UI, and the UI draws into the renderer's
// overlay batch, so its draw calls are part of the same statistics as the scene's. The members
// that are references bind to the engine and therefore have to stay declared after it.
class ShopLooks : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is global and some tests change it, so it is set again for every test, before
        // the scene is loaded.
        engine::Screen::SetSize(720, 1280);
        engine.AddSystem(ui);
        engine.AddSystem(renderer);
        engine.SetRendering(true);
        // The lambda keeps a pointer to the fixture; renderer is a member of that same fixture, so
        // the two live equally long.
        renderer.overlays.push_back([this](engine::Batch2D& b) { ui.Draw(engine.GetScene(), b); });
        ui.SetPointerSource(&pointer);
        game = &testing_support::LoadShop(engine);
        testing_support::PutTutorialBehind(engine);  // its camera focus would take the view from the player
    }
    // The renderer is declared after the engine and so destroyed first. Taking the systems out
    // here means the engine no longer refers to it when that happens.
    void TearDown() override {
        engine.SetRendering(false);
        engine.RemoveSystem(renderer);
        engine.RemoveSystem(ui);
    }

    // Returns the first object with exactly this name, or null. Nothing here asks whether the
    // object is active, so hidden ones are found too.
    engine::GameObject* Find(const char* name) {
        for (const auto& go : engine.GetScene().Objects())
            if (go->Name() == name) return go.get();
        return nullptr;
    }
    // The centre of a UI element on screen.
    Vector2 CentreOf(const char* name) {
        engine::GameObject* go = Find(name);
        EXPECT_NE(go, nullptr) << name;
        Vector2 c[4];
        go->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
        // Corners 0 and 2 lie opposite each other, bottom-left and top-right, so their mean is the
        // centre. For the money panel on a 720 × 1280 screen, (24, 1168) and (304, 1252) give
        // (164, 1210).
        return (c[0] + c[2]) * 0.5f;
    }
    // Press and release each get a frame of their own, so that the UI sees the button go down and
    // then come up. The third frame lets whatever the click started take effect before the test
    // looks.
    void Click(const Vector2& at) {
        input.FeedMouseButton(true, at);
        engine.Frame(1.0f / 60.0f);
        input.FeedMouseButton(false, at);
        engine.Frame(1.0f / 60.0f);
        engine.Frame(1.0f / 60.0f);
    }
    // Counts the mesh renderers on root and on everything below it, walking the tree with a stack
    // of its own instead of recursion. Inactive objects and disabled renderers count as well.
    static int Renderers(const engine::GameObject& root) {
        int n = 0;
        std::vector<const engine::Transform*> todo{&root.transform};
        while (!todo.empty()) {
            const engine::Transform* t = todo.back();
            todo.pop_back();
            n += t->gameObject.GetComponent<engine::MeshRenderer>() ? 1 : 0;
            for (const engine::Transform* c : t->Children()) todo.push_back(c);
        }
        return n;
    }

    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    engine::Input& input = engine.GetInput();
    engine::UISystem& ui = engine.UI();
    engine::NullRenderer renderer;
    engine::InputPointerSource pointer;
    game::Game* game = nullptr;
};

TEST_F(ShopLooks, EveryPartOfTheShopIsDrawn) {
    // The names have to match the scene's objects exactly. A part may carry its renderers on
    // itself or anywhere below, since the count takes in the whole subtree.
    for (const char* name : {"Ground", "Field", "Wall North", "Door", "Pavement", "Cashier Counter", "Goal Counter",
                             "Ladder", "Bridge", "Channel", "Bed 0", "Deck Loft", "PlayerGradeUpArea 1"}) {
        engine::GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        EXPECT_GT(Renderers(*go), 0) << name << " has no look";
    }
    // The stage's materials land on renderers that draw.
    EXPECT_TRUE(game->Ground && game->Ground->GetMaterial());
    ASSERT_FALSE(game->cashers.empty());
    // The cast gives null both for an empty reference and for a renderer of another kind, so one
    // check covers the two.
    EXPECT_NE(dynamic_cast<engine::MeshRenderer*>(game->cashers[0].Get()), nullptr);

    engine::GameObject& player = game->playerMove->gameObject;
    EXPECT_GE(Renderers(player), 6) << "body, head, two arms, two legs";
    EXPECT_NE(player.GetComponentInChildren<game::HumanAnimation>(), nullptr);
}

// Where the main camera's view meets the floor at normalised screen point (sx, sy), origin bottom-left.
engine::Vector3 FloorAt(const engine::Camera& cam, float sx, float sy, float aspect) {
    // Half the height of the view at distance 1 from the camera; a vertical angle of 40 degrees
    // gives tan 20° = 0.364. Multiplied by the aspect it becomes half the width.
    const float t = std::tan(cam.fieldOfView * engine::Deg2Rad * 0.5f);
    // Maps 0..1 to -1..1, so (0.5, 0.5) looks straight ahead and sx = 0 along the left edge. The
    // vector isn't normalised, which does not matter because the last line scales it anyway.
    const engine::Vector3 dir =
        cam.transform.Rotation() * engine::Vector3((sx * 2.0f - 1.0f) * t * aspect, (sy * 2.0f - 1.0f) * t, 1.0f);
    const engine::Vector3 from = cam.transform.Position();
    // Stretches the ray until its height is zero: from 10 up with dir.y = -0.5 the factor is 20.
    // The ray must point downwards, since a level one never meets the floor and a rising one would
    // give a point behind the camera.
    return from + dir * (-from.y / dir.y);
}

// Portrait and landscape frame the same stretch of floor across their shorter side, with the player about a
// tenth of it; the longer side shows more of the shop.
TEST_F(ShopLooks, TheCameraFramesThePlayerAlikeInEveryShapeOfScreen) {
    struct Seen {
        float share;   // the player's height over the screen's shorter side
        float across;  // metres of floor across the screen at the player
    };
    // Filled in the order of the sizes below: 0 is portrait, 1 and 2 are landscape. The
    // comparisons after the loop rely on it.
    std::vector<Seen> seen;
    for (const engine::Vector2 size :
         {engine::Vector2{720, 1280}, engine::Vector2{1280, 720}, engine::Vector2{1920, 1080}}) {
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        // Half a second for the camera to adapt to the new shape before it is measured.
        engine.Run(30, 1.0f / 60.0f);
        engine::Camera* cam = engine::Camera::Main();
        ASSERT_NE(cam, nullptr);
        EXPECT_FALSE(cam->orthographic) << "a narrow perspective lens shows the sides of things";
        const float aspect = size.x / size.y;
        // The camera stores its vertical angle, and this works out the horizontal one. At 40
        // degrees and an aspect of 0.5625, 0.364 × 0.5625 = 0.205, whose arc tangent is 11.6
        // degrees, so the view is about 23 degrees across.
        const float across =
            2.0f * std::atan(std::tan(cam->fieldOfView * engine::Deg2Rad * 0.5f) * aspect) * engine::Rad2Deg;
        EXPECT_LE(std::min(cam->fieldOfView, across), 40.0f) << "narrow across the shorter side";
        const engine::Vector3 feet = game->playerMove->transform.Position();
        const engine::Vector3 bottom = cam->WorldToScreenPoint(feet, size.x, size.y);
        // A point 1.3 above the feet stands for the top of the player.
        const float top = cam->WorldToScreenPoint(feet + engine::Vector3{0.0f, 1.3f, 0.0f}, size.x, size.y).y;
        const float share = (top - bottom.y) / std::min(size.x, size.y);
        // On a shorter side of 720 pixels the two limits are about 58 and 94 pixels; on 1080 they
        // are about 86 and 140.
        EXPECT_GT(share, 0.08f) << size.x << "x" << size.y;
        EXPECT_LT(share, 0.13f) << size.x << "x" << size.y;
        EXPECT_GT(bottom.y / size.y, 0.2f) << "the player stands in the view, not at its edge";
        EXPECT_LT(top / size.y, 0.8f);
        EXPECT_GT(bottom.x / size.x, 0.3f) << "and near the middle across";
        EXPECT_LT(bottom.x / size.x, 0.7f);
        // Both rays pass through the screen row of the player's feet, so the width is measured at
        // the player's distance and not at the near or far edge of the view.
        const engine::Vector3 left = FloorAt(*cam, 0.0f, bottom.y / size.y, aspect);
        const engine::Vector3 right = FloorAt(*cam, 1.0f, bottom.y / size.y, aspect);
        seen.push_back({share, right.x - left.x});
    }
    EXPECT_NEAR(seen[0].share, seen[1].share, 0.02f) << "portrait and landscape show the player alike";
    // Both sizes are 16:9, so the framing should be the same and the tolerance can be much tighter
    // than between portrait and landscape.
    EXPECT_NEAR(seen[1].share, seen[2].share, 0.005f) << "two landscape sizes differ only in pixels";
    EXPECT_GT(seen[1].across, seen[0].across * 1.4f) << "landscape shows more of the shop to the sides";
}

TEST_F(ShopLooks, TheViewStaysOnTheShopFloorAndShowsTheStreetAtTheFront) {
    const game::ShopLevel level = game::ShopLevel::Load();
    // The floor is centred on the origin, so its edges lie at plus and minus half its size. The y
    // of floorSize is the depth, along z.
    const float halfX = level.floorSize.x * 0.5f, halfZ = level.floorSize.y * 0.5f;
    const float aspect = 720.0f / 1280.0f;
    if (game->gameStartPanel) game->gameStartPanel->Close();
    // The first stage's tutorial would hold the camera on its first target.
    testing_support::PutTutorialBehind(engine);
    struct Case {
        const char* where;
        engine::Vector3 at;
    };
    // Each spot is 0.6 inside an edge of the floor, about as far out as the view has to follow.
    // The shop front has to stay last, because the checks after the loop measure the view it
    // leaves behind.
    const Case cases[] = {{"west wall", {-halfX + 0.6f, 0.0f, 0.0f}},
                          {"east wall", {halfX - 0.6f, 0.0f, 0.0f}},
                          {"shop front", {0.0f, 0.0f, -halfZ + 0.6f}}};
    for (const Case& c : cases) {
        game->playerMove->transform.SetPosition(c.at);
        // The player is moved in one jump, so the camera gets two seconds to catch up.
        engine.Run(120, 1.0f / 60.0f);
        engine::Camera* cam = engine::Camera::Main();
        ASSERT_NE(cam, nullptr);
        // The sides of the view at mid-height reach at most the walls' outer faces.
        const float left = FloorAt(*cam, 0.0f, 0.5f, aspect).x, right = FloorAt(*cam, 1.0f, 0.5f, aspect).x;
        EXPECT_GE(left, -halfX - 0.6f) << c.where;
        EXPECT_LE(right, halfX + 0.6f) << c.where;
        const engine::Vector3 feet = cam->WorldToScreenPoint(c.at, 720.0f, 1280.0f);
        EXPECT_GT(feet.x, 0.0f) << c.where << ": the player stays in view";
        EXPECT_LT(feet.x, 720.0f) << c.where;
        EXPECT_GT(feet.y, 0.0f) << c.where;
    }
    // At the front the bottom of the view shows the shop front and a strip of the pavement, no more.
    engine::Camera* cam = engine::Camera::Main();
    // The camera still stands where the loop's last case left it, at the shop front. The middle of
    // the bottom edge of the screen shows the nearest floor in view, which must lie between 0.5
    // and 3 beyond the front edge.
    const float nearZ = FloorAt(*cam, 0.5f, 0.0f, aspect).z;
    EXPECT_LT(nearZ, -halfZ - 0.5f) << "the pavement before the door shows";
    EXPECT_GT(nearZ, -halfZ - 3.0f) << "the street takes no more than a strip";

    // The door spans where customers come in and go out.
    engine::GameObject* door = Find("Door");
    ASSERT_NE(door, nullptr);
    for (const auto& wp : level.waypoints) {
        // Only the way in and the way out have to line up with the door; the other waypoints are
        // passed over.
        if (wp.name != "startStep" && wp.name != "endStep") continue;
        EXPECT_LT(std::fabs(wp.position.x - door->transform.Position().x), 2.5f) << wp.name;
    }
}

TEST_F(ShopLooks, CustomersOfDifferentTemplatesLookDifferentAndVipsStandOut) {
    testing_support::FillShop(*game);
    engine.Frame(1.0f / 60.0f);
    // A set keeps equal colours once, so its size is the number of different shirts.
    std::set<std::tuple<float, float, float>> shirts;
    int vips = 0, crowns = 0;
    for (engine::GameObject* go : engine.GetScene().FindGameObjectsWithTag("Customer")) {
        // Customers that are not in use at the moment would distort the counts.
        if (!go->ActiveInHierarchy()) continue;
        engine::Transform* model = go->transform.Find("Model");
        ASSERT_NE(model, nullptr);
        engine::Transform* body = model->Find("Body");
        ASSERT_NE(body, nullptr);
        engine::Transform* mesh = body->Find("Mesh");
        ASSERT_NE(mesh, nullptr);
        const Vector4 c = mesh->gameObject.GetComponent<engine::MeshRenderer>()->GetMaterial()->color;
        shirts.insert({c.r, c.g, c.b});
        // A prefix test: rfind with position 0 can only match at the very start of the name.
        const bool vip = go->Name().rfind("Vip", 0) == 0;
        vips += vip ? 1 : 0;
        bool crowned = false;
        // The crown may sit at any depth, so the whole customer is searched. It sets a flag and is
        // not counted directly, so a customer adds at most one to crowns.
        std::vector<engine::Transform*> todo{&go->transform};
        while (!todo.empty()) {
            engine::Transform* t = todo.back();
            todo.pop_back();
            crowned = crowned || t->gameObject.Name() == "Crown";
            for (engine::Transform* child : t->Children()) todo.push_back(child);
        }
        crowns += crowned ? 1 : 0;
        EXPECT_EQ(crowned, vip) << go->Name();
    }
    // Without this the comparison of crowns with VIPs would also pass in a shop that has neither.
    EXPECT_GT(vips, 0);
    EXPECT_EQ(crowns, vips);
    EXPECT_GE(shirts.size(), 3u) << "templates and VIPs each have their own shirt";
}

TEST_F(ShopLooks, TheFullShopStaysWithinSixtyDrawCalls) {
    testing_support::FillShop(*game);
    // The statistics describe the last frame rendered, so a few frames run first to bring the new
    // customers into it.
    engine.Run(3, 1.0f / 60.0f);
    const engine::RenderStats& s = engine::RenderStats::Last();
    int shown = 0;
    for (const auto& go : engine.GetScene().Objects())
        if (auto* r = go->GetComponent<engine::MeshRenderer>(); r && go->ActiveInHierarchy() && r->IsEnabled()) ++shown;
    // A lower bound, as the queue may hold more instances than there are shown renderers. A
    // smaller number would mean that something visible was dropped.
    EXPECT_GE(s.instances, shown) << "every shown renderer is in the queue";
    EXPECT_LE(s.drawCalls, 60) << "scene " << s.sceneBatches << ", shadow " << s.shadowBatches << ", ui "
                               << s.uiBatches;
    // Printed on passing runs too, so the distance to the limit can be read without making the
    // test fail.
    std::printf("[ full shop ] draw calls %d (scene %d, shadow %d, ui %d), %d instances\n", s.drawCalls, s.sceneBatches,
                s.shadowBatches, s.uiBatches, s.instances);
}

TEST_F(ShopLooks, TheHudShowsMoneyAndOpensTheSettings) {
    auto* stock = game->stockPanel.Get();
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->ShownText(), "0") << "the stage start shows the carried money";
    // The goal balloon's row shows what is still missing.
    const auto& remains = game->SalesGoalBalloon()->Shown();
    // Both lists are asserted to have an entry, because their first elements are read below.
    ASSERT_FALSE(remains.empty());
    ASSERT_FALSE(game->SalesGoalBalloon()->itemCountRows.empty());
    const game::ItemCountRow& goalRow = *game->SalesGoalBalloon()->itemCountRows[0];
    EXPECT_EQ(goalRow.CurrentText(), std::to_string(remains[0].second));
    EXPECT_EQ(goalRow.CurrentItemType(), game::ItemType::Money);

    // The start button lets the player move; then the settings button opens the panel and holds the player.
    ASSERT_TRUE(game->gameStartPanel->IsOpen());
    // Has to come before the settings button: the start panel is open and the player takes no
    // input until it closes.
    Click(CentreOf("StartButton"));
    EXPECT_FALSE(game->gameStartPanel->IsOpen());
    EXPECT_TRUE(game->playerMove->InputEnabled());
    Click(CentreOf("ConfigButton"));
    ASSERT_TRUE(game->configPanel->gameObject.ActiveSelf());
    EXPECT_FALSE(game->playerMove->InputEnabled());
    EXPECT_FALSE(game->playerMove->joystick->IsVisible()) << "a press on a button never drives the joystick";

    engine::GameObject* soundButton = Find("SoundButton");
    ASSERT_NE(soundButton, nullptr);
    // The same label is read again after the click, so its text must change in place.
    engine::Text* label = soundButton->GetComponentInChildren<engine::Text>();
    // The switch shows its state as a symbol: the speaker with waves, then crossed out.
    auto tag = [](engine::Icon icon) { return "<sprite=" + std::to_string(static_cast<int>(icon)) + ">"; };
    EXPECT_EQ(label->GetText(), tag(engine::Icon::SoundOn));
    Click(CentreOf("SoundButton"));
    // The switch writes through to the store, so both the stored setting and the symbol are
    // checked.
    EXPECT_FALSE(game::ConfigStore::Instance().soundEnabled);
    EXPECT_EQ(label->GetText(), tag(engine::Icon::SoundOff));
    Click(CentreOf("VibrationButton"));
    EXPECT_FALSE(game::ConfigStore::Instance().vibrationEnabled);

    Click(CentreOf("CloseButton"));
    EXPECT_FALSE(game->configPanel->gameObject.ActiveSelf());
    EXPECT_TRUE(game->playerMove->InputEnabled());
}

TEST_F(ShopLooks, ADragOnTheFloorShowsTheJoystickAndADragFromAButtonDoesNot) {
    Click(CentreOf("StartButton"));
    game::Joystick& stick = *game->playerMove->joystick;
    engine::Transform* ringTransform = stick.transform.Find("Ring");
    ASSERT_NE(ringTransform, nullptr);
    engine::GameObject* ring = &ringTransform->gameObject;

    // Moves the pointer by (60, 80), a distance of 100 pixels, with a frame after the press and
    // another after the move. The button is left down, so the checks that follow see a drag in
    // progress, and the caller has to release it.
    auto drag = [&](Vector2 from) {
        input.FeedMouseButton(true, from);
        engine.Frame(1.0f / 60.0f);
        input.FeedMouseMotion(from + Vector2(60.0f, 80.0f));
        engine.Frame(1.0f / 60.0f);
    };
    const Vector2 floor{360.0f, 500.0f};
    drag(floor);
    EXPECT_TRUE(stick.IsVisible());
    ASSERT_TRUE(ring->ActiveSelf());
    // The ring sits where the drag started: 140 pixels below the centre of a 720 × 1280 screen.
    const Vector2 at = ring->GetComponent<engine::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_NEAR(at.y, -140.0f, 0.5f);
    input.FeedMouseButton(false, floor);
    engine.Run(2, 1.0f / 60.0f);
    EXPECT_FALSE(ring->ActiveSelf());

    // The same movement as before, but begun on a button. The UI takes this press, so neither the
    // ring nor the player may react.
    drag(CentreOf("ConfigButton"));
    EXPECT_FALSE(stick.IsVisible());
    EXPECT_FALSE(ring->ActiveSelf());
    EXPECT_FALSE(game->playerMove->Dragging());
}

TEST_F(ShopLooks, TheHudScalesWithTheWindowAndTapsLandOnWhatIsDrawn) {
    // The money panel hangs from the top-left corner: 24 × 28 units in, 280 × 84 units large.
    auto expectPanel = [&](Vector2 screen, float s) {
        Vector2 c[4];
        Find("PlayerStockPanel")->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
        // Screen y counts upwards while the panel hangs from the top, so its lower edge is 28 + 84
        // = 112 units down and its right edge 24 + 280 = 304 units in. At 577 × 1026 the scale is
        // 0.801, which puts the lower-left corner near (19.2, 936.2).
        EXPECT_NEAR(c[0].x, 24 * s, 0.01f);
        EXPECT_NEAR(c[0].y, screen.y - 112 * s, 0.01f);
        EXPECT_NEAR(c[2].x, 304 * s, 0.01f);
        EXPECT_NEAR(c[2].y, screen.y - 28 * s, 0.01f);
    };
    // The UI layout and the pointer input each have their own idea of the screen size. If only one
    // were changed, clicks would no longer match what is drawn.
    auto resize = [&](Vector2 screen) {
        engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        input.SetScreenSize(screen);
    };
    const Vector2 fitted{577, 1026};  // a 720 × 1280 window fitted to a 1080p desktop
    resize(fitted);
    // The smaller of the two ratios sets the scale: 577 / 720 = 0.8014 is just below 1026 / 1280 =
    // 0.8016, so here the width decides.
    expectPanel(fitted, 577.0f / 720.0f);

    const Vector2 landscape{1280, 720};  // limited by height: 0.5625 pixels per unit
    const float s = 720.0f / 1280.0f;
    resize(landscape);
    expectPanel(landscape, s);
    // The button's centre is 230 units below the top edge, and 230 × 0.5625 = 129 pixels puts it
    // at a height of about 591.
    Click({640, 720 - 230 * s});
    EXPECT_FALSE(game->gameStartPanel->IsOpen()) << "the start button, where it is drawn";
    // At (1210, 650) this misses the button, whose centre is really 70 × 0.5625 = 39 pixels from
    // both edges, near (1241, 681). A layout that ignored the scale would open the panel here.
    Click({1280 - 70, 720 - 70});
    EXPECT_FALSE(game->configPanel->gameObject.ActiveSelf()) << "the settings button's unscaled place is floor";
    Click({1280 - 70 * s, 720 - 70 * s});
    EXPECT_TRUE(game->configPanel->gameObject.ActiveSelf());
    Click(CentreOf("CloseButton"));
    ASSERT_FALSE(game->configPanel->gameObject.ActiveSelf());

    // The joystick ring still appears under the finger: 160 pixels below the centre is 160 / s units.
    game::Joystick& stick = *game->playerMove->joystick;
    input.FeedMouseButton(true, {640, 200});
    engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(stick.IsVisible());
    engine::RectTransform& ring = *stick.transform.Find("Ring")->gameObject.GetComponent<engine::RectTransform>();
    Vector2 c[4];
    ring.GetScreenCorners(c);
    // Screen corners already include the scale, so the centre can be compared directly with the
    // pixel that was pressed.
    EXPECT_NEAR((c[0].x + c[2].x) / 2, 640.0f, 0.5f);
    EXPECT_NEAR((c[0].y + c[2].y) / 2, 200.0f, 0.5f);
    EXPECT_NEAR(c[2].x - c[0].x, stick.outerSize.x * s, 0.5f) << "the ring scales with the rest of the HUD";
    input.FeedMouseButton(false, {640, 200});
    engine.Frame(1.0f / 60.0f);
}

}  // namespace
