// The real shop's stage panels: the start card leaves the shop's stations in view on a tall and a wide screen,
// the goal balloon stays on screen, and a met goal leads through the clear panel and the map to the next stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/customers/Bed.h"
#include "game/player/PlayerMove.h"
#include "game/scene/ClearPanelLooks.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/Goal.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/stage/ScalingButton.h"
#include "game/stage/WorldMapPanel.h"
#include "game/store/PermanentStore.h"
#include "support/ShopFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Grows around the points added to it. It starts inside out, with min far above max, so the first
// point sets both ends. While it is still empty it overlaps nothing and is not on screen, but it
// does count as inside.
struct ScreenBox {
    Vector2 min{1e9f}, max{-1e9f};
    void Add(const Vector2& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // The comparisons are strict, so boxes that only share an edge do not overlap: 0..10 and
    // 10..20 are apart because 10 < 10 is false.
    bool Overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool Inside(float w, float h) const { return min.x >= 0 && min.y >= 0 && max.x <= w && max.y <= h; }
};

// Takes in all four corners instead of two opposite ones, so the box also encloses an element that
// is turned.
ScreenBox BoxOf(const engine::RectTransform& rect) {
    Vector2 corners[4];
    rect.GetScreenCorners(corners);
    ScreenBox box;
    for (const Vector2& c : corners) box.Add(c);
    return box;
}

// What the camera shows of every drawn part under `root`.
ScreenBox ProjectedBox(const engine::GameObject& root, float w, float h) {
    const engine::Camera* cam = engine::Camera::Main();
    ScreenBox box;
    for (const engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        // A renderer without a mesh has no bounds to project. If nothing under root has one, the
        // box stays empty and OnScreen is false for it.
        if (!r->mesh) continue;
        const Vector3 lo = r->mesh->BoundsMin(), hi = r->mesh->BoundsMax();
        const engine::Matrix4& m = r->transform.LocalToWorldMatrix();
        // The three bits of i choose low or high on each axis; i = 5 takes high x, low y and high
        // z. All eight corners are needed, because after rotation and perspective any of them can
        // be the outermost on screen.
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            const Vector3 p = cam->WorldToScreenPoint(Vector3(m * engine::Vector4(local, 1.0f)), w, h);
            box.Add({p.x, p.y});
        }
    }
    return box;
}

// A part of the box on the screen is enough, so a station cut off by the edge still counts as
// seen.
bool OnScreen(const ScreenBox& b, float w, float h) {
    return b.max.x > 0 && b.max.y > 0 && b.min.x < w && b.min.y < h;
}

// The parameter is the screen size in pixels. SetUp passes it to the screen and the input but does
// not load the shop; each test does that itself, so the scene is built with the size already in
// place.
struct ShopStagePanels : ::testing::TestWithParam<Vector2> {
    engine::Engine engine;
    testing_support::ShopEnvironment environment;
    engine::PhysicsWorld& physics = engine.Physics();
    engine::Input& input = engine.GetInput();
    engine::UISystem& ui = engine.UI();
    game::Game* game = nullptr;

    void SetUp() override {
        const Vector2 size = GetParam();
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        input.SetScreenSize(size);
        engine.AddSystem(ui);
        ui.SetPointerSource(nullptr);
    }
    void TearDown() override { engine.RemoveSystem(ui); }
    // Throws when the name is missing, so callers can use the reference straight away and the
    // failure names the object.
    engine::GameObject& Named(const std::string& name) {
        engine::GameObject* go = engine.GetScene().Find(name);
        if (!go) throw std::runtime_error("the shop has no " + name);
        return *go;
    }
};

}  // namespace

TEST_P(ShopStagePanels, TheStartCardCoversNoStationAndTheGoalBalloonIsOnScreen) {
    const float w = GetParam().x, h = GetParam().y;
    game = &testing_support::LoadShop(engine);
    engine.Run(5);
    ASSERT_TRUE(game->gameStartPanel->IsOpen());
    // The card is taken to be the panel's first child, so the order of the children matters here.
    const auto* card =
        Named("GameStartPanel").transform.Children().front()->gameObject.GetComponent<engine::RectTransform>();
    ASSERT_NE(card, nullptr);
    const ScreenBox cardBox = BoxOf(*card);
    EXPECT_TRUE(cardBox.Inside(w, h));

    // Servers and beds that are not active are left out, as they are not drawn and cannot be
    // covered. The two counters are added without that check.
    std::vector<const engine::GameObject*> stations;
    for (const auto& server : game->itemServers)
        if (server && server->ActiveInHierarchy()) stations.push_back(server.Get());
    for (const auto& bed : game->BedList())
        if (bed && bed->gameObject.ActiveInHierarchy()) stations.push_back(&bed->gameObject);
    stations.push_back(&Named("Cashier Counter"));
    stations.push_back(&Named("Goal Counter"));
    int seen = 0;
    for (const engine::GameObject* s : stations) {
        const ScreenBox box = ProjectedBox(*s, w, h);
        // Stations out of view cannot lie under the card. They are not counted in seen either, so
        // the check after the loop makes sure that something was really compared.
        if (!OnScreen(box, w, h)) continue;
        ++seen;
        EXPECT_FALSE(box.Overlaps(cardBox)) << s->Name() << " lies under the start card";
    }
    // The camera is close: a phone held upright sees the goal counter beside the player, a wide window more.
    EXPECT_GE(seen, w > h ? 2 : 1) << "the stations next to the player are in view";

    game::SalesGoalBalloon* balloon = game->SalesGoalBalloon();
    ASSERT_TRUE(balloon && balloon->gameObject.ActiveInHierarchy());
    for (const float scale : {balloon->_shrinkRatio, 1.0f}) {
        // No frame runs between setting the scale and measuring, so the balloon cannot change it
        // back in between.
        balloon->transform.SetLocalScale(Vector3(scale));
        EXPECT_TRUE(BoxOf(*balloon->gameObject.GetComponent<engine::RectTransform>()).Inside(w, h))
            << "at scale " << scale;
    }
    // It says what it is and what is still needed.
    std::vector<std::string> texts;
    for (const engine::Text* t : balloon->gameObject.GetComponentsInChildren<engine::Text>())
        texts.push_back(t->GetText());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "GOAL"), texts.end());
    // The first stage's goal; the tests below meet it by setting the sold amount to the same 500.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "500"), texts.end());
}

TEST_P(ShopStagePanels, AnyPressStartsTheStage) {
    game = &testing_support::LoadShop(engine);
    engine.Run(2);
    ASSERT_FALSE(game->playerMove->InputEnabled());
    // The point is a fraction of the screen, so one script serves both shapes. The release at 0.1
    // s falls within the ten frames that follow.
    input.Play(engine::InputScript().Press(0.0f, {0.5f, 0.6f}).Release(0.1f));
    engine.Run(10);
    EXPECT_FALSE(game->gameStartPanel->IsOpen());
    EXPECT_TRUE(game->playerMove->InputEnabled());
}

TEST_P(ShopStagePanels, AMetGoalLeadsThroughTheClearAndTheMapToTheNextStage) {
    game = &testing_support::LoadShop(engine);
    game->gameStartPanel->Close();
    // Writes the sold amount straight into the store instead of playing a sale. The next frame
    // finds the goal met and clears the stage.
    game::PermanentStore::Instance().player.soldItems = {500};
    engine.Run(1);
    ASSERT_TRUE(game->StageIsCleared());
    EXPECT_FALSE(game->playerMove->InputEnabled());
    engine.Run(60);  // 0.8 s and a little
    game::GameClearPanel* clear = game->gameClearPanel.Get();
    ASSERT_TRUE(clear->IsOpen());
    engine.Run(45);  // the stamp has landed
    EXPECT_TRUE(clear->stamp->ActiveSelf());
    EXPECT_NEAR(clear->stamp->transform.LocalScale().x, 1.0f, 1e-4f);
    engine::Button* next = clear->nextStageButton->gameObject.GetComponent<engine::Button>();
    ASSERT_NE(next, nullptr);
    // Pressed directly, without a pointer. The checks that follow run before another frame does,
    // so the panels must change within the press itself.
    next->Press();

    game::WorldMapPanel* map = game->worldMapPanel.Get();
    ASSERT_TRUE(map->IsOpen());
    EXPECT_FALSE(clear->IsOpen());
    EXPECT_EQ(map->nextStateNameText->GetText(), "ILLINOIS");
    engine::Button* go = nullptr;
    // Each pass overwrites go, so the map's last button is the one that is kept.
    for (engine::Button* b : map->gameObject.GetComponentsInChildren<engine::Button>()) go = b;
    ASSERT_NE(go, nullptr);
    // A Ref turns false once its object is destroyed, which shows that the old scene is gone. The
    // plain game pointer gives no such sign and must not be used again until it is looked up in
    // the new scene below.
    const engine::Ref<game::Game> cleared(game);
    go->Press();
    engine.Run(2);
    EXPECT_FALSE(cleared) << "the scene was built again";

    engine::GameObject* controller = engine.GetScene().FindWithTag("GameController");
    ASSERT_NE(controller, nullptr);
    game = controller->GetComponent<game::Game>();
    // The stored index starts at 0 and the stage number at 1, so the second stage is 1 here and 2
    // in the next line.
    EXPECT_EQ(game::PermanentStore::Instance().stageIndex, 1);
    EXPECT_EQ(game->NowStageNum(), 2);
    EXPECT_FALSE(game->StageIsCleared());
    EXPECT_TRUE(game->gameStartPanel->IsOpen());
    EXPECT_EQ(game::PermanentStore::Instance().player.soldItems, std::vector<int>{0}) << "the new stage starts unsold";
}

TEST_P(ShopStagePanels, TheClearCelebrationSettlesAsBuiltAndNeverTakesTheNextButtonsPress) {
    game = &testing_support::LoadShop(engine);
    game->gameStartPanel->Close();
    game::PermanentStore::Instance().player.soldItems = {500};
    // 49 frames are 0.82 s, so the panel has only just opened and the card is still caught while
    // it grows.
    engine.Run(49);  // 0.8 s after the clear the panel opens
    game::GameClearPanel* clear = game->gameClearPanel.Get();
    ASSERT_TRUE(clear->IsOpen());
    const auto* looks = clear->gameObject.GetComponent<game::ClearPanelLooks>();
    ASSERT_NE(looks, nullptr);
    ASSERT_LT(looks->Age(), 0.1f);
    EXPECT_LT(looks->card->LocalScale().x, 0.9f) << "the card pops in";
    const engine::Selectable* next = clear->nextStageButton->gameObject.GetComponent<engine::Selectable>();
    // Asks the UI what lies topmost at the button's centre and climbs from there to the control
    // that owns it. Confetti or glow that took the press would give another owner or none. The box
    // is read anew on each call, as the card's scale moves it.
    auto pressable = [&] {
        const auto* rect = clear->nextStageButton->gameObject.GetComponent<engine::RectTransform>();
        const ScreenBox box = BoxOf(*rect);
        const engine::Graphic* hit = ui.HitTest(engine.GetScene(), (box.min + box.max) * 0.5f);
        return hit && hit->gameObject.GetComponentInParent<engine::Selectable>() == next;
    };
    // Through the burst (the stamp lands at 0.7 s) the confetti flies over the card and the glow breathes.
    int flying = 0;
    // Steps one frame at a time, because a piece that blocks the button may do so only briefly.
    // The frames in which the card is still growing are skipped.
    for (int f = 0; f < 80; ++f) {
        engine.Run(1);
        if (looks->Age() < game::ClearPanelLooks::CARD_SECONDS) continue;
        EXPECT_TRUE(pressable()) << "at " << looks->Age() << " s";
        int pieces = 0;
        for (const auto& piece : looks->confetti) pieces += piece->gameObject.ActiveSelf() ? 1 : 0;
        // Keeps the largest number seen in a single frame, so the comparison after the loop means
        // that all the pieces were in the air at once.
        flying = std::max(flying, pieces);
    }
    EXPECT_EQ(flying, static_cast<int>(looks->confetti.size())) << "the confetti flew";

    engine.Run(120);
    // An exact comparison: the animation has to end on its final value and not merely come near
    // it.
    EXPECT_EQ(looks->card->LocalScale(), Vector3(1.0f)) << "the card rests at its size";
    for (const auto& star : looks->stars) {
        EXPECT_EQ(star->LocalScale(), Vector3(1.0f));
        EXPECT_NEAR(star->LocalEulerAngles().z, 0.0f, 1e-3f) << "the stars land straight";
    }
    for (const auto& piece : looks->confetti) EXPECT_FALSE(piece->gameObject.ActiveSelf()) << "no confetti is left";
    EXPECT_EQ(looks->shade->color, looks->shadeColour);
    EXPECT_NEAR(clear->stamp->transform.LocalScale().x, 1.0f, 1e-4f) << "the stamp is the panel's own";
    EXPECT_TRUE(pressable());
}

// Runs every test of the suite once per size, including the one defined below, since the
// combinations are made when the program starts. The names have to be unique, so a second portrait
// size would need more than "Tall".
INSTANTIATE_TEST_SUITE_P(Screens, ShopStagePanels, ::testing::Values(Vector2(720, 1280), Vector2(1280, 720)),
                         [](const auto& screen) { return screen.param.x > screen.param.y ? "Wide" : "Tall"; });

TEST_P(ShopStagePanels, TheGoalBalloonGrowsWhileThePlayerStandsAtTheCounter) {
    game = &testing_support::LoadShop(engine);
    game->gameStartPanel->Close();
    game::SalesGoalBalloon* balloon = game->SalesGoalBalloon();
    const float away = balloon->_shrinkRatio;
    // Makes sure the two sizes differ, as otherwise the growth checked below would prove nothing.
    ASSERT_LT(away, 1.0f);
    EXPECT_NEAR(balloon->transform.LocalScale().x, away, 1e-4f);
    engine::Transform& player = game->playerMove->transform;
    const Vector3 start = player.Position();
    // Puts the player 1.2 in front of the goal, on its -z side, and half a second later the
    // balloon must have reached full size. Moving back to start must shrink it again.
    player.SetPosition(game->goal->transform.Position() + Vector3{0.0f, 0.0f, -1.2f});
    engine.Run(30);
    EXPECT_NEAR(balloon->transform.LocalScale().x, 1.0f, 1e-3f);
    player.SetPosition(start);
    engine.Run(30);
    EXPECT_NEAR(balloon->transform.LocalScale().x, away, 1e-3f);
}
