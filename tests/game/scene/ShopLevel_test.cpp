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
    ASSERT_NO_THROW(ShopLevel::Parse(real.dump(), path));

    struct Case {
        const char* says;
        std::function<void(json&)> breakIt;
    };
    const Case cases[] = {
        {"areas is missing", [](json& j) { j.erase("areas"); }},
        {"areas[2].nextAreas names an area", [](json& j) { j["areas"][2]["nextAreas"] = {99}; }},
        {"itemServers[0].kind", [](json& j) { std::swap(j["itemServers"][0], j["itemServers"][1]); }},
        {"player.position is not a list of 3",
         [](json& j) {
             j["player"]["position"] = {1, 2};
         }},
        {"camera.lead is not a list of 3", [](json& j) { j["camera"]["lead"] = {0, 4}; }},
        {"assistants[1].itemServer", [](json& j) { j["assistants"][1]["itemServer"] = 4; }},
        {"areas[0].moneyNum is not a whole number", [](json& j) { j["areas"][0]["moneyNum"] = "free"; }},
        {"waypoints.thirdStep is missing", [](json& j) { j["waypoints"].erase("thirdStep"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        json broken = real;
        c.breakIt(broken);
        try {
            ShopLevel::Parse(broken.dump(), "shop.json");
            ADD_FAILURE() << "parsed";
        } catch (const LevelError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("shop.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    EXPECT_THROW(ShopLevel::Parse("{\"floor\":", "shop.json"), LevelError);
}
