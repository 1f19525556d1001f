#include "game/scene/ShopSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/player/Climb.h"
#include "game/player/Joystick.h"
#include "game/player/Player.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/scene/CollectableLooks.h"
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

// The channel the bridge crosses: it stops walkers, but not the player while it is on the bridge.
constexpr int ChannelLayer = 12;

engine::Collider& AddBox(engine::GameObject& go, const engine::Vector3& size, bool isTrigger = false,
                         const engine::Vector3& center = {0.0f, 0.5f, 0.0f}) {
    engine::ColliderDef def;
    def.size = size;
    def.center = center;
    def.isTrigger = isTrigger;
    return go.AddComponent<engine::Collider>(def);
}

engine::Collider& AddGround(engine::GameObject& go, const engine::Vector3& size) {
    engine::ColliderDef def;
    def.size = size;
    def.center = {0.0f, -size.y * 0.5f, 0.0f};  // the top is the object's height
    def.isGround = true;
    return go.AddComponent<engine::Collider>(def);
}

// The carried stack: a container on the player's back, one attachment point per grade (the taller stacks
// of later grades start a little lower and further back), the flight anchor and the stumble parent.
void BuildBackpack(engine::Scene& scene, engine::GameObject& player) {
    auto& p = player.AddComponent<Player>();
    auto mount = [&](const char* name, const engine::Vector3& at) -> engine::Transform& {
        auto& go = scene.CreateGameObject(name, &player.transform);
        go.transform.SetLocalPosition(at);
        return go.transform;
    };
    p.backpackContainerGrade1Parent = &mount("Backpack Grade1", {0.0f, 0.55f, -0.32f});
    p.backpackContainerGrade2Parent = &mount("Backpack Grade2", {0.0f, 0.5f, -0.34f});
    p.backpackContainerGrade3Parent = &mount("Backpack Grade3", {0.0f, 0.5f, -0.36f});
    p.backpackContainerGrade4Parent = &mount("Backpack Grade4", {0.0f, 0.45f, -0.38f});
    p.backpackContainerLocalPositionGrade1 = {0.0f, 0.0f, 0.0f};
    p.backpackContainerLocalPositionGrade2 = {0.0f, 0.0f, -0.02f};
    p.backpackContainerLocalPositionGrade3 = {0.0f, 0.05f, -0.02f};
    p.backpackContainerLocalPositionGrade4 = {0.0f, 0.0f, -0.04f};
    p.backpackLockedRotationAnchor = &mount("Backpack Flight Anchor", {0.0f, 0.0f, 0.0f});
    p.backpackreRecordingParent = &mount("Backpack While Down", {0.0f, 0.25f, -0.6f});
    auto& container = scene.CreateGameObject("Backpack", p.backpackContainerGrade1Parent.Get());
    p.backpackContainer = &container;
}

void SetUpLayers() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (!world) return;
    world->SetLayerCollision(PlayerMove::NORMAL_LAYER, ChannelLayer, true);
    world->SetLayerCollision(PlayerMove::BRIDGE_LAYER, ChannelLayer, false);
}

void BuildWalls(engine::Scene& scene, const ShopLevel& level) {
    const float halfX = level.floorSize.x * 0.5f, halfZ = level.floorSize.y * 0.5f, t = 0.5f, h = 2.0f;
    auto& walls = Place(scene, "Walls", {0.0f, 0.0f, 0.0f});
    struct Side {
        const char* name;
        engine::Vector3 position, size;
    };
    const Side sides[] = {
        {"North", {0.0f, 0.0f, halfZ + t * 0.5f}, {level.floorSize.x + 2 * t, h, t}},
        {"South", {0.0f, 0.0f, -halfZ - t * 0.5f}, {level.floorSize.x + 2 * t, h, t}},
        {"East", {halfX + t * 0.5f, 0.0f, 0.0f}, {t, h, level.floorSize.y}},
        {"West", {-halfX - t * 0.5f, 0.0f, 0.0f}, {t, h, level.floorSize.y}},
    };
    for (const auto& side : sides) {
        auto& wall = Place(scene, std::string("Wall ") + side.name, side.position, &walls.transform);
        AddBox(wall, side.size, false, {0.0f, h * 0.5f, 0.0f});
    }
}

// A ladder from the floor to a raised floor: step points every 0.5 m of height, an entry at each end.
void BuildLadder(engine::Scene& scene, const ShopLevel& level) {
    auto& ladder = Place(scene, "Ladder", level.ladderBottom);
    const engine::Vector3 flat = {level.ladderTop.x - level.ladderBottom.x, 0.0f,
                                  level.ladderTop.z - level.ladderBottom.z};
    if (glm::length(flat) > 1e-3f) ladder.transform.SetRotation(engine::math::LookRotation(flat));
    auto& steps = Place(scene, "Steps", level.ladderBottom, &ladder.transform);
    const int count = std::max(2, static_cast<int>(std::ceil((level.ladderTop.y - level.ladderBottom.y) / 0.5f)) + 1);
    std::vector<engine::Ref<engine::Transform>> points;
    for (int i = 0; i < count; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(count - 1);
        auto& step = Place(scene, "Step " + std::to_string(i), glm::mix(level.ladderBottom, level.ladderTop, f),
                           &steps.transform);
        points.emplace_back(&step.transform);
    }
    auto entry = [&](const char* name, const engine::Vector3& at, bool isFoot) {
        auto& go = Place(scene, name, at, &ladder.transform, "Climb");
        AddBox(go, {1.0f, 1.0f, 0.6f}, true);
        auto& climb = go.AddComponent<Climb>();
        climb.isClimb = isFoot;
        climb.steps = points;
    };
    // The foot entry stands just before the first step, the top one on the raised floor past the last.
    const engine::Vector3 dir = glm::length(flat) > 1e-3f ? glm::normalize(flat) : engine::math::Forward;
    entry("Foot", level.ladderBottom - dir * 0.4f, true);
    entry("Top", level.ladderTop + dir * 0.4f, false);
}

// The raised floors: the top of each area that stands above the floor is walkable.
void BuildRaisedFloors(engine::Scene& scene, const ShopLevel& level) {
    for (std::size_t i = 0; i < level.areas.size(); ++i) {
        const auto& a = level.areas[i];
        if (a.position.y <= 0.01f) continue;
        auto& deck = Place(scene, "Deck " + a.name, a.position);
        AddGround(deck, {a.size.x, 0.2f, a.size.y});
    }
}

// The bridge over the channel: a trigger along its length and rails that keep the player on it.
void BuildBridge(engine::Scene& scene, const ShopLevel& level) {
    const engine::Vector3 from = level.bridgeFrom, to = level.bridgeTo;
    const engine::Vector3 mid = (from + to) * 0.5f;
    const engine::Vector3 along = to - from;
    const float length = glm::length(along);
    auto& bridge = Place(scene, "Bridge", mid, nullptr, "Bridge");
    if (length > 1e-3f) bridge.transform.SetRotation(engine::math::LookRotation(along));
    AddBox(bridge, {1.6f, 1.0f, length + 0.6f}, true);
    const float channelLength = std::max(0.0f, length - 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        auto& rail = Place(scene, side < 0 ? "Rail Left" : "Rail Right", mid, &bridge.transform);
        rail.transform.SetLocalPosition({side * 0.95f, 0.0f, 0.0f});
        AddBox(rail, {0.15f, 1.0f, channelLength});
    }
    auto& channel = Place(scene, "Channel", mid);
    channel.SetLayer(ChannelLayer);
    if (length > 1e-3f) channel.transform.SetRotation(engine::math::LookRotation(along));
    AddBox(channel, {10.0f, 1.0f, channelLength});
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
    SetUpLayers();
    auto& player = Place(scene, "Player", level.playerPosition, nullptr, "Player");
    player.SetLayer(PlayerMove::NORMAL_LAYER);
    engine::RigidbodyDef body;
    body.constraints = engine::RigidbodyConstraints::FreezeRotation;
    player.AddComponent<engine::Rigidbody>(body);
    engine::ColliderDef capsule;
    capsule.shape = engine::ColliderShape::Capsule;
    capsule.radius = 0.35f;
    capsule.height = 1.6f;
    capsule.center = {0.0f, 0.8f, 0.0f};
    player.AddComponent<engine::Collider>(capsule);
    game.playerMove = &player.AddComponent<PlayerMove>();
    BuildBackpack(scene, player);

    // The rigs look back along their follow offset, down at what they follow.
    const engine::Quaternion view = engine::math::LookRotation(-level.cameraFollowOffset);
    auto& mainCamera = Place(scene, "Main Camera", level.playerPosition + level.cameraFollowOffset, nullptr,
                             PlayerMove::CameraTag);
    mainCamera.transform.SetRotation(view);
    mainCamera.AddComponent<MainCameraRig>();
    auto& followCam = Place(scene, "CM Main", level.playerPosition + level.cameraFollowOffset);
    auto& follow = followCam.AddComponent<engine::VirtualCamera>();
    follow.SetFollow(&player.transform);
    follow.followOffset = level.cameraFollowOffset;
    follow.orthographicSize = level.orthographicSize;
    follow.priority = 10;
    followCam.transform.SetRotation(view);
    game.mainCamera = &follow;
    auto& focusCam = Place(scene, "CM Facility Focus", level.playerPosition + level.focusFollowOffset);
    auto& focus = focusCam.AddComponent<engine::VirtualCamera>();
    focus.followOffset = level.focusFollowOffset;
    focus.orthographicSize = level.orthographicSize;
    focus.priority = 0;
    focusCam.transform.SetRotation(engine::math::LookRotation(-level.focusFollowOffset));
    game.facilityFocusCamera = &focus;

    // --- Cashier and goal counter
    auto& cashier = Place(scene, "Cashier", level.cashierPosition, nullptr, "Cashier");
    game.cashier = &cashier.AddComponent<Cashier>();
    AddBox(cashier, {3.0f, 1.0f, 3.0f}, true);
    auto& counter = Place(scene, "Cashier Counter", level.cashierPosition, &cashier.transform);
    game.cashers.emplace_back(&counter.AddComponent<engine::Renderer>());
    AddBox(counter, {2.0f, 1.0f, 0.8f});
    auto& goal = Place(scene, "Goal", level.goalPosition, nullptr, "Goal");
    game.goal = &goal.AddComponent<Goal>();
    AddBox(goal, {3.0f, 1.0f, 3.0f}, true);
    auto& goalCounter = Place(scene, "Goal Counter", level.goalPosition, &goal.transform);
    AddBox(goalCounter, {2.0f, 1.0f, 0.8f});
    auto& balloon =
        Place(scene, "SalesGoalBalloon", level.goalPosition + engine::Vector3{0.0f, 3.0f, 0.0f}, &goal.transform);
    game.salesGoalBalloon = &balloon.AddComponent<SalesGoalBalloon>();

    // --- Item servers, by field item index
    for (const auto& server : level.itemServers) {
        const int number = static_cast<int>(server.kind) - 100;
        auto& go = Place(scene, "ItemServer " + std::to_string(number), server.position);
        CollectableLooks::BuildItemServer(go, server.kind);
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
            // Solid where the bed stands; walking into its margin is what serves it.
            AddBox(bed, {1.2f, 0.6f, 2.2f}, false, {0.0f, 0.3f, 0.0f});
            AddBox(bed, {2.0f, 1.0f, 3.0f}, true);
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
    BuildWalls(scene, level);
    BuildRaisedFloors(scene, level);
    BuildLadder(scene, level);
    BuildBridge(scene, level);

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
    auto& joystick = scene.CreateGameObject("Joystick", &canvas.transform);
    game.playerMove->joystick = &joystick.AddComponent<Joystick>();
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
