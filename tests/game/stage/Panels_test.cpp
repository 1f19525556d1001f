// The start and clear panels, the world map with its arrow, and the states it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/ScalingButton.h"
#include "game/stage/UnitedStates.h"
#include "game/stage/WorldMapArrow.h"
#include "game/stage/WorldMapPanel.h"
#include "support/FreshGameState.h"

using namespace game;
using engine::Vector2;

namespace {

// A fixed frame length lets the sampled moments below fall on the same frames in each run.
constexpr float Step = 1.0f / 60.0f;

// Runs panels on their own, without a stage controller: a test opens them directly and passes the
// actions that a controller would supply. The captured log is how the tests notice a panel being
// opened twice.
struct PanelTest : ::testing::Test {
    testing_support::FreshGameState state;
    engine::Engine engine;
    engine::LogCapture log;

    engine::Scene& Scene() { return engine.GetScene(); }
    // Runs until `seconds` after `start` of game time.
    void RunUntil(float start, float seconds) {
        while (engine::Time::time() < start + seconds - 1e-4f) engine.Frame(Step);
    }
    // Wants a warning with exactly this text and searches all captured lines. Once such a warning
    // has been logged the answer stays true, so a check that there was none has to come before the
    // step that provokes it.
    bool Warned(const char* text) const {
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Warning && line.text == text) return true;
        return false;
    }
};

}  // namespace

// --- Start panel

TEST_F(PanelTest, TheStartPanelRunsTheCloseActionOfEachOpening) {
    auto& object = Scene().CreateGameObject("GameStartPanel");
    // Switched off before the panel is added, so that Open is what first turns it on.
    object.SetActive(false);
    auto& panel = object.AddComponent<GameStartPanel>();
    std::vector<std::string> closed;
    panel.Open(0, {{0, 500}}, [&] { closed.push_back("first"); });
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_FALSE(Warned("すでに開かれている GameStartPanel をさらに Open しました"));
    panel.Close();
    EXPECT_FALSE(panel.IsOpen());
    panel.Open(0, {{0, 500}}, [&] { closed.push_back("second"); });
    // The close action hangs on the object being switched off and not on Close alone, so hiding it
    // by other means still hands control back. Each action has run once by now, as the list shows.
    object.SetActive(false);  // whatever switches it off closes it
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "second"}));

    panel.Open(0, {}, [&] { closed.push_back("third"); });
    // Opened again without closing: this warns, but the new action still takes the old one's
    // place.
    panel.Open(0, {}, [&] { closed.push_back("fourth"); });
    EXPECT_TRUE(Warned("すでに開かれている GameStartPanel をさらに Open しました"));
    panel.Close();
    EXPECT_EQ(closed.back(), "fourth") << "a second opening replaces the action";
}

// --- Clear panel

struct ClearPanelTest : PanelTest {
    void SetUp() override {
        Scene().BeginConstruction();
        auto& object = Scene().CreateGameObject("GameClearPanel");
        panel = &object.AddComponent<GameClearPanel>();
        auto& content = Scene().CreateGameObject("Content", &object.transform);
        // The stamp and the button sit below the container that shakes, so its scale carries them
        // along. The test therefore reads the stamp's own local scale and the container's
        // separately.
        panel->shakingScreenContainer = &content.transform;
        stamp = &Scene().CreateGameObject("Stamp", &content.transform);
        panel->stamp = stamp;
        auto& next = Scene().CreateGameObject("Next", &content.transform);
        button = &next.AddComponent<engine::Button>();
        panel->nextStageButton = &next.AddComponent<ScalingButton>();
        // Hidden before construction ends, so the panel first comes up through Open.
        object.SetActive(false);
        Scene().EndConstruction();
    }
    GameClearPanel* panel = nullptr;
    engine::GameObject* stamp = nullptr;
    engine::Button* button = nullptr;
};

// The stamp stays hidden for about 0.4 s, then shrinks from 3.3 to 1.0 by 0.7 s. On landing the
// container dips to 0.985 and is back at 1.0 by 0.84 s.
TEST_F(ClearPanelTest, TheStampLandsAfterAPauseAndShakesTheScreen) {
    int pressed = 0;
    panel->Open(2, {{0, 500}}, [&] { ++pressed; });
    const float t0 = engine::Time::time();
    const engine::Transform& content = *panel->shakingScreenContainer;
    EXPECT_FALSE(stamp->ActiveSelf());
    EXPECT_TRUE(panel->nextStageButton->IsPulsing());

    struct Moment {
        float at;
        bool shown;
        float stampMin, stampMax;  // the stamp's scale
        float content;             // the shaking container's scale
    };
    // The stamp already has its large scale while hidden, so it does not flash up at normal size.
    // At 0.60 s the fall is about two thirds done. Cubed, that is 0.296, so the scale is near 3.3
    // - 2.3 * 0.296 = 2.62, inside the allowed 2.3 to 2.8.
    const Moment moments[] = {
        {0.35f, false, 3.3f, 3.3f, 1.0f},  {0.45f, true, 3.0f, 3.3f, 1.0f},  // in-cubic: barely moved at first
        {0.60f, true, 2.3f, 2.8f, 1.0f},   {0.70f, true, 1.0f, 1.0f, 1.0f},
        {0.77f, true, 1.0f, 1.0f, 0.985f}, {0.84f, true, 1.0f, 1.0f, 1.0f},
    };
    for (const Moment& m : moments) {
        RunUntil(t0, m.at);
        SCOPED_TRACE(m.at);
        EXPECT_EQ(stamp->ActiveSelf(), m.shown);
        const float s = stamp->transform.LocalScale().x;
        EXPECT_GE(s, m.stampMin - 1e-3f);
        EXPECT_LE(s, m.stampMax + 1e-3f);
        // The tolerance has to stay well below 0.015, the depth of the dip, or a missing shake
        // would go unnoticed.
        EXPECT_NEAR(content.LocalScale().x, m.content, 2e-3f);
    }
    panel->OnClickNextStageButton();
    EXPECT_EQ(pressed, 1);

    // The click left the panel open, hence the warning. The second action replaces the first: 1 +
    // 10 gives 11, where running both would give 12.
    panel->Open(2, {}, [&] { pressed += 10; });
    EXPECT_TRUE(Warned("すでに開かれている GameClearPanel をさらに Open しました"));
    panel->OnClickNextStageButton();
    EXPECT_EQ(pressed, 11);
}

// --- World map

struct WorldMapTest : PanelTest {
    void SetUp() override {
        Scene().BeginConstruction();
        auto& object = Scene().CreateGameObject("WorldMapPanel");
        auto& rect = engine::EnsureRect(object);
        // The panel is 720 wide and the map 900, so fitting the width scales the map by 720 / 900
        // = 0.8.
        rect.sizeDelta = {720.0f, 1280.0f};
        panel = &object.AddComponent<WorldMapPanel>();
        auto& fit = Scene().CreateGameObject("Map", &object.transform);
        engine::EnsureRect(fit).sizeDelta = {900.0f, 600.0f};
        panel->fitWidthContainer = fit.GetComponent<engine::RectTransform>();
        for (int i = 0; i < UnitedStates::Count; ++i) {
            auto& marker = Scene().CreateGameObject("State " + std::to_string(i), &fit.transform);
            auto& r = engine::EnsureRect(marker);
            // Gives each marker a place of its own, so that a stamp or arrow at the wrong state
            // shows. Marker 2 is at (-320, 74) and marker 3 at (-280, 111).
            r.anchoredPosition = {-400.0f + 40.0f * static_cast<float>(i), static_cast<float>((i * 37) % 200)};
            for (const char* name : {"Clear", "Next"})
                Scene().CreateGameObject(name, &marker.transform).AddComponent<engine::Image>();
            panel->states.emplace_back(&r);
        }
        auto& arrowObject = Scene().CreateGameObject("Arrow", &fit.transform);
        engine::EnsureRect(arrowObject);
        arrow = &arrowObject.AddComponent<WorldMapArrow>();
        // The placement of a mark depends on how many there are. The tests pass the same 4 to
        // PlaceMark when they work out the expected positions.
        for (int i = 0; i < 4; ++i)
            arrow->arrowImages.emplace_back(
                &Scene().CreateGameObject("Mark", &arrowObject.transform).AddComponent<engine::Image>());
        arrowObject.SetActive(false);
        panel->arrow = arrow;
        panel->stampImage = &Scene().CreateGameObject("Stamp", &fit.transform).AddComponent<engine::Image>();
        panel->nextStateNameText = &Scene().CreateGameObject("Name", &object.transform).AddComponent<engine::Text>();
        object.SetActive(false);
        Scene().EndConstruction();
    }
    engine::RectTransform& Marker(int i) { return *panel->states[static_cast<std::size_t>(i)]; }
    // Finds a marker's image by the name given in SetUp and yields null if there is none. The
    // tests use the result unchecked, so the names have to match.
    engine::Image* Child(int i, const char* name) {
        for (engine::Transform* c : Marker(i).transform.Children())
            if (c->gameObject.Name() == name) return c->gameObject.GetComponent<engine::Image>();
        return nullptr;
    }
    WorldMapPanel* panel = nullptr;
    WorldMapArrow* arrow = nullptr;
};

TEST_F(WorldMapTest, AfterTheThirdStateTheMapPointsToMinnesota) {
    // The argument is the index of the state just cleared: 0 to 2 are shown as cleared, 3 as next,
    // and the markers after it are hidden.
    panel->Open(2, {});
    for (int i = 0; i < UnitedStates::Count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Marker(i).gameObject.ActiveSelf(), i <= 3);
        // A hidden marker's images are not seen, so their own switches are left unchecked.
        if (i > 3) continue;
        EXPECT_EQ(Child(i, "Clear")->gameObject.ActiveSelf(), i <= 2);
        EXPECT_EQ(Child(i, "Next")->gameObject.ActiveSelf(), i == 3);
    }
    // Just the newest cleared state is faded, the one that the stamp is placed on. Earlier ones
    // stay fully opaque.
    EXPECT_FLOAT_EQ(Child(2, "Clear")->color.a, 0.7f);
    EXPECT_FLOAT_EQ(Child(1, "Clear")->color.a, 1.0f);
    EXPECT_EQ(Child(2, "Clear")->color.r, 1.0f) << "only the opacity changes";
    EXPECT_TRUE(arrow->gameObject.ActiveSelf());
    const auto first = WorldMapArrow::PlaceMark(Marker(2).anchoredPosition, Marker(3).anchoredPosition, 0, 4);
    EXPECT_NEAR(glm::distance(arrow->arrowImages[0]->Rect()->anchoredPosition, first.position), 0.0f, 1e-3f);
    EXPECT_EQ(panel->nextStateNameText->GetText(), "MINNESOTA");
    EXPECT_EQ(panel->stampImage->Rect()->anchoredPosition, Marker(2).anchoredPosition);
    EXPECT_NEAR(panel->fitWidthContainer->transform.LocalScale().x, 720.0f / 900.0f, 1e-5f);

    int pressed = 0;
    // The first opening had an empty action. The one given here must be taken over although the
    // panel is already open.
    panel->Open(3, [&] { ++pressed; });
    EXPECT_TRUE(Warned("すでに開かれている WorldMapPanel をさらに Open しました"));
    panel->OnClickNextStageButton();
    EXPECT_EQ(pressed, 1);
}

TEST_F(WorldMapTest, AfterTheLastStateThereIsNoNextMarkerNorArrow) {
    // 19 is the last index, so there is no state to point to. The name then falls back to the last
    // state instead of reading past the table.
    panel->Open(19, {});
    for (int i = 0; i < UnitedStates::Count; ++i) EXPECT_TRUE(Marker(i).gameObject.ActiveSelf()) << i;
    EXPECT_FALSE(Child(19, "Next")->gameObject.ActiveSelf());
    EXPECT_FLOAT_EQ(Child(19, "Clear")->color.a, 0.7f);
    EXPECT_FALSE(arrow->gameObject.ActiveSelf());
    EXPECT_EQ(panel->nextStateNameText->GetText(), "FLORIDA");
    EXPECT_EQ(panel->stampImage->Rect()->anchoredPosition, Marker(19).anchoredPosition);
}

TEST_F(WorldMapTest, IndicesPastTheMarkersAreTaken) {
    // Index 25 lies beyond the 20 markers. All count as cleared and none is the newest, so marker
    // 19 keeps full opacity here, unlike after Open(19).
    panel->Open(25, {});
    for (int i = 0; i < UnitedStates::Count; ++i) EXPECT_TRUE(Child(i, "Clear")->gameObject.ActiveSelf()) << i;
    EXPECT_FLOAT_EQ(Child(19, "Clear")->color.a, 1.0f);
    EXPECT_FALSE(arrow->gameObject.ActiveSelf());
    EXPECT_EQ(panel->nextStateNameText->GetText(), "FLORIDA");
}

TEST_F(WorldMapTest, TheArrowsMarksLightUpOneByOneAndStartOver) {
    // The arrow blinks only while it is active, which needs its parent panel active too. The panel
    // is switched on directly, because Open would place the arrow between markers.
    panel->gameObject.SetActive(true);
    arrow->Show({0.0f, 0.0f}, {100.0f, 0.0f});
    const float t0 = engine::Time::time();
    auto shown = [&] {
        std::vector<bool> v;
        for (auto& m : arrow->arrowImages) v.push_back(m->gameObject.ActiveSelf());
        return v;
    };
    using V = std::vector<bool>;
    // One more mark lights every 0.2 s, and the fifth step clears them, so a round takes 1 s. The
    // samples sit just past each step, where a frame's rounding cannot change the answer.
    const struct {
        float at;
        V marks;
    } moments[] = {{0.1f, V{false, false, false, false}},  {0.21f, V{true, false, false, false}},
                   {0.61f, V{true, true, true, false}},    {0.81f, V{true, true, true, true}},
                   {1.01f, V{false, false, false, false}}, {1.21f, V{true, false, false, false}}};
    for (const auto& m : moments) {
        RunUntil(t0, m.at);
        EXPECT_EQ(shown(), m.marks) << "at " << m.at;
    }
    arrow->gameObject.SetActive(false);
    // Had the blinking gone on, 2.5 s would be half way through a round, with two marks lit.
    // Finding one still lit shows that it stopped at 1.21 s.
    RunUntil(t0, 2.5f);
    EXPECT_EQ(shown(), (V{true, false, false, false})) << "a hidden arrow stops blinking where it was";
}

TEST(WorldMapArrowPlacement, MarksSitAlongAQuarterArcBulgingToTheLeft) {
    const Vector2 from{0.0f, 0.0f}, to{100.0f, 0.0f};
    // Both ends lie 50 across and 50 down from this centre, so the radius is 100 / sqrt(2), about
    // 70.7, and the angle between them is a right angle.
    const Vector2 centre{50.0f, 50.0f};  // the midpoint moved a half distance to the left of the way
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto p = WorldMapArrow::PlaceMark(from, to, i, 4);
        const Vector2 a = from - centre, r = p.position - centre;
        EXPECT_NEAR(glm::length(r), 100.0f / std::sqrt(2.0f), 1e-3f);
        const float swept = std::acos(glm::dot(glm::normalize(a), glm::normalize(r)));
        // For four marks the first sits at 1 / 5.5 of the quarter turn, about 16.4 degrees, and
        // the last at 4 / 5.5, about 65.5 degrees, which leaves room before the target.
        EXPECT_NEAR(swept / glm::radians(90.0f), (static_cast<float>(i) + 1.0f) / 5.5f, 1e-4f);
        // Up runs along the arc, a quarter turn from the radius.
        EXPECT_NEAR(glm::dot(p.up, glm::normalize(r)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(p.up), 1.0f, 1e-4f);
    }
    // The first mark's up points onward, toward the end of the arrow.
    const auto m0 = WorldMapArrow::PlaceMark(from, to, 0, 4);
    // The arc cosine above has no sign and cannot tell which way round the marks go. The sign of x
    // does: the tangent of the opposite turn would point back, with a negative x.
    EXPECT_GT(m0.up.x, 0.0f);
}

TEST_F(WorldMapTest, AMarksUpIsTurnedAlongTheArc) {
    panel->gameObject.SetActive(true);
    arrow->Show({0.0f, 0.0f}, {100.0f, 0.0f});
    for (int i = 0; i < 4; ++i) {
        const auto p = WorldMapArrow::PlaceMark({0.0f, 0.0f}, {100.0f, 0.0f}, i, 4);
        // Turns the unrotated up vector by the image's rotation, so the test compares directions
        // and does not depend on how the angle was worked out.
        const engine::Vector3 up = arrow->arrowImages[static_cast<std::size_t>(i)]->transform.LocalRotation() *
                                   engine::Vector3(0.0f, 1.0f, 0.0f);
        EXPECT_NEAR(up.x, p.up.x, 1e-4f) << i;
        EXPECT_NEAR(up.y, p.up.y, 1e-4f) << i;
    }
}

// --- States

TEST(UnitedStatesTable, TwentyStatesEachAtItsIndex) {
    // Stops the test here if the count differs, since the fixed indices below assume 20 entries.
    ASSERT_EQ(UnitedStates::Count, 20);
    for (int i = 0; i < UnitedStates::Count; ++i) EXPECT_EQ(UnitedStates::Get(i).index, i);
    EXPECT_EQ(UnitedStates::Get(0).name, "Maine");
    EXPECT_EQ(UnitedStates::Get(9).name, "New York");
    // Compares addresses: Get hands out the named entry itself, not a copy of it.
    EXPECT_EQ(&UnitedStates::Get(10), &UnitedStates::SouthDakota);
    EXPECT_EQ(UnitedStates::Get(19).name, "Florida");
    // The table itself refuses an index outside 0 to 19, so callers that accept larger stage
    // indices, such as the map panel, have to deal with them before asking.
    EXPECT_THROW(UnitedStates::Get(20), std::out_of_range);
    EXPECT_THROW(UnitedStates::Get(-1), std::out_of_range);
}

TEST_F(PanelTest, TheStartPanelNamesTheStageAndItsState) {
    auto& object = Scene().CreateGameObject("GameStartPanel");
    object.SetActive(false);
    auto& panel = object.AddComponent<GameStartPanel>();
    panel.stageText = &Scene().CreateGameObject("Stage", &object.transform).AddComponent<engine::Text>();
    const struct {
        int stageIndex;
        // The shown number is the index plus one, followed by the state's name in capitals. Index
        // 25 is past the last state, so the number stands alone.
        const char* text;
    } cases[] = {{0, "STAGE 1 \u00B7 MAINE"}, {9, "STAGE 10 \u00B7 NEW YORK"}, {25, "STAGE 26"}};
    for (const auto& c : cases) {
        panel.Open(c.stageIndex, {}, {});
        EXPECT_EQ(panel.stageText->GetText(), c.text);
        panel.Close();
    }
}
