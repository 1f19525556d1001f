// The floating money text, the carried-money panel, and the count row and balloon.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameContext.h"
#include "game/core/NumberFormat.h"
#include "game/player/AddMoneyEffect.h"
#include "game/player/ItemCountBalloon.h"
#include "game/player/ItemCountRow.h"
#include "game/player/PlayerStockPanel.h"
#include "game/scene/ShopPrefabs.h"
#include "game/stage/SmoothScaler.h"

namespace game {
namespace {

// Every test here writes numbers under a known comma-grouping culture, whatever the machine's locale.
class MoneyDisplayTest : public ::testing::Test {
protected:
    engine::Engine engine;
    GameContext context;
    engine::Scene& scene = engine.GetScene();

    // The culture is static and outlives a test, so it is set again before each one. A fixture
    // that overrides SetUp has to call this one.
    void SetUp() override { NumberFormat::SetCulture(NumberFormat::Grouping(',')); }

    // Adds a child with a rect and then the text component on it, so the text can be found by
    // searching under the parent.
    engine::Text& TextUnder(engine::GameObject& parent) {
        auto& go = scene.CreateGameObject("Text", &parent.transform);
        engine::EnsureRect(go);
        return go.AddComponent<engine::Text>();
    }
};

TEST_F(MoneyDisplayTest, NumbersAreGroupedByTheCulture) {
    EXPECT_EQ(NumberFormat::N0(0), "0");
    EXPECT_EQ(NumberFormat::N0(999), "999");
    EXPECT_EQ(NumberFormat::N0(1500), "1,500");
    // The minus sign is not a digit of the first group, so no separator follows it.
    EXPECT_EQ(NumberFormat::N0(-1234567), "-1,234,567");
    // A culture passed in takes the place of the one set in SetUp for this call.
    EXPECT_EQ(NumberFormat::N0(1500, NumberFormat::Grouping('.')), "1.500");
}

TEST_F(MoneyDisplayTest, FloatingTextRisesAndFadesEveryFrame) {
    engine::GameObject& effect = scene.Instantiate(*ShopPrefabs::AddMoneyText());
    auto* money = effect.GetComponent<AddMoneyEffect>();
    ASSERT_NE(money, nullptr);
    ASSERT_TRUE(money->moneyText);
    money->moneyText->color.a = 0.3f;  // a pooled copy comes back faded; enabling it makes it opaque again
    // Switched off and on again because the reset belongs to enabling; the object was already
    // active after Instantiate.
    effect.SetActive(false);
    effect.SetActive(true);
    EXPECT_EQ(money->moneyText->color.a, 1.0f);
    money->SetInit({1.0f, 2.0f, 3.0f}, "<sprite=0>+50");
    EXPECT_EQ(money->moneyText->GetText(), "<sprite=0>+50");
    // Per frame, whatever the frame's length.
    engine.Frame(1.0f / 60.0f);
    // Twice as long as the frame before, yet the text moves equally far in both: 0.05 each takes y
    // from 2.0 to 2.1, and 0.01 each takes alpha from 1 to 0.98.
    engine.Frame(1.0f / 30.0f);
    EXPECT_NEAR(effect.transform.Position().y, 2.1f, 1e-5f);
    EXPECT_NEAR(effect.transform.Position().x, 1.0f, 1e-6f);
    EXPECT_NEAR(money->moneyText->color.a, 0.98f, 1e-5f);
    // With the two frames above this makes 100, and 100 steps of 0.01 use up the whole alpha.
    // Rounding may leave a trace, hence the tolerance.
    engine.Run(98, 1.0f / 60.0f);
    EXPECT_NEAR(money->moneyText->color.a, 0.0f, 1e-5f) << "faded out after 100 frames";
    engine.Frame(1.0f / 60.0f);
    // Compared exactly, because one step past the end has to be clamped to 0 and not merely come
    // close.
    EXPECT_EQ(money->moneyText->color.a, 0.0f) << "never below 0";
    engine.Run(60, 1.0f / 60.0f);
    EXPECT_FALSE(effect.ActiveSelf()) << "the template switches itself off, back into the pool";
}

// The panel is given just the container; it has to find the text below it without help.
TEST_F(MoneyDisplayTest, StockPanelShowsGroupedMoney) {
    auto& panelObject = scene.CreateGameObject("PlayerStockPanel");
    auto& row = scene.CreateGameObject("Money", &panelObject.transform);
    engine::Text& text = TextUnder(row);
    auto& panel = panelObject.AddComponent<PlayerStockPanel>();
    panel.moneyContainer = &row;
    PlayerStock stock;
    stock.money = 1234567;
    panel.UpdateDisplayTexts(stock);
    EXPECT_EQ(text.GetText(), "1,234,567");
    EXPECT_TRUE(row.ActiveSelf());
    // A negative amount stands for a stock without money, which is different from having 0, so the
    // row is hidden and not written.
    stock.money = -1;
    panel.UpdateDisplayTexts(stock);
    EXPECT_FALSE(row.ActiveSelf()) << "no money row for a stock that has none";
}

// Adds one count row with an icon and a text. The base class is complete before these members are
// initialised, so they can already use its scene and TextUnder.
struct RowFixture : MoneyDisplayTest {
    engine::GameObject& rowObject = scene.CreateGameObject("Row");
    engine::GameObject& iconObject = scene.CreateGameObject("Icon", &rowObject.transform);
    engine::Text& text = TextUnder(rowObject);
    ItemCountRow* row = nullptr;
    void SetUp() override {
        // Called first, because it sets the culture that the expected strings depend on.
        MoneyDisplayTest::SetUp();
        row = &rowObject.AddComponent<ItemCountRow>();
        row->iconMoney = &iconObject.AddComponent<engine::Image>();
        row->countText = &text;
    }
};

// Fractions are grouped and plain counts are not: 1500 reads 1,500 in a fraction but 1500 alone.
// One row serves all the cases, and the icon goes on, off, on, off, so each call must undo the
// state left by the last.
TEST_F(RowFixture, FractionsAreGroupedAndOnlyMoneyHasAnIcon) {
    struct Case {
        ItemType kind;
        bool fraction;
        const char* want;
        bool icon;
    } cases[] = {
        {ItemType::Money, true, "1,500/20,000", true},
        {ItemType::FieldItem1, false, "1500", false},
        {ItemType::Money, false, "1500", true},
        {ItemType::FieldItem3, true, "1,500/20,000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        if (c.fraction)
            row->ShowAsFraction(c.kind, 1500, 20000);
        else
            row->Show(c.kind, 1500);
        EXPECT_EQ(text.GetText(), c.want);
        EXPECT_EQ(iconObject.ActiveSelf(), c.icon);
        EXPECT_TRUE(rowObject.ActiveSelf());
    }
}

TEST_F(RowFixture, ShowingTheSameAgainDoesNotRewriteAndHideComesBackAsItWas) {
    row->Show(ItemType::FieldItem1, 7);
    text.SetText("touched");  // anything the row wrote again would replace this
    // The same kind and count again: the row must notice that nothing changed and leave the text
    // alone.
    row->Show(ItemType::FieldItem1, 7);
    EXPECT_EQ(text.GetText(), "touched");
    row->Show(ItemType::FieldItem1, 8);
    EXPECT_EQ(text.GetText(), "8");

    row->Hide();
    EXPECT_FALSE(rowObject.ActiveSelf());
    // After Hide, a new kind and count must bring back the object, the number and the icon
    // together.
    row->Show(ItemType::Money, 9);
    EXPECT_TRUE(rowObject.ActiveSelf());
    EXPECT_EQ(text.GetText(), "9");
    EXPECT_TRUE(iconObject.ActiveSelf());
}

TEST_F(MoneyDisplayTest, BalloonStartsShrunkAndGrowsSmoothly) {
    auto& go = scene.CreateGameObject("Balloon");
    // Inactive while it is put together, so that enabling the balloon finds its scaler and its row
    // already in place.
    go.SetActive(false);
    go.AddComponent<SmoothScaler>();
    auto& balloon = go.AddComponent<ItemCountBalloon>();
    auto& rowObject = scene.CreateGameObject("Row", &go.transform);
    engine::Text& text = TextUnder(rowObject);
    auto& row = rowObject.AddComponent<ItemCountRow>();
    row.countText = &text;
    balloon.itemCountRow = &row;
    go.SetActive(true);
    // Checked before any frame has run, so the small size must be set on activation and not
    // reached by easing.
    EXPECT_NEAR(go.transform.LocalScale().x, 0.55f, 1e-6f);

    balloon.ShowAsFraction(ItemType::FieldItem2, 3, 1200);
    EXPECT_EQ(text.GetText(), "3/1,200");
    balloon.Expand();
    // 0.1 s into the growth. The bounds below reject both a jump to full size and a growth that
    // has not begun.
    engine.Run(6, 1.0f / 60.0f);
    const float halfway = go.transform.LocalScale().x;
    EXPECT_GT(halfway, 0.56f);
    EXPECT_LT(halfway, 0.99f);
    // 18 frames in all, so the growth must be over within 0.3 s; the shrink below gets the same
    // time.
    engine.Run(12, 1.0f / 60.0f);
    EXPECT_NEAR(go.transform.LocalScale().x, 1.0f, 1e-4f);
    balloon.Shrink();
    engine.Run(18, 1.0f / 60.0f);
    EXPECT_NEAR(go.transform.LocalScale().y, 0.55f, 1e-4f);
}

}  // namespace
}  // namespace game
