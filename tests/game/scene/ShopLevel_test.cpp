/*
 * Checks that ShopLevel::Parse answers a damaged shop level with a LevelError whose message starts
 * with the file name it was given and points at the faulty entry. The real shop.json is parsed
 * once untouched, which makes it a known good base. Each row of a table then damages its own copy
 * in one way, and the copy is written back to text and parsed. As only one thing differs from the
 * base, the error can be traced to it. Text that is not valid JSON and one complete message are
 * checked last.
 */
#include "game/scene/ShopLevel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "support/TempDir.h"

using game::LevelError;
using game::ShopLevel;
using nlohmann::json;

TEST(ShopLevel, ABrokenLevelNamesTheFileAndTheEntry) {
    const std::string path = std::string(LINENDASH_SOURCE_DIR) + "/assets/levels/shop.json";
    const json real = json::parse(testing_support::ReadFile(path));
    // Parses the dumped text rather than the file's own, because the damaged copies take the same
    // way through dump().
    ASSERT_NO_THROW(ShopLevel::Parse(real.dump(), path));

    // Here says is a piece the message must contain, not all of it, so a row may stop before the
    // limits are listed. breakIt changes the document it is handed in place.
    struct Case {
        const char* says;
        std::function<void(json&)> breakIt;
    };
    // The rows reach into the real file by index, so it must keep at least three areas, two item
    // servers and two assistants. The swap of two item servers shows that a kind is tied to its
    // place in the list. 2147483647 still fits a 32-bit int and must fail on its range, while
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, and must be
    // reported with its true value instead of wrapping to a negative one.
    const Case cases[] = {
        {"areas: missing", [](json& j) { j.erase("areas"); }},
        {"areas[2].nextAreas: names an area", [](json& j) { j["areas"][2]["nextAreas"] = {99}; }},
        {"itemServers[0].kind", [](json& j) { std::swap(j["itemServers"][0], j["itemServers"][1]); }},
        {"player.position: not a list of 3",
         [](json& j) {
             // A brace list of plain numbers becomes a JSON array, here with two entries where
             // three are needed.
             j["player"]["position"] = {1, 2};
         }},
        {"camera.lead: not a list of 3",
         [](json& j) {
             j["camera"]["lead"] = {0, 4};
         }},
        {"camera.minHorizontalFieldOfView: 500.0 is not within",
         [](json& j) { j["camera"]["minHorizontalFieldOfView"] = 500.0; }},
        {"assistants[1].itemServer", [](json& j) { j["assistants"][1]["itemServer"] = 4; }},
        {"areas[0].moneyNum: not a whole number", [](json& j) { j["areas"][0]["moneyNum"] = "free"; }},
        {"waypoints.thirdStep: missing", [](json& j) { j["waypoints"].erase("thirdStep"); }},
        // Numbers the physics, the navmesh or the pools cannot take stop the start with their path.
        {"floor.size[0]: 1e+308 is not within", [](json& j) { j["floor"]["size"][0] = 1e308; }},
        {"floor.size[1]: -3.0 is not within", [](json& j) { j["floor"]["size"][1] = -3.0; }},
        {"areas[1].bed.yaw: 1e+30 is not within", [](json& j) { j["areas"][1]["bed"]["yaw"] = 1e30; }},
        {"waypoints.endStep[2]: 5000.0 is not within", [](json& j) { j["waypoints"]["endStep"][2] = 5000.0; }},
        {"waypoints.thirdStep[2]: 5000.0 is not within", [](json& j) { j["waypoints"]["thirdStep"][2] = 5000.0; }},
        {"customerTemplates: 2147483647 is not within", [](json& j) { j["customerTemplates"] = 2147483647; }},
        {"customerTemplates: 1.5 is not a whole number", [](json& j) { j["customerTemplates"] = 1.5; }},
        {"areas[0].moneyNum: 9223372036854775808 is not within",
         [](json& j) { j["areas"][0]["moneyNum"] = 9223372036854775808ull; }},
        {"areas[0].moneyNum: -1 is not within", [](json& j) { j["areas"][0]["moneyNum"] = -1; }},
        {"_stageCustomerList[0]: a list of 100000 entries",
         [](json& j) { j["_stageCustomerList"][0] = std::vector<int>(100000, 1); }},
        {"vipRate: 250.0 is not within", [](json& j) { j["vipRate"] = 250.0; }},
        {"fildMaterials[0].color[1]: 7.0 is not within", [](json& j) { j["fildMaterials"][0]["color"][1] = 7.0; }},
        {"vipTutorialStartCount: -2 is not within", [](json& j) { j["vipTutorialStartCount"] = -2; }},
        {"tutorial.skipCheckAreas: names an area",
         [](json& j) {
             j["tutorial"]["skipCheckAreas"] = {1, 9};
         }},
        {"tutorial.instruction: missing", [](json& j) { j["tutorial"].erase("instruction"); }},
    };
    for (const Case& c : cases) {
        // All rows share the assertions below, so a failure needs this to tell which row it came
        // from.
        SCOPED_TRACE(c.says);
        // A fresh copy per row keeps the damage of earlier rows out of this one.
        json broken = real;
        c.breakIt(broken);
        // Caught by hand because the message is examined too. Only LevelError counts: another
        // exception type would leave the loop and fail the test.
        try {
            ShopLevel::Parse(broken.dump(), "shop.json");
            ADD_FAILURE() << "parsed";
        } catch (const LevelError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can only match at the very start, so this is a
            // "starts with" check.
            EXPECT_EQ(what.rfind("shop.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    // The text breaks off after the colon, so the failure of the JSON reader itself must also
    // arrive as a LevelError.
    EXPECT_THROW(ShopLevel::Parse("{\"floor\":", "shop.json"), LevelError);

    // JSON has no infinity (nlohmann refuses 1e999 as a number), so the largest doubles stand for it.
    json huge = real;
    huge["areas"][0]["position"][0] = 1e308;
    try {
        ShopLevel::Parse(huge.dump(), "levels/shop.json");
        ADD_FAILURE() << "parsed";
    } catch (const LevelError& e) {
        // The one place where the whole message is fixed: file name as passed in, directory
        // included, then the entry, its value and the permitted range.
        EXPECT_STREQ(e.what(), "levels/shop.json: areas[0].position[0]: 1e+308 is not within -1000 to 1000");
    }
}
