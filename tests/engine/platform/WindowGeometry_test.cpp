// The window's kept place: its own key, unreadable or impossible records ignored with a warning, and a kept
// place that is off every display (or partly off, or too big) brought back sensibly.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/WindowGeometry.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {
namespace {

// Checks how a window place is stored, read back and fitted to the displays. The fixture swaps the
// preferences for an in-memory store, so the storage tests can write raw records and compare the
// exact text that Save leaves. Load either gives a geometry or nothing, and a bad record costs a
// warning but is not erased. Default and Place take their displays as arguments, so those tests
// need no real screen and work by plain arithmetic on rectangles.
class WindowGeometryTest : public ::testing::Test {
protected:
    // UseBackend hands back the store it replaces. It is held here so the destructor can put it
    // back, and since gtest builds a new fixture for each test, a record from one test can't reach
    // the next.
    WindowGeometryTest() : _previous(PlayerPrefs::UseBackend(std::make_unique<MemoryPrefs>())) {}
    ~WindowGeometryTest() override { PlayerPrefs::UseBackend(std::move(_previous)); }

private:
    std::unique_ptr<PrefsBackend> _previous;
};

TEST_F(WindowGeometryTest, IsKeptUnderItsOwnKeyAndReadBack) {
    EXPECT_FALSE(WindowGeometry::Load());
    ASSERT_TRUE((WindowGeometry{{40, 30, 540, 960}}.Save()));
    EXPECT_EQ(PlayerPrefs::GetString("WindowGeometry"), R"({"x":40,"y":30,"width":540,"height":960})");
    EXPECT_FALSE(PlayerPrefs::HasKey("ConfigStore"));
    EXPECT_FALSE(PlayerPrefs::HasKey("DesktopSettings"));
    const auto loaded = WindowGeometry::Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rect, (WindowRect{40, 30, 540, 960}));
    // A newer version's field survives this one's save.
    PlayerPrefs::SetString("WindowGeometry", R"({"x":1,"y":2,"width":300,"height":400,"display":"DP-1"})");
    // The save replaces the four known fields inside the stored record. The comparison is on exact
    // text, so "display" must keep both its value and its position after them.
    ASSERT_TRUE((WindowGeometry{{5, 6, 500, 600}}.Save()));
    EXPECT_EQ(PlayerPrefs::GetString("WindowGeometry"), R"({"x":5,"y":6,"width":500,"height":600,"display":"DP-1"})");
}

TEST_F(WindowGeometryTest, AnUnreadableOrImpossibleRecordIsIgnoredWithAWarning) {
    struct Case {
        const char* stored;
        const char* warning;
    };
    // The table runs from broken text to impossible sizes. 1e30 is reported with the same words as
    // a fraction or a string, while the last three rows hold proper integers and are refused for
    // their size instead.
    const Case cases[] = {
        {"{\"x\":1,", "is not JSON"},
        {"[1,2,3,4]", "not a JSON object"},
        {R"({"x":0,"y":0,"width":500})", "has no height"},
        {R"({"x":"left","y":0,"width":500,"height":800})", "x is not a whole number"},
        {R"({"x":0,"y":0.5,"width":500,"height":800})", "y is not a whole number"},
        {R"({"x":0,"y":0,"width":1e30,"height":800})", "width is not a whole number"},
        {R"({"x":0,"y":0,"width":0,"height":800})", "is not a window's"},
        {R"({"x":0,"y":0,"width":500,"height":-20})", "is not a window's"},
        {R"({"x":0,"y":0,"width":500,"height":99999})", "is not a window's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetString("WindowGeometry", c.stored);
        // Made inside the loop so that a warning from an earlier row can't satisfy this row's
        // checks.
        LogCapture log;
        EXPECT_FALSE(WindowGeometry::Load());
        EXPECT_TRUE(log.Contains("WindowGeometry")) << "the warning names the key";
        EXPECT_TRUE(log.Contains(c.warning));
        EXPECT_EQ(PlayerPrefs::GetString("WindowGeometry"), c.stored) << "the record is left for the player to see";
    }
}

// First case: 90% of 1040 is 936 high, and 936 × 720 / 1280 = 526.5 becomes 526 wide. Centring
// gives x = (1920 - 526) / 2 = 697 and y = 40 + (1040 - 936) / 2 = 92, so the panel's offset
// counts. In the second, 90% of 2880 is 2592, so the layout's own 1280 is the limit.
TEST_F(WindowGeometryTest, TheDefaultIsThePortraitLayoutAtMostNineTenthsOfTheDisplay) {
    // A 1080p desktop with a 40 px panel: 90% of 1040 high, in the layout's shape, centred.
    EXPECT_EQ(WindowGeometry::Default({0, 40, 1920, 1040}, 720, 1280), (WindowRect{697, 92, 526, 936}));
    // A tall display does not make the window taller than the layout.
    EXPECT_EQ(WindowGeometry::Default({0, 0, 2560, 2880}, 720, 1280), (WindowRect{920, 800, 720, 1280}));
    // A narrow one limits the width instead, keeping the shape.
    const WindowRect narrow = WindowGeometry::Default({0, 0, 400, 1200}, 720, 1280);
    // 90% of 400 is 360 wide, and the shape then gives 360 × 1280 / 720 = 640 high, well under the
    // 1080 that the height would allow.
    EXPECT_EQ(narrow.width, 360);
    EXPECT_EQ(narrow.height, 640);
}

TEST_F(WindowGeometryTest, AKeptPlaceIsUsedOnlyWhereItCanBeSeen) {
    const std::vector<WindowRect> one{{0, 0, 1920, 1080}};
    const std::vector<WindowRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const WindowRect fallback = WindowGeometry::Default(one.front(), 720, 1280);
    struct Case {
        const char* what;
        WindowRect kept;
        std::vector<WindowRect> displays;
        WindowRect expected;
    };
    // The sliver row shows 20 of its 540 pixels and falls back to the default. The partly-off row
    // shows 220 by 760, enough to keep it: x becomes 1920 - 540 = 1380 and y becomes 0. Shrinking
    // cuts 1500 to 1080 but leaves the width at 800, so a kept window does not hold the layout's
    // shape.
    const Case cases[] = {
        {"wholly on the display", {100, 50, 540, 960}, one, {100, 50, 540, 960}},
        {"on the second display", {2000, 10, 500, 900}, two, {2000, 10, 500, 900}},
        {"its display is gone", {2000, 10, 500, 900}, one, fallback},
        {"far off every display", {-5000, -5000, 540, 960}, one, fallback},
        {"only a sliver on screen", {1900, 100, 540, 960}, one, fallback},
        {"partly off: moved on", {1700, -200, 540, 960}, one, {1380, 0, 540, 960}},
        {"taller than the display: shrunk", {100, 0, 800, 1500}, one, {100, 0, 800, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowGeometry::Place(c.kept, c.displays, 720, 1280), c.expected);
    }
    // With two displays the default is still the one worked out for the first in the list.
    EXPECT_EQ(WindowGeometry::Place(std::nullopt, two, 720, 1280), fallback) << "nothing kept: the default";
    // With no display to measure, the layout's full size at the origin is the answer.
    EXPECT_EQ(WindowGeometry::Place(std::nullopt, {}, 720, 1280), (WindowRect{0, 0, 720, 1280}));
}

}  // namespace
}  // namespace engine
