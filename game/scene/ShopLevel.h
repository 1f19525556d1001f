// The shop level as data: where everything stands and what each stage uses, read from assets/levels/shop.json.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "game/core/ItemType.h"

namespace game {

// The level file is missing or not a level; the shop cannot be built.
class LevelError : public engine::FatalError {
public:
    using engine::FatalError::FatalError;
};

struct ShopLevel {
    static constexpr const char* ResourcePath = "levels/shop";

    struct BedSpot {
        engine::Vector3 position{0.0f};
        float yaw = 0.0f;  // degrees about y
    };
    struct Area {
        std::string name;
        engine::Vector3 position{0.0f};
        engine::Vector2 size{4.0f, 4.0f};  // metres on x and z
        engine::Vector3 contributionPoint{0.0f};
        int moneyNum = 0;
        int targetPlayerGrade = 0;
        std::vector<int> nextAreas;  // whose payment spots appear when this area opens
        int areaNum = 0;             // the area's number in the attribution events (1 to 3), 0: none
        std::optional<BedSpot> bed;
    };
    struct ItemServer {
        ItemType kind = ItemType::None;
        engine::Vector3 position{0.0f};
    };
    struct Assistant {
        int itemServer = 0;
        engine::Vector3 position{0.0f};
    };
    struct GradeUpArea {
        int grade = 0;
        engine::Vector3 position{0.0f};
    };
    struct Waypoint {
        std::string name;
        engine::Vector3 position{0.0f};
    };
    // The waypoints every bed's walks are made of, in walking order.
    static constexpr const char* CustomerWaypoints[] = {"startStep", "firseStep",   "secondStep",
                                                        "thirdStep", "cashierStep", "endStep"};

    engine::Vector2 floorSize{24.0f, 30.0f};
    engine::Vector3 cameraFollowOffset{0.0f, 16.0f, -13.0f};
    engine::Vector3 focusFollowOffset{0.0f, 14.0f, -11.0f};
    // How far ahead of the player the main camera centres its view; the follow offset still sets its angle.
    engine::Vector3 cameraLead{0.0f};
    float orthographicSize = 11.0f;         // the lens when fieldOfView is 0
    float fieldOfView = 0.0f;               // vertical degrees of a perspective lens; 0: orthographic
    float minHorizontalFieldOfView = 0.0f;  // degrees the perspective lens spans across, at the least
    float lookAhead = 0.0f;                 // s of walking the main camera looks ahead of the player
    float lookAheadMax = 0.0f;              // metres, at most
    engine::Vector3 playerPosition{0.0f};
    int playerStumbleNum = 0;  // how customers knock the player down: 0 never, 1 to 3 the way it falls
    engine::Vector3 cashierPosition{0.0f};
    engine::Vector3 goalPosition{0.0f};
    std::vector<ItemServer> itemServers;  // by field item index
    std::vector<Area> areas;
    std::vector<Assistant> assistants;
    std::vector<GradeUpArea> playerGradeUpAreas;
    engine::Vector3 ladderBottom{0.0f}, ladderTop{0.0f};
    engine::Vector3 bridgeFrom{0.0f}, bridgeTo{0.0f};
    std::vector<Waypoint> waypoints;  // at least the CustomerWaypoints
    const Waypoint* FindWaypoint(std::string_view name) const {
        for (const auto& w : waypoints)
            if (w.name == name) return &w;
        return nullptr;
    }
    // What the first stage's tutorial points at and watches.
    struct TutorialSpots {
        engine::Vector3 instruction{0.0f};  // the circle on the floor where the first linen is picked up
        int firstMoney = 0;                 // the cashier heap's model that is the stage's first money
        std::vector<int> skipCheckAreas;    // areas whose finished look marks the tutorial as behind the player
    };
    std::optional<TutorialSpots> tutorial;  // none: the level has no tutorial
    int vipTutorialStartCount = 3;          // customer requests before the VIP tutorial's customer comes
    int customerTemplates = 1;
    int vipCustomerTemplates = 1;
    float vipRate = 0.0f;
    bool isRecordingBed = false;
    std::vector<std::vector<ItemType>> stageItemList;
    std::vector<std::vector<int>> stageCustomerList;
    std::vector<int> yogosiPatterns1, yogosiPatterns2;
    std::vector<engine::MaterialRef> fildMaterials, casherMaterials, groundMaterials;

    // LevelError names the file and the entry that is wrong.
    static ShopLevel Load();
    static ShopLevel Parse(const std::string& text, const std::string& origin);
};

}  // namespace game
