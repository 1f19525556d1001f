#include "game/scene/ShopSceneBuilder.h"

#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/scene/MainCameraRig.h"
#include "game/scene/ShopPrefabs.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/Goal.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/store/ConfigPanel.h"

namespace game {

namespace {
engine::GameObject& Place(engine::Scene& scene, std::string name, const engine::Vector3& position,
                          engine::Transform* parent = nullptr, const char* tag = nullptr) {
    engine::GameObject& go = scene.CreateGameObject(std::move(name), parent);
    go.transform.SetPosition(position);
    if (tag) go.SetTag(tag);
    return go;
}
}  // namespace

void BuildShopScene(engine::Scene& scene, const ShopLevel& level) {
    engine::GameObject& controller = scene.CreateGameObject("GameController");
    controller.SetTag("GameController");
    Game& game = controller.AddComponent<Game>();

    // --- Floor
    auto& ground = Place(scene, "Ground", {0.0f, -0.05f, 0.0f});
    ground.transform.SetLocalScale({level.floorSize.x + 8.0f, 0.1f, level.floorSize.y + 8.0f});
    game.Ground = &ground.AddComponent<engine::Renderer>();
    auto& field = Place(scene, "Field", {0.0f, 0.0f, 0.0f});
    field.transform.SetLocalScale({level.floorSize.x, 0.02f, level.floorSize.y});
    game.filds.emplace_back(&field.AddComponent<engine::Renderer>());

    // --- Player and cameras
    auto& player = Place(scene, "Player", level.playerPosition, nullptr, "Player");
    game.playerMove = &player.AddComponent<PlayerMove>();

    auto& mainCamera = Place(scene, "Main Camera", level.playerPosition + level.cameraFollowOffset);
    mainCamera.AddComponent<MainCameraRig>();
    auto& followCam = Place(scene, "CM Main", level.playerPosition + level.cameraFollowOffset);
    auto& follow = followCam.AddComponent<engine::VirtualCamera>();
    follow.SetFollow(&player.transform);
    follow.followOffset = level.cameraFollowOffset;
    follow.orthographicSize = level.orthographicSize;
    follow.priority = 10;
    game.mainCamera = &follow;
    auto& focusCam = Place(scene, "CM Facility Focus", level.playerPosition + level.focusFollowOffset);
    auto& focus = focusCam.AddComponent<engine::VirtualCamera>();
    focus.followOffset = level.focusFollowOffset;
    focus.orthographicSize = level.orthographicSize;
    focus.priority = 0;
    game.facilityFocusCamera = &focus;

    // --- Cashier and goal counter
    auto& cashier = Place(scene, "Cashier", level.cashierPosition, nullptr, "Cashier");
    game.cashier = &cashier.AddComponent<Cashier>();
    auto& counter = Place(scene, "Cashier Counter", level.cashierPosition, &cashier.transform);
    game.cashers.emplace_back(&counter.AddComponent<engine::Renderer>());
    auto& goal = Place(scene, "Goal", level.goalPosition, nullptr, "Goal");
    game.goal = &goal.AddComponent<Goal>();
    auto& balloon =
        Place(scene, "SalesGoalBalloon", level.goalPosition + engine::Vector3{0.0f, 3.0f, 0.0f}, &goal.transform);
    game.salesGoalBalloon = &balloon.AddComponent<SalesGoalBalloon>();

    // --- Item servers, by field item index
    for (const auto& server : level.itemServers) {
        const int number = static_cast<int>(server.kind) - 100;
        auto& go = Place(scene, "ItemServer " + std::to_string(number), server.position);
        game.itemServers.emplace_back(&go);
    }

    // --- Unlockable areas, with their payment spot and bed
    int bedNumber = 0;
    for (std::size_t i = 0; i < level.areas.size(); ++i) {
        const auto& a = level.areas[i];
        auto& area = Place(scene, "Area " + std::to_string(i) + " " + a.name, a.position);
        auto& open = area.AddComponent<OpenConditionController>();
        open.MoneyNum = a.moneyNum;
        open.TargetPlayerGrade = a.targetPlayerGrade;
        open.nextAreas = a.nextAreas;
        auto& floor = Place(scene, "Floor", a.position, &area.transform);
        floor.transform.SetLocalScale({a.size.x, 0.02f, a.size.y});
        floor.AddComponent<engine::Renderer>();
        Place(scene, "ContributionArea", a.contributionPoint, &area.transform, "ContributionArea");
        if (a.bed) {
            auto& bed = Place(scene, "Bed " + std::to_string(bedNumber++), a.bed->position, &area.transform, "Bed");
            bed.transform.SetEulerAngles({0.0f, a.bed->yaw, 0.0f});
            open.Bed = &bed.AddComponent<Bed>();
        }
        game.openConditions.emplace_back(&open);
    }

    // --- Assistants, player grade-up areas (each used once per stage), ladder and bridge
    for (std::size_t i = 0; i < level.assistants.size(); ++i) {
        auto& go = Place(scene, "Assistant " + std::to_string(i), level.assistants[i].position);
        game.assistants.emplace_back(&go.AddComponent<Assistant>());
    }
    for (std::size_t i = 0; i < level.playerGradeUpAreas.size(); ++i) {
        const auto& g = level.playerGradeUpAreas[i];
        auto& go =
            Place(scene, "PlayerGradeUpArea " + std::to_string(g.grade), g.position, nullptr, "PlayerGradeUpArea");
        game.onceOnlyObjects.emplace_back(&go.AddComponent<OnceOnlyObject>());
    }
    auto& ladder = Place(scene, "Ladder", level.ladderBottom, nullptr, "Climb");
    Place(scene, "Bottom", level.ladderBottom, &ladder.transform);
    Place(scene, "Top", level.ladderTop, &ladder.transform);
    auto& bridge = Place(scene, "Bridge", level.bridgeFrom, nullptr, "Bridge");
    Place(scene, "From", level.bridgeFrom, &bridge.transform);
    Place(scene, "To", level.bridgeTo, &bridge.transform);

    // --- The customers' way: named waypoints and each bed's route in and out
    auto& customerMove = Place(scene, "CustomerMove", {0.0f, 0.0f, 0.0f}, nullptr, "CustomerMove");
    auto& waypoints = Place(scene, "Waypoints", {0.0f, 0.0f, 0.0f}, &customerMove.transform);
    for (const auto& w : level.waypoints) Place(scene, w.name, w.position, &waypoints.transform);
    auto& routes = Place(scene, "Routes", {0.0f, 0.0f, 0.0f}, &customerMove.transform);
    for (const auto& r : level.bedRoutes) {
        auto addRoute = [&](const char* way, const std::vector<engine::Vector3>& points) {
            auto& route = Place(scene, "Bed " + std::to_string(r.bed) + " " + way,
                                points.empty() ? engine::Vector3{0.0f} : points.front(), &routes.transform);
            for (std::size_t p = 0; p < points.size(); ++p)
                Place(scene, std::to_string(p), points[p], &route.transform);
        };
        addRoute("In", r.inRoute);
        addRoute("Out", r.outRoute);
    }

    // --- Screen panels
    auto& canvas = scene.CreateGameObject("Canvas");
    auto& start = scene.CreateGameObject("GameStartPanel", &canvas.transform);
    game.gameStartPanel = &start.AddComponent<GameStartPanel>();
    auto& clear = scene.CreateGameObject("GameClearPanel", &canvas.transform);
    game.gameClearPanel = &clear.AddComponent<GameClearPanel>();
    clear.SetActive(false);
    auto& config = scene.CreateGameObject("ConfigPanel", &canvas.transform);
    game.configPanel = &config.AddComponent<ConfigPanel>();
    config.SetActive(false);
    auto& stock = scene.CreateGameObject("PlayerStockPanel", &canvas.transform);
    game.stockPanel = &stock.AddComponent<PlayerStockPanel>();
    auto& clearEffect = scene.CreateGameObject("ClearStageEffect");
    clearEffect.SetActive(false);
    game.clearStageEffect = &clearEffect;

    // --- Templates and what each stage uses
    game.moneyPackagePrefab = ShopPrefabs::MoneyPackage();
    for (ItemType kind : Game::FieldItemTypes()) game.fieldItemPrefabs.push_back(ShopPrefabs::FieldItem(kind));
    for (int n = 1; n <= level.customerTemplates; ++n) game.customerPrefabs.push_back(ShopPrefabs::Customer(n));
    for (int n = 1; n <= level.vipCustomerTemplates; ++n)
        game.vipCustomerPrefabs.push_back(ShopPrefabs::VipCustomer(n));
    game.activatedParticle = ShopPrefabs::Particle("ActivatedParticle", 16);
    game.gradeUpParticle = ShopPrefabs::Particle("GradeUpParticle", 24);
    game.customerParticle = ShopPrefabs::Particle("CustomerParticle", 8);
    game.activatedAreaParticle = ShopPrefabs::Particle("ActivatedAreaParticle", 32);
    game.addMoneyEffect = ShopPrefabs::AddMoneyText();

    for (const auto& kinds : level.stageItemList) game._stageItemList.emplace_back(kinds);
    for (const auto& numbers : level.stageCustomerList) game._stageCustomerList.emplace_back(numbers);
    game.vipRate = level.vipRate;
    game.isRecordingBed = level.isRecordingBed;
    game.yogosiPatterns1 = level.yogosiPatterns1;
    game.yogosiPatterns2 = level.yogosiPatterns2;
    game.fildMaterials = level.fildMaterials;
    game.casherMaterials = level.casherMaterials;
    game.groundMaterials = level.groundMaterials;
}

}  // namespace game
