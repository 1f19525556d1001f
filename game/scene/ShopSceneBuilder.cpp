#include "game/scene/ShopSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/customers/CustomerMove.h"
#include "game/effects/ItemRotate.h"
#include "game/effects/Vibrator.h"
#include "game/player/Cashier.h"
#include "game/player/Climb.h"
#include "game/player/ItemCountRow.h"
#include "game/player/Joystick.h"
#include "game/player/Player.h"
#include "game/player/PlayerGradeUpArea.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/publishing/PublishingState.h"
#include "game/publishing/VelkaPublishing.h"
#include "game/scene/AreaLooks.h"
#include "game/scene/BalloonLooks.h"
#include "game/scene/CollectableLooks.h"
#include "game/scene/CustomerLooks.h"
#include "game/scene/DebugTools.h"
#include "game/scene/MainCameraRig.h"
#include "game/scene/ShopHud.h"
#include "game/scene/ShopLooks.h"
#include "game/scene/ShopPrefabs.h"
#include "game/scene/StackLooks.h"
#include "game/scene/TutorialLooks.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/Goal.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/stage/SmoothScaler.h"
#include "game/store/ConfigPanel.h"

namespace game {

namespace {
using engine::PrimitiveType;
namespace Colour = ShopLooks::Colour;

engine::GameObject& Place(engine::Scene& scene, std::string name, const engine::Vector3& position,
                          engine::Transform* parent = nullptr, const char* tag = nullptr) {
    engine::GameObject& go = scene.CreateGameObject(std::move(name), parent);
    go.transform.SetPosition(position);
    if (tag) go.SetTag(tag);
    return go;
}

// The goal balloon's face: a "GOAL" band over a white body with the money icon and what is still missing.
void BuildSalesGoalBalloon(engine::GameObject& balloon, SalesGoalBalloon& goalBalloon) {
    engine::RectTransform& rect = engine::EnsureRect(balloon);
    rect.sizeDelta = {200.0f, 130.0f};
    auto& canvas = balloon.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    canvas.worldUnitsPerCanvasUnit = ShopLooks::BalloonUnits;
    engine::Scene& scene = balloon.GetScene();
    engine::GameObject& look = scene.CreateGameObject("Look", &balloon.transform);
    engine::EnsureRect(look).Stretch();
    balloon.AddComponent<BalloonLooks>().look = &look.transform;
    // The background for one goal row; a goal of more pairs would need one of its own size.
    engine::GameObject& body = scene.CreateGameObject("Balloon 1", &look.transform);
    engine::EnsureRect(body).Stretch();
    auto& back = body.AddComponent<engine::Image>();
    back.color = {1.0f, 1.0f, 1.0f, 0.94f};
    back.raycastTarget = false;
    engine::GameObject& band = scene.CreateGameObject("Band", &body.transform);
    engine::RectTransform& br = engine::EnsureRect(band);
    br.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    br.pivot = {0.5f, 1.0f};
    br.sizeDelta = {0.0f, 40.0f};
    auto& bandImage = band.AddComponent<engine::Image>();
    bandImage.color = Colour::GoalCounter;
    bandImage.raycastTarget = false;
    engine::GameObject& caption = scene.CreateGameObject("Caption", &band.transform);
    engine::EnsureRect(caption).Stretch();
    auto& captionText = caption.AddComponent<engine::Text>();
    captionText.fontSize = 30.0f;
    captionText.raycastTarget = false;
    captionText.SetText("GOAL");
    goalBalloon.balloons.emplace_back(&back);

    engine::GameObject& rowObject = scene.CreateGameObject("ItemCountRow", &look.transform);
    engine::RectTransform& rr = engine::EnsureRect(rowObject);
    rr.Stretch();
    rr.SetOffsetMax({0.0f, -40.0f});
    engine::GameObject& icon = scene.CreateGameObject("Icon", &rowObject.transform);
    engine::RectTransform& ir = engine::EnsureRect(icon);
    ir.anchorMin = ir.anchorMax = {0.0f, 0.5f};
    ir.anchoredPosition = {40.0f, 0.0f};
    ir.sizeDelta = {58.0f, 58.0f};
    auto& image = icon.AddComponent<engine::Image>();
    image.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Money);
    image.raycastTarget = false;
    engine::GameObject& count = scene.CreateGameObject("Count", &rowObject.transform);
    engine::RectTransform& cr = engine::EnsureRect(count);
    cr.anchorMin = {0.0f, 0.0f};
    cr.anchorMax = {1.0f, 1.0f};
    cr.SetOffsetMin({74.0f, 0.0f});
    cr.SetOffsetMax({-8.0f, 0.0f});
    auto& text = count.AddComponent<engine::Text>();
    text.fontSize = 48.0f;
    text.color = {0.2f, 0.22f, 0.3f, 1.0f};
    text.raycastTarget = false;
    auto& row = rowObject.AddComponent<ItemCountRow>();
    row.iconMoney = &image;
    row.countText = &text;
    goalBalloon.itemCountRows.emplace_back(&row);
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
Player& BuildBackpack(engine::Scene& scene, engine::GameObject& player) {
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
    return p;
}

// A helper in the shop's apron, walking on the navigation mesh; its stack rides on its model's back.
Assistant& BuildAssistant(engine::Scene& scene, Game& game, const ShopLevel::Assistant& spot, int number) {
    auto& go = Place(scene, "Assistant " + std::to_string(number), spot.position);
    engine::RigidbodyDef body;
    body.isKinematic = true;
    go.AddComponent<engine::Rigidbody>(body);
    // A trigger: it walks where the crowd steers it and pushes no one, but meets beds and item servers.
    engine::ColliderDef capsule;
    capsule.shape = engine::ColliderShape::Capsule;
    capsule.radius = 0.3f;
    capsule.height = 1.5f;
    capsule.center = {0.0f, 0.75f, 0.0f};
    capsule.isTrigger = true;
    go.AddComponent<engine::Collider>(capsule);
    auto& agent = go.AddComponent<engine::NavMeshAgent>();
    agent.radius = 0.3f;
    auto& model = scene.CreateGameObject("Model", &go.transform);
    HumanoidProportions looks;
    looks.shirtColour = {0.3f, 0.75f, 0.7f, 1.0f};  // the staff's teal, told apart from the guests
    looks.trousersColour = {0.22f, 0.24f, 0.3f, 1.0f};
    const HumanoidRig rig = ShopLooks::BuildHumanoid(model, looks);
    // Where the player's stack hangs at its first grade; the assistant moves it under its model at start.
    auto& container = scene.CreateGameObject("Backpack", &go.transform);
    container.transform.SetLocalPosition({0.0f, 0.55f, -0.32f});
    auto& assistant = go.AddComponent<Assistant>();
    assistant.agent = &agent;
    assistant.animation = rig.animation;
    assistant.backpackContainer = &container;
    if (spot.itemServer >= 0 && static_cast<std::size_t>(spot.itemServer) < game.itemServers.size())
        assistant.itemServerTransform = game.itemServers[static_cast<std::size_t>(spot.itemServer)];
    return assistant;
}

void SetUpLayers() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (!world) return;
    world->SetLayerCollision(PlayerMove::NORMAL_LAYER, ChannelLayer, true);
    world->SetLayerCollision(PlayerMove::BRIDGE_LAYER, ChannelLayer, false);
}

// A window in a tall wall: a white frame with a pane of sky-blue glass, proud of both faces.
void Window(engine::GameObject& wall, const engine::Vector3& at, float width, bool alongX) {
    const float t = ShopLooks::WallThickness;
    const engine::Vector3 frame =
        alongX ? engine::Vector3{width + 0.2f, 1.3f, t + 0.04f} : engine::Vector3{t + 0.04f, 1.3f, width + 0.2f};
    const engine::Vector3 pane =
        alongX ? engine::Vector3{width, 1.1f, t + 0.08f} : engine::Vector3{t + 0.08f, 1.1f, width};
    ShopLooks::Part(wall, "Window Frame", PrimitiveType::Box, at, frame, Colour::Trim);
    ShopLooks::Part(wall, "Window", PrimitiveType::Box, at, pane, Colour::WindowGlass);
    const engine::Vector3 sill =
        alongX ? engine::Vector3{width + 0.4f, 0.08f, t + 0.2f} : engine::Vector3{t + 0.2f, 0.08f, width + 0.4f};
    ShopLooks::Part(wall, "Sill", PrimitiveType::Box, at - engine::Vector3{0.0f, 0.68f, 0.0f}, sill, Colour::Trim);
}

// One tall wall: a two-tone face (a wainscot below, plaster above), a top trim and windows every few metres.
void TallWall(engine::GameObject& wall, const engine::Vector3& size, bool alongX, bool windows) {
    const float h = ShopLooks::WallHeight, w = ShopLooks::WainscotHeight;
    ShopLooks::Part(wall, "Look", PrimitiveType::Box, {0.0f, h * 0.5f, 0.0f}, size, Colour::Wall);
    const engine::Vector3 proud = alongX ? engine::Vector3{0.0f, 0.0f, 0.04f} : engine::Vector3{0.04f, 0.0f, 0.0f};
    ShopLooks::Part(wall, "Wainscot", PrimitiveType::Box, {0.0f, w * 0.5f, 0.0f},
                    engine::Vector3{size.x, w, size.z} + proud, Colour::Wainscot);
    ShopLooks::Part(wall, "Rail", PrimitiveType::Box, {0.0f, w, 0.0f},
                    engine::Vector3{size.x, 0.06f, size.z} + proud * 2.0f, Colour::Trim);
    ShopLooks::Part(wall, "Trim", PrimitiveType::Box, {0.0f, h + 0.05f, 0.0f},
                    engine::Vector3{size.x + 0.02f, 0.1f, size.z + 0.02f}, Colour::WallTop);
    if (!windows) return;
    const float length = alongX ? size.x : size.z;
    const int count = std::max(1, static_cast<int>(length / 5.0f));
    for (int i = 0; i < count; ++i) {
        const float along = -length * 0.5f + (static_cast<float>(i) + 0.5f) * length / static_cast<float>(count);
        const engine::Vector3 at = alongX ? engine::Vector3{along, 1.65f, 0.0f} : engine::Vector3{0.0f, 1.65f, along};
        Window(wall, at, 1.5f, alongX);
    }
}

void BuildWalls(engine::Scene& scene, const ShopLevel& level) {
    const float halfX = level.floorSize.x * 0.5f, halfZ = level.floorSize.y * 0.5f, t = ShopLooks::WallThickness;
    const float h = ShopLooks::WallHeight, front = ShopLooks::FrontWallHeight;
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
    // The door sits where customers come in and go out; without those waypoints the front has no gap.
    const ShopLevel::Waypoint* entrance = level.FindWaypoint("startStep");
    const ShopLevel::Waypoint* exit = level.FindWaypoint("endStep");
    for (const auto& side : sides) {
        auto& wall = Place(scene, std::string("Wall ") + side.name, side.position, &walls.transform);
        // The collider stays whole even across the door: the doors are glass, and the player stays inside.
        AddBox(wall, side.size, false, {0.0f, h * 0.5f, 0.0f});
        const bool alongX = side.size.x > side.size.z;
        if (std::string_view(side.name) != "South") {
            TallWall(wall, side.size, alongX, true);
            continue;
        }
        // The shop front: a low sill under tall glass, mullions and a coloured fascia, so the camera, which
        // looks in from the street, sees the floor through it.
        const float left = -side.size.x * 0.5f, right = side.size.x * 0.5f;
        float doorLo = right, doorHi = right;
        if (entrance && exit) {
            doorLo = std::clamp(std::min(entrance->position.x, exit->position.x) - 1.0f, left + 1.0f, right - 1.0f);
            doorHi = std::clamp(std::max(entrance->position.x, exit->position.x) + 1.0f, doorLo, right - 1.0f);
        }
        const struct {
            const char* name;
            float from, to;
        } pieces[] = {{"Sill", left, doorLo}, {"Sill East", doorHi, right}};
        for (const auto& piece : pieces) {
            const float width = piece.to - piece.from, mid = (piece.from + piece.to) * 0.5f;
            if (width <= 0.01f) continue;
            ShopLooks::Part(wall, piece.name, PrimitiveType::Box, {mid, front * 0.5f, 0.0f}, {width, front, t},
                            Colour::Wainscot);
            ShopLooks::Part(wall, std::string(piece.name) + " Top", PrimitiveType::Box, {mid, front + 0.03f, 0.0f},
                            {width + 0.02f, 0.06f, t + 0.06f}, Colour::Trim);
            ShopLooks::Part(wall, std::string(piece.name) + " Glass", PrimitiveType::Box,
                            {mid, (front + h) * 0.5f, 0.0f}, {width, h - front, 0.06f}, Colour::ShopGlass);
            for (float x = piece.from; x <= piece.to + 0.01f; x += std::max(width / std::round(width / 2.5f), 1.0f))
                ShopLooks::Part(wall, "Mullion", PrimitiveType::Box, {x, (front + h) * 0.5f, 0.0f},
                                {0.08f, h - front, 0.12f}, Colour::Trim);
        }
        ShopLooks::Part(wall, "Fascia", PrimitiveType::Box, {0.0f, h + 0.1f, 0.0f},
                        {side.size.x + 0.1f, 0.3f, t + 0.1f}, Colour::Fascia);
        if (!(entrance && exit)) continue;
        const float doorMid = (doorLo + doorHi) * 0.5f, doorWidth = doorHi - doorLo;
        auto& doorway = Place(scene, "Door", side.position + engine::Vector3{doorMid, 0.0f, 0.0f}, &wall.transform);
        ShopLooks::Part(doorway, "Glass", PrimitiveType::Box, {0.0f, h * 0.42f, 0.0f}, {doorWidth, h * 0.84f, 0.06f},
                        Colour::DoorGlass);
        for (float x : {-doorWidth * 0.5f, 0.0f, doorWidth * 0.5f})
            ShopLooks::Part(doorway, "Frame", PrimitiveType::Box, {x, h * 0.5f, 0.0f}, {0.12f, h, t + 0.04f},
                            Colour::Trim);
        ShopLooks::Part(doorway, "Mat", PrimitiveType::Plane, {0.0f, 0.008f, 0.85f}, {doorWidth - 0.4f, 1.0f, 1.0f},
                        Colour::DoorMat);
        // An awning over the door: the entrance reads from across the shop.
        auto& awning = ShopLooks::Part(doorway, "Awning", PrimitiveType::Box, {0.0f, h - 0.05f, -0.55f},
                                       {doorWidth + 0.6f, 0.08f, 1.1f}, Colour::Fascia);
        awning.transform.SetLocalEulerAngles({-12.0f, 0.0f, 0.0f});
    }

    // Outside: the pavement and the street in front, planters along the shop front, hedges along the sides.
    const float depth = 5.0f + t, width = level.floorSize.x + 2 * t + 14.0f;
    auto& outside = Place(scene, "Outside", {0.0f, 0.0f, 0.0f});
    ShopLooks::Part(outside, "Pavement", PrimitiveType::Plane, {0.0f, 0.004f, -halfZ - depth * 0.5f},
                    {width, 1.0f, depth}, Colour::Pavement);
    ShopLooks::Part(outside, "Kerb", PrimitiveType::Box, {0.0f, 0.05f, -halfZ - depth}, {width, 0.1f, 0.25f},
                    Colour::Kerb);
    ShopLooks::Part(outside, "Road", PrimitiveType::Plane, {0.0f, 0.003f, -halfZ - depth - 4.0f}, {width, 1.0f, 8.0f},
                    Colour::Road);
    for (float x = -width * 0.5f + 1.0f; x < width * 0.5f; x += 3.0f)
        ShopLooks::Part(outside, "Road Line", PrimitiveType::Plane, {x, 0.006f, -halfZ - depth - 4.0f},
                        {1.5f, 1.0f, 0.18f}, Colour::RoadLine);
    for (float x : {-halfX + 1.5f, -halfX + 5.5f, halfX - 5.5f, halfX - 1.5f}) {
        auto& planter = Place(scene, "Planter", {x, 0.0f, -halfZ - t - 0.6f}, &outside.transform);
        ShopLooks::Part(planter, "Box", PrimitiveType::RoundedBox, {0.0f, 0.25f, 0.0f}, {1.6f, 0.5f, 0.6f},
                        Colour::Wood);
        ShopLooks::Part(planter, "Shrub", PrimitiveType::Sphere, {-0.35f, 0.65f, 0.0f}, {0.7f, 0.55f, 0.55f},
                        Colour::Foliage);
        ShopLooks::Part(planter, "Shrub", PrimitiveType::Sphere, {0.35f, 0.62f, 0.0f}, {0.65f, 0.5f, 0.5f},
                        Colour::FoliageLight);
    }
    for (float x : {-halfX - t - 1.2f, halfX + t + 1.2f})
        for (float z = -halfZ + 1.0f; z < halfZ; z += 2.2f)
            ShopLooks::Part(outside, "Hedge", PrimitiveType::Sphere, {x, 0.55f, z}, {1.6f, 1.2f, 2.0f},
                            (static_cast<int>(z) % 2) ? Colour::Foliage : Colour::FoliageLight);
    for (float x : {-halfX - 3.5f, halfX + 3.5f}) {
        auto& tree = Place(scene, "Tree", {x, 0.0f, -halfZ - 2.2f}, &outside.transform);
        ShopLooks::Part(tree, "Trunk", PrimitiveType::Cylinder, {0.0f, 0.9f, 0.0f}, {0.3f, 1.8f, 0.3f}, Colour::Bark);
        ShopLooks::Part(tree, "Crown", PrimitiveType::Sphere, {0.0f, 2.4f, 0.0f}, {2.0f, 1.8f, 2.0f}, Colour::Foliage);
    }
}

// The floor's tiles: every other one a shade darker, whatever the stage's floor colour.
void BuildFloorTiles(engine::Scene& scene, const ShopLevel& level) {
    constexpr float tile = 2.0f;
    auto& tiles = Place(scene, "Floor Tiles", {0.0f, 0.004f, 0.0f});
    const int nx = static_cast<int>(level.floorSize.x / tile), nz = static_cast<int>(level.floorSize.y / tile);
    const float x0 = -static_cast<float>(nx) * tile * 0.5f, z0 = -static_cast<float>(nz) * tile * 0.5f;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            if ((i + j) % 2) continue;
            ShopLooks::Part(
                tiles, "Tile", PrimitiveType::Plane,
                {x0 + (static_cast<float>(i) + 0.5f) * tile, 0.0f, z0 + (static_cast<float>(j) + 0.5f) * tile},
                {tile, 1.0f, tile}, Colour::TileShade);
        }
}

// Props that make the floor a shop: plants in the corners and pictures on the back wall.
void BuildProps(engine::Scene& scene, const ShopLevel& level) {
    const float halfX = level.floorSize.x * 0.5f, halfZ = level.floorSize.y * 0.5f;
    auto& props = Place(scene, "Props", {0.0f, 0.0f, 0.0f});
    for (float x : {-halfX + 0.6f, halfX - 0.6f})
        for (float z : {-halfZ + 0.6f, halfZ - 0.6f}) {
            auto& plant = Place(scene, "Plant", {x, 0.0f, z}, &props.transform);
            ShopLooks::Part(plant, "Pot", PrimitiveType::Cylinder, {0.0f, 0.25f, 0.0f}, {0.55f, 0.5f, 0.55f},
                            Colour::Pot);
            ShopLooks::Part(plant, "Leaves", PrimitiveType::Sphere, {0.0f, 0.85f, 0.0f}, {0.8f, 0.9f, 0.8f},
                            Colour::Foliage);
            ShopLooks::Part(plant, "Leaves Top", PrimitiveType::Sphere, {0.08f, 1.25f, -0.05f}, {0.5f, 0.55f, 0.5f},
                            Colour::FoliageLight);
        }
    const engine::Vector4 pictures[] = {Colour::Fascia, Colour::PaySpot, Colour::Water};
    for (int i = 0; i < 3; ++i) {
        const float x = -halfX * 0.5f + halfX * 0.5f * static_cast<float>(i) + 2.5f;
        auto& picture = Place(scene, "Picture", {x, 1.75f, halfZ - 0.02f}, &props.transform);
        ShopLooks::Part(picture, "Frame", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, {1.0f, 0.8f, 0.05f}, Colour::Wood);
        ShopLooks::Part(picture, "Canvas", PrimitiveType::Box, {0.0f, 0.0f, -0.01f}, {0.8f, 0.6f, 0.05f}, pictures[i]);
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
    // Rails from foot to top, rungs at every step; drawn in the ladder's own space, where it climbs along +z.
    const float rise = level.ladderTop.y - level.ladderBottom.y, run = glm::length(flat);
    const float railLength = std::sqrt(rise * rise + run * run);
    const float tilt = -glm::degrees(std::atan2(rise, std::max(run, 1e-3f)));
    const engine::Vector3 railMid{0.0f, rise * 0.5f, run * 0.5f};
    for (float side : {-0.4f, 0.4f}) {
        auto& rail = ShopLooks::Part(ladder, "Rail", PrimitiveType::Box, railMid + engine::Vector3{side, 0.0f, 0.0f},
                                     {0.08f, 0.08f, railLength}, Colour::Wood);
        rail.transform.SetLocalEulerAngles({tilt, 0.0f, 0.0f});
    }
    for (int i = 1; i < count; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(count);
        ShopLooks::Part(ladder, "Rung", PrimitiveType::Box, {0.0f, rise * f, run * f}, {0.8f, 0.06f, 0.1f},
                        Colour::Wood);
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
        ShopLooks::Part(deck, "Slab", PrimitiveType::Box, {0.0f, -0.1f, 0.0f}, {a.size.x, 0.2f, a.size.y},
                        Colour::Wood);
        // Railings keep the player up there, except along the edge the ladder comes up to.
        const float ex = a.size.x * 0.5f, ez = a.size.y * 0.5f;
        const struct {
            engine::Vector3 at, size;
        } edges[] = {{{0.0f, 0.0f, ez}, {a.size.x, 0.9f, 0.12f}},
                     {{0.0f, 0.0f, -ez}, {a.size.x, 0.9f, 0.12f}},
                     {{ex, 0.0f, 0.0f}, {0.12f, 0.9f, a.size.y}},
                     {{-ex, 0.0f, 0.0f}, {0.12f, 0.9f, a.size.y}}};
        for (const auto& edge : edges) {
            const engine::Vector3 toLadder = level.ladderTop - (a.position + edge.at);
            const bool ladderEdge =
                edge.size.x > edge.size.z ? std::fabs(toLadder.z) < 1.5f : std::fabs(toLadder.x) < 1.5f;
            if (ladderEdge) continue;
            auto& rail = Place(scene, "Railing", a.position + edge.at, &deck.transform);
            AddBox(rail, edge.size, false, {0.0f, edge.size.y * 0.5f, 0.0f});
            ShopLooks::Part(rail, "Look", PrimitiveType::Box, {0.0f, edge.size.y, 0.0f},
                            edge.size * engine::Vector3{1.0f, 0.0f, 1.0f} + engine::Vector3{0.0f, 0.08f, 0.0f},
                            Colour::Wood);
        }
        const float hx = a.size.x * 0.5f - 0.2f, hz = a.size.y * 0.5f - 0.2f, height = a.position.y;
        for (float x : {-hx, hx})
            for (float z : {-hz, hz})
                ShopLooks::Part(deck, "Post", PrimitiveType::Cylinder, {x, -height * 0.5f - 0.1f, z},
                                {0.25f, height - 0.2f, 0.25f}, Colour::Wood);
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
    ShopLooks::Part(bridge, "Deck", PrimitiveType::Box, {0.0f, 0.04f, 0.0f}, {1.7f, 0.08f, length + 0.6f},
                    Colour::Wood);
    const float channelLength = std::max(0.0f, length - 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        auto& rail = Place(scene, side < 0 ? "Rail Left" : "Rail Right", mid, &bridge.transform);
        rail.transform.SetLocalPosition({side * 0.95f, 0.0f, 0.0f});
        AddBox(rail, {0.15f, 1.0f, channelLength});
        ShopLooks::Part(rail, "Look", PrimitiveType::Box, {0.0f, 0.4f, 0.0f}, {0.12f, 0.8f, channelLength + 0.6f},
                        Colour::WallTop);
    }
    auto& channel = Place(scene, "Channel", mid);
    channel.SetLayer(ChannelLayer);
    if (length > 1e-3f) channel.transform.SetRotation(engine::math::LookRotation(along));
    AddBox(channel, {10.0f, 1.0f, channelLength});
    ShopLooks::Part(channel, "Water", PrimitiveType::Plane, {0.0f, 0.015f, 0.0f}, {10.0f, 1.0f, channelLength},
                    Colour::Water);
}
}  // namespace

void BuildShopScene(engine::Scene& scene, const ShopLevel& level) {
    engine::GameObject& controller = scene.CreateGameObject("GameController");
    controller.SetTag("GameController");
    Game& game = controller.AddComponent<Game>();

    // --- Floor, and the navigation mesh the assistants walk on
    auto& navigation = scene.CreateGameObject("Navigation");
    auto& surface = navigation.AddComponent<engine::NavMeshSurface>();
    surface.settings.floorMin = -level.floorSize * 0.5f;
    surface.settings.floorMax = level.floorSize * 0.5f;
    // The assistants are the only walkers on it; the crowd walks its whole capacity every update.
    surface.settings.maxAgents = std::max(1, static_cast<int>(level.assistants.size()));
    auto& ground = Place(scene, "Ground", {0.0f, -0.05f, 0.0f});
    // Wide enough that the tilted view never sees past it to the sky.
    ground.transform.SetLocalScale({level.floorSize.x + 40.0f, 0.1f, level.floorSize.y + 40.0f});
    game.Ground = &ShopLooks::Dress(ground, PrimitiveType::Box, Colour::Lawn);
    auto& field = Place(scene, "Field", {0.0f, 0.002f, 0.0f});
    field.transform.SetLocalScale({level.floorSize.x, 0.02f, level.floorSize.y});
    game.filds.emplace_back(&ShopLooks::Dress(field, PrimitiveType::Plane, Colour::Floor));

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
    Player& playerScript = BuildBackpack(scene, player);
    playerScript.playerMove = game.playerMove;
    playerScript.stumbleNum = level.playerStumbleNum;
    // The model is a child, so the player can switch it without switching itself off.
    auto& model = scene.CreateGameObject("Model", &player.transform);
    playerScript.modelNormal1 = ShopLooks::BuildHumanoid(model, HumanoidProportions{}).animation;
    // Under the loft or behind a shelf the player still shows, as a silhouette.
    for (engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>()) r->silhouette = true;
    player.AddComponent<StackLooks>();
    auto& sparkle =
        Place(scene, "Sale Sparkle", level.playerPosition + engine::Vector3{0.0f, 1.6f, 0.0f}, &player.transform);
    auto& sparkles = sparkle.AddComponent<engine::ParticleSystem>();
    sparkles.looping = true;
    sparkles.deactivateWhenDone = false;
    sparkles.duration = 0.4f;
    sparkles.burstCount = 10;
    sparkles.startSpeed = 1.5f;
    sparkles.lifetime = 0.5f;
    sparkles.color = {1.0f, 0.9f, 0.3f, 1.0f};
    playerScript.pickEffectMoney = &sparkles;

    // The rigs look back along their follow offset, down at what they follow. The main one centres its view
    // a lead further on and runs ahead of the player's walk; both keep their view on the shop's floor.
    const engine::Quaternion view = engine::math::LookRotation(-level.cameraFollowOffset);
    const engine::Vector3 mainOffset = level.cameraFollowOffset + level.cameraLead;
    const bool perspective = level.fieldOfView > 0.0f;
    engine::CameraConfiner confiner;
    confiner.enabled = true;
    confiner.min = {-level.floorSize.x * 0.5f - ShopLooks::WallThickness,
                    -level.floorSize.y * 0.5f - ShopLooks::StreetGlimpse};
    confiner.max = {level.floorSize.x * 0.5f + ShopLooks::WallThickness,
                    level.floorSize.y * 0.5f + ShopLooks::WallThickness};
    confiner.farHeight = ShopLooks::WallHeight;
    auto lens = [&](engine::VirtualCamera& rig) {
        rig.orthographic = !perspective;
        rig.orthographicSize = level.orthographicSize;
        if (perspective) rig.fieldOfView = level.fieldOfView;
        rig.minHorizontalFieldOfView = level.minHorizontalFieldOfView;
        rig.confiner = confiner;
    };
    auto& mainCamera = Place(scene, "Main Camera", level.playerPosition + mainOffset, nullptr, PlayerMove::CameraTag);
    mainCamera.transform.SetRotation(view);
    mainCamera.AddComponent<MainCameraRig>();
    // The lens the rig's brain drives; without it the renderer would fall back to a fixed view of the origin.
    auto& lensCamera = mainCamera.AddComponent<engine::Camera>();
    lensCamera.orthographic = !perspective;
    lensCamera.orthographicSize = level.orthographicSize;
    if (perspective) lensCamera.fieldOfView = level.fieldOfView;
    lensCamera.backgroundColor = ShopLooks::Colour::Sky;
    auto& followCam = Place(scene, "CM Main", level.playerPosition + mainOffset);
    followCam.transform.SetRotation(view);
    auto& follow = followCam.AddComponent<engine::VirtualCamera>();
    lens(follow);
    follow.SetFollow(&player.transform);
    follow.followOffset = mainOffset;
    follow.damping = {0.35f, 0.35f, 0.35f};
    follow.lookAheadTime = level.lookAhead;
    follow.lookAheadMax = level.lookAheadMax;
    follow.priority = 10;
    game.mainCamera = &follow;
    auto& focusCam = Place(scene, "CM Facility Focus", level.playerPosition + level.focusFollowOffset);
    focusCam.transform.SetRotation(engine::math::LookRotation(-level.focusFollowOffset));
    auto& focus = focusCam.AddComponent<engine::VirtualCamera>();
    lens(focus);
    focus.followOffset = level.focusFollowOffset;
    focus.priority = 0;
    game.facilityFocusCamera = &focus;

    // --- Cashier and goal counter
    auto& cashier = Place(scene, "Cashier", level.cashierPosition, nullptr, "Cashier");
    game.cashier = &cashier.AddComponent<Cashier>();
    AddBox(cashier, {3.0f, 1.0f, 3.0f}, true);
    auto& counter = Place(scene, "Cashier Counter", level.cashierPosition, &cashier.transform);
    AddBox(counter, {2.0f, 1.0f, 0.8f});
    game.cashers.emplace_back(&ShopLooks::Part(counter, "Look", PrimitiveType::RoundedBox, {0.0f, 0.5f, 0.0f},
                                               {2.0f, 1.0f, 0.8f}, {0.95f, 0.82f, 0.55f, 1.0f}));
    // Where to stand to take the customers' money.
    auto& cashierSpot = ShopLooks::Part(cashier, "Spot", PrimitiveType::Cylinder, {0.0f, 0.01f, -1.2f},
                                        {1.6f, 0.02f, 1.6f}, Colour::Money);
    ShopLooks::StandHere(cashierSpot.gameObject, Colour::StandMark);
    ShopLooks::Part(counter, "Register", PrimitiveType::RoundedBox, {0.6f, 1.15f, 0.1f}, {0.5f, 0.3f, 0.4f},
                    {0.3f, 0.35f, 0.45f, 1.0f});
    // The heap: three layers of four by two bundles on the counter top, filled in that order.
    auto& heap =
        Place(scene, "Money Heap", level.cashierPosition + engine::Vector3{-0.25f, 1.0f, 0.0f}, &cashier.transform);
    game.cashier->moneyModelsTransform = &heap.transform;
    for (int i = 0; i < 24; ++i) {
        const int col = i % 4, row = (i / 4) % 2, layer = i / 8;
        auto& bundle = scene.CreateGameObject("Money " + std::to_string(i), &heap.transform);
        bundle.transform.SetLocalPosition({-0.45f + 0.3f * static_cast<float>(col),
                                           0.06f + 0.12f * static_cast<float>(layer),
                                           -0.14f + 0.28f * static_cast<float>(row)});
        bundle.transform.SetLocalEulerAngles({0.0f, static_cast<float>((i * 37) % 11) - 5.0f, 0.0f});
        // The look under its own child, so the flight to the player can lift it along an arc.
        auto& look = scene.CreateGameObject("Look", &bundle.transform);
        auto& notes = ShopLooks::Part(look, "Notes", PrimitiveType::RoundedBox, {0.0f, 0.0f, 0.0f},
                                      {0.26f, 0.11f, 0.24f}, Colour::Money);
        ShopLooks::Part(notes.gameObject, "Band", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, {0.3f, 1.04f, 1.04f},
                        Colour::MoneyBand);
        auto& arc = bundle.AddComponent<FlightArc>();
        arc.seconds = Cashier::FLIGHT_SECONDS;
        arc.height = 1.0f;
        game.cashier->moneyModels.emplace_back(&bundle);
    }
    auto& goal = Place(scene, "Goal", level.goalPosition, nullptr, "Goal");
    game.goal = &goal.AddComponent<Goal>();
    AddBox(goal, {3.0f, 1.0f, 3.0f}, true);
    auto& goalCounter = Place(scene, "Goal Counter", level.goalPosition, &goal.transform);
    AddBox(goalCounter, {2.0f, 1.0f, 0.8f});
    ShopLooks::Part(goalCounter, "Look", PrimitiveType::RoundedBox, {0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 0.8f},
                    Colour::GoalCounter);
    ShopLooks::Part(goalCounter, "Safe", PrimitiveType::RoundedBox, {0.0f, 1.25f, 0.1f}, {0.7f, 0.5f, 0.5f},
                    {0.35f, 0.35f, 0.4f, 1.0f});
    auto& goalSpot = ShopLooks::Part(goal, "Spot", PrimitiveType::Cylinder, {0.0f, 0.01f, -1.2f}, {1.6f, 0.02f, 1.6f},
                                     Colour::PaySpot);
    ShopLooks::StandHere(goalSpot.gameObject, Colour::StandMark);
    // Over the counter, leaning toward the middle of the shop: the counter stands by the wall, and a balloon
    // straight above it would hang off the edge of a narrow screen.
    const engine::Vector3 balloonOffset{level.goalPosition.x > 0.0f ? -2.0f : 2.0f, 2.6f, 0.0f};
    auto& balloon = Place(scene, "SalesGoalBalloon", level.goalPosition + balloonOffset, &goal.transform);
    balloon.AddComponent<SmoothScaler>();
    game.salesGoalBalloon = &balloon.AddComponent<SalesGoalBalloon>();
    game.salesGoalBalloon->_shrinkRatio = 0.85f;
    BuildSalesGoalBalloon(balloon, *game.salesGoalBalloon);

    // --- Item servers, by field item index
    for (const auto& server : level.itemServers) {
        const int number = static_cast<int>(server.kind) - 100;
        auto& go = Place(scene, "ItemServer " + std::to_string(number), server.position);
        CollectableLooks::BuildItemServer(go, server.kind);
        game.itemServers.emplace_back(&go);
        // The washer that keeps the shelf stocked stands behind it and shakes while it runs; the body is
        // solid, only its look shakes. Each swings its own way, so the row does not rock in step.
        // Under the server, so it is hidden with it on stages that do not offer the kind.
        auto& washer = Place(scene, "Washer", server.position + engine::Vector3{0.0f, 0.0f, 0.95f}, &go.transform);
        AddBox(washer, {0.9f, 1.1f, 0.8f}, false, {0.0f, 0.55f, 0.0f});
        auto& drum = Place(scene, "Drum", washer.transform.Position(), &washer.transform);
        ShopLooks::Part(drum, "Body", PrimitiveType::RoundedBox, {0.0f, 0.55f, 0.0f}, {0.9f, 1.1f, 0.8f},
                        Colour::Sheet);
        auto& porthole = ShopLooks::Part(drum, "Porthole", PrimitiveType::Cylinder, {0.0f, 0.6f, -0.41f},
                                         {0.55f, 0.04f, 0.55f}, Colour::Water);
        porthole.transform.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto& shake = drum.AddComponent<Vibrator>();
        shake.interval = 0.12f;  // a spin cycle: quicker and wider than the default hum
        shake.distance = 0.12f;
        shake.moveAngleOffset = 40.0f * static_cast<float>(number);
    }

    // --- Unlockable areas, with their payment spot, balloon and bed
    int bedNumber = 0;
    std::vector<AreaLooks::BuiltArea> areas;
    for (std::size_t i = 0; i < level.areas.size(); ++i) {
        areas.push_back(AreaLooks::Build(scene, level.areas[i], i, bedNumber));
        game.openConditions.emplace_back(areas.back().open);
    }
    AreaLooks::LinkNextAreas(scene, level, areas);

    // --- Assistants, player grade-up areas (each used once per stage), ladder and bridge
    for (std::size_t i = 0; i < level.assistants.size(); ++i)
        game.assistants.emplace_back(&BuildAssistant(scene, game, level.assistants[i], static_cast<int>(i)));
    for (std::size_t i = 0; i < level.playerGradeUpAreas.size(); ++i) {
        const auto& g = level.playerGradeUpAreas[i];
        auto& go =
            Place(scene, "PlayerGradeUpArea " + std::to_string(g.grade), g.position, nullptr, "PlayerGradeUpArea");
        auto& once = go.AddComponent<OnceOnlyObject>();
        once.OnceOnlyObjects.emplace_back(&go);
        game.onceOnlyObjects.emplace_back(&once);
        AddBox(go, {2.0f, 1.0f, 2.0f}, true);
        // The ring and its spinning marker are the area's prize: they go once it has been used.
        auto& chest = Place(scene, "Chest", g.position, &go.transform);
        go.AddComponent<PlayerGradeUpArea>().TreasureChest = &chest;
        ShopLooks::Part(chest, "Ring", PrimitiveType::Cylinder, {0.0f, 0.012f, 0.0f}, {2.0f, 0.02f, 2.0f},
                        Colour::GradeUp);
        // The marker spins in place to draw the eye; its turn is per frame, as decorations are tuned.
        auto& spinner = Place(scene, "Spinner", g.position, &chest.transform);
        spinner.AddComponent<ItemRotate>().rotateVector3 = {0.0f, 3.0f, 0.0f};
        ShopLooks::Part(spinner, "Arrow", PrimitiveType::Box, {0.0f, 0.6f, 0.0f}, {0.3f, 0.6f, 0.3f}, Colour::GradeUp);
        ShopLooks::Part(spinner, "Arrow Head", PrimitiveType::Box, {0.0f, 1.05f, 0.0f}, {0.55f, 0.3f, 0.55f},
                        Colour::GradeUp);
    }
    BuildWalls(scene, level);
    BuildFloorTiles(scene, level);
    BuildProps(scene, level);
    BuildRaisedFloors(scene, level);
    BuildLadder(scene, level);
    BuildBridge(scene, level);

    // --- The customers' way: the six waypoints every bed's walks are built from
    auto& customerMoveObject = Place(scene, "CustomerMove", {0.0f, 0.0f, 0.0f}, nullptr, "CustomerMove");
    auto& customerMove = customerMoveObject.AddComponent<CustomerMove>();
    customerMove.vipTutorialStartCount = level.vipTutorialStartCount;
    auto& waypoints = Place(scene, "Waypoints", {0.0f, 0.0f, 0.0f}, &customerMoveObject.transform);
    for (const auto& w : level.waypoints) {
        engine::Transform& t = Place(scene, w.name, w.position, &waypoints.transform).transform;
        if (w.name == "startStep") customerMove.startStep = &t;
        if (w.name == "firseStep") customerMove.firseStep = &t;
        if (w.name == "secondStep") customerMove.secondStep = &t;
        if (w.name == "thirdStep") customerMove.thirdStep = &t;
        if (w.name == "cashierStep") customerMove.cashierStep = &t;
        if (w.name == "endStep") customerMove.endStep = &t;
    }

    // --- Screen panels
    BuildShopHud(scene, game);
    TutorialLooks::Build(scene, level, game, areas);
    DebugTools::Build(scene, level, game, lensCamera);
    // The stage clear rains confetti around the player until the scene moves on.
    auto& clearEffect = scene.CreateGameObject("ClearStageEffect", &player.transform);
    clearEffect.transform.SetLocalPosition({0.0f, 2.5f, 0.0f});
    auto& confetti = clearEffect.AddComponent<engine::ParticleSystem>();
    confetti.looping = true;
    confetti.deactivateWhenDone = false;
    confetti.burstCount = 90;
    confetti.duration = 2.0f;
    confetti.startSpeed = 4.0f;
    confetti.startSize = 0.14f;
    confetti.lifetime = 1.6f;
    confetti.gravity = 3.0f;
    confetti.palette = ShopPrefabs::ConfettiColours();
    confetti.Play();
    clearEffect.SetActive(false);
    game.clearStageEffect = &clearEffect;

    // --- Templates and what each stage uses
    game.moneyPackagePrefab = ShopPrefabs::MoneyPackage();
    for (ItemType kind : Game::FieldItemTypes()) game.fieldItemPrefabs.push_back(ShopPrefabs::FieldItem(kind));
    for (int n = 1; n <= level.customerTemplates; ++n) game.customerPrefabs.push_back(ShopPrefabs::Customer(n));
    for (int n = 1; n <= level.vipCustomerTemplates; ++n)
        game.vipCustomerPrefabs.push_back(ShopPrefabs::VipCustomer(n));
    game.activatedParticle = ShopPrefabs::Particle("ActivatedParticle", 16, {1.0f, 0.92f, 0.3f, 1.0f});
    // The player's grade-up flares gold around the player and races a ring out over the grade-up area.
    GlowBurst::Settings gradeUpGlow;
    gradeUpGlow.colour = {1.0f, 0.85f, 0.3f, 1.0f};
    gradeUpGlow.ringTo = 3.2f;
    game.gradeUpParticle = ShopPrefabs::GlowingConfetti("GradeUpParticle", 36, 3.5f, 0.16f, gradeUpGlow);
    game.customerParticle = ShopPrefabs::Particle("CustomerParticle", 8, {0.5f, 0.95f, 0.6f, 1.0f});
    // An area that opens bursts with confetti, high enough to read over its new room.
    // Each step paid into an area flashes a wide ring across its floor.
    GlowBurst::Settings areaGlow;
    areaGlow.colour = {1.0f, 0.78f, 0.25f, 1.0f};
    areaGlow.seconds = 0.9f;
    areaGlow.ringTo = 5.5f;
    areaGlow.columnDiameter = 0.0f;
    game.activatedAreaParticle = ShopPrefabs::GlowingConfetti("ActivatedAreaParticle", 64, 5.5f, 0.2f, areaGlow);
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

    // --- The publisher facade: the first load's copy lives on; every later load's copy removes itself
    engine::GameObject& publisher = scene.CreateGameObject("VelkaPublishing");
    publisher.AddComponent<VelkaPublishing>().Configure(PublishingState::Current().Config());
}

}  // namespace game
