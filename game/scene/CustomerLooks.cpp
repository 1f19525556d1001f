/*
 * Assembles beds and customers out of primitive shapes, adding the colliders, components and
 * references that the game code works with. Part and Group make the child objects, and Shared
 * hands Part its materials. BuildBed returns a Bed that BuildWantedKindBalloon can then take, so
 * the bed has to exist first. BuildCustomer stands apart and builds one customer around a humanoid
 * rig from ShopLooks. Alternatives such as dirt, thoughts, bags and marks are all made up front
 * and left inactive, so showing one later means switching an object on, not building it.
 */
#include "game/scene/CustomerLooks.h"

#include <array>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"
#include "game/core/ItemTypeExtension.h"
#include "game/customers/BedBalloonView.h"
#include "game/customers/DesiredDonutBalloon.h"
#include "game/customers/SleepingPlacement.h"
#include "game/player/HumanAnimation.h"
#include "game/scene/CollectableLooks.h"
#include "game/scene/ShopLooks.h"

namespace game::CustomerLooks {

namespace {
using engine::PrimitiveType;
using engine::Vector3;
using engine::Vector4;

namespace Colour {
constexpr Vector4 Mattress{0.93f, 0.93f, 0.96f, 1.0f};
constexpr Vector4 UsedSheet{0.84f, 0.82f, 0.76f, 1.0f};
constexpr Vector4 Stain{0.55f, 0.45f, 0.25f, 1.0f};
constexpr Vector4 Coffee{0.40f, 0.24f, 0.12f, 1.0f};
constexpr Vector4 CoffeeSheet{0.86f, 0.76f, 0.62f, 1.0f};
constexpr Vector4 Ice{0.62f, 0.85f, 1.0f, 1.0f};
constexpr Vector4 IceSheet{0.80f, 0.90f, 0.97f, 1.0f};
constexpr Vector4 Mud{0.33f, 0.27f, 0.20f, 1.0f};
constexpr Vector4 Angry{0.95f, 0.15f, 0.15f, 1.0f};
constexpr Vector4 Happy{1.0f, 0.85f, 0.2f, 1.0f};
}  // namespace Colour

// One material per colour: every pooled customer and every bed share a handful.
engine::MaterialRef Shared(const Vector4& colour) {
    // Pairs a colour with the material made for it. The colour kept here is the lookup key, so it
    // must stay as it was when the material was made.
    struct Entry {
        Vector4 colour;
        engine::MaterialRef material;
    };
    // Lives until the program ends and is searched from the front, which is fine for a handful of
    // colours. Colours must match exactly: two that differ slightly in one channel get two
    // materials. Since the material is shared, changing its colour through one renderer would
    // recolour all the parts that use it.
    static std::vector<Entry> cache;
    for (const auto& e : cache)
        if (e.colour == colour) return e.material;
    cache.push_back({colour, engine::MakeMaterial("Customer look", colour)});
    return cache.back().material;
}

// Makes one visible piece as a child of `parent`, so `at` and `size` are in the parent's local
// space and the piece moves, turns and hides with it. The returned renderer lets the caller turn
// the piece or register it with a component.
engine::MeshRenderer& Part(engine::GameObject& parent, std::string name, PrimitiveType type, const Vector3& at,
                           const Vector3& size, const Vector4& colour) {
    engine::GameObject& go = parent.GetScene().CreateGameObject(std::move(name), &parent.transform);
    go.transform.SetLocalPosition(at);
    go.transform.SetLocalScale(size);
    auto& renderer = go.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(type), Shared(colour));
    // A plane is flat, so it has no thickness worth a shadow.
    if (type == PrimitiveType::Plane) renderer.castShadows = false;
    return renderer;
}

// An empty node at the parent's origin. Pieces put under it keep the parent's coordinates, and the
// whole set is shown or hidden through this one object.
engine::GameObject& Group(engine::GameObject& parent, std::string name) {
    return parent.GetScene().CreateGameObject(std::move(name), &parent.transform);
}

// A used mattress under every dirt model: a rumpled sheet pulled askew, the pillow knocked aside.
engine::MeshRenderer& UsedBed(engine::GameObject& dirt, const Vector4& sheet) {
    Part(dirt, "Mattress", PrimitiveType::RoundedBox, {0.0f, 0.47f, 0.0f}, {1.1f, 0.14f, 2.05f}, Colour::Mattress);
    auto& cover = Part(dirt, "Sheet", PrimitiveType::RoundedBox, {0.08f, 0.56f, -0.1f}, {1.12f, 0.06f, 1.6f}, sheet);
    cover.transform.SetLocalEulerAngles({0.0f, 9.0f, 0.0f});
    auto& pillow = Part(dirt, "Pillow", PrimitiveType::RoundedBox, {0.25f, 0.6f, 0.7f}, {0.7f, 0.14f, 0.4f},
                        {1.0f, 1.0f, 1.0f, 1.0f});
    pillow.transform.SetLocalEulerAngles({0.0f, 25.0f, 0.0f});
    return cover;
}
}  // namespace

// Expects a root with its origin on the floor, in the middle of the bed, with the headboard
// towards +z. The Bed only holds references to the models, which belong to the scene as children
// of the root.
Bed& BuildBed(engine::GameObject& root) {
    auto& bed = root.AddComponent<Bed>();
    // Solid where the bed stands; walking into its margin is what serves it.
    engine::ColliderDef body;
    body.size = {1.2f, 0.6f, 2.2f};
    body.center = {0.0f, 0.3f, 0.0f};
    root.AddComponent<engine::Collider>(body);
    engine::ColliderDef margin;
    // Reaches 0.4 past the solid body on all four sides: (2.0 - 1.2) / 2 across and (3.0 - 2.2) /
    // 2 along. It must stay larger than the body, or a player stopped by the bed could not enter
    // it.
    margin.size = {2.0f, 1.0f, 3.0f};
    margin.center = {0.0f, 0.5f, 0.0f};
    margin.isTrigger = true;
    root.AddComponent<engine::Collider>(margin);

    Part(root, "Frame", PrimitiveType::RoundedBox, {0.0f, 0.2f, 0.0f}, {1.2f, 0.4f, 2.2f}, ShopLooks::Colour::BedFrame);
    Part(root, "Headboard", PrimitiveType::RoundedBox, {0.0f, 0.55f, 1.08f}, {1.24f, 0.7f, 0.1f},
         ShopLooks::Colour::BedFrame);

    // Base and sheets are separate groups because the bed refers to them separately, so the sheets
    // can change while the mattress and pillow stay. Both are left active, which makes a new bed a
    // clean one.
    auto& base = Group(root, "Base");
    Part(base, "Mattress", PrimitiveType::RoundedBox, {0.0f, 0.47f, 0.0f}, {1.1f, 0.14f, 2.05f}, Colour::Mattress);
    Part(base, "Pillow", PrimitiveType::RoundedBox, {0.0f, 0.6f, 0.75f}, {0.8f, 0.14f, 0.4f},
         ShopLooks::Colour::Pillow);
    bed.baseModel = &base;
    auto& sheets = Group(root, "Sheets");
    // Only the main sheet goes into the renderer list. The white fold is hidden with the group but
    // is not in reach of code that works through the list.
    bed.sheetsRendererList.emplace_back(&Part(sheets, "Sheet", PrimitiveType::RoundedBox, {0.0f, 0.55f, -0.2f},
                                              {1.14f, 0.04f, 1.5f}, {0.80f, 0.90f, 1.0f, 1.0f}));
    Part(sheets, "Fold", PrimitiveType::RoundedBox, {0.0f, 0.57f, 0.5f}, {1.14f, 0.04f, 0.12f},
         {1.0f, 1.0f, 1.0f, 1.0f});
    bed.sheetsModel = &sheets;

    // 0: the standard dirt, stains on a rumpled sheet.
    auto& standard = Group(root, "Dirt");
    UsedBed(standard, Colour::UsedSheet);
    const Vector3 stains[] = {{-0.25f, 0.6f, -0.4f}, {0.2f, 0.6f, 0.1f}, {0.05f, 0.6f, -0.7f}};
    for (int d = 0; d < 3; ++d)
        Part(standard, "Stain " + std::to_string(d), PrimitiveType::Sphere, stains[d], {0.32f, 0.05f, 0.26f},
             Colour::Stain);
    // 1: spilt coffee, a cup on its side in the puddle.
    auto& coffee = Group(root, "Dirt Coffee");
    // The coffee and ice sheets have lists of their own, apart from the clean sheet's, so code can
    // address the sheet of one dirt model without touching another.
    bed.coffeeSheetsRendererList.emplace_back(&UsedBed(coffee, Colour::CoffeeSheet));
    Part(coffee, "Spill", PrimitiveType::Cylinder, {-0.1f, 0.6f, -0.3f}, {0.7f, 0.02f, 0.55f}, Colour::Coffee);
    auto& cup = Part(coffee, "Cup", PrimitiveType::Cylinder, {0.15f, 0.66f, -0.15f}, {0.14f, 0.18f, 0.14f},
                     {1.0f, 1.0f, 1.0f, 1.0f});
    cup.transform.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    // 2: melted ice: pale puddles and a few cubes left.
    auto& ice = Group(root, "Dirt Ice");
    bed.iceSheetsRendererList.emplace_back(&UsedBed(ice, Colour::IceSheet));
    Part(ice, "Puddle", PrimitiveType::Cylinder, {0.1f, 0.6f, -0.45f}, {0.6f, 0.02f, 0.7f}, Colour::Ice);
    // The cubes step 0.2 across while `c % 2` pulls the middle one back: (-0.2, -0.3), (0.0,
    // -0.45) and (0.2, -0.3) in x and z, so they do not stand in a row.
    for (int c = 0; c < 3; ++c)
        Part(ice, "Cube " + std::to_string(c), PrimitiveType::Box,
             {-0.2f + 0.2f * static_cast<float>(c), 0.65f, -0.3f - 0.15f * static_cast<float>(c % 2)}, Vector3(0.1f),
             {0.9f, 0.97f, 1.0f, 1.0f});
    // 3: muddy footprints across the sheet.
    auto& mud = Group(root, "Dirt Mud");
    UsedBed(mud, Colour::UsedSheet);
    // Left and right alternate while z climbs by 0.42 a step, from -0.8 through -0.38 and 0.04 to
    // 0.46, which keeps the last print short of the pillow's middle at 0.7.
    for (int f = 0; f < 4; ++f)
        Part(mud, "Footprint " + std::to_string(f), PrimitiveType::Sphere,
             {(f % 2 == 0 ? -0.15f : 0.15f), 0.6f, -0.8f + 0.42f * static_cast<float>(f)}, {0.16f, 0.04f, 0.3f},
             Colour::Mud);
    // The order here fixes the index of each model in `yogosiModels`: 0 standard, 1 coffee, 2 ice,
    // 3 mud. Keep it in step with the numbering above, and keep the number of entries equal to
    // DirtModelCount in the header.
    for (engine::GameObject* dirt : {&standard, &coffee, &ice, &mud}) {
        bed.yogosiModels.emplace_back(dirt);
        dirt->SetActive(false);
    }
    return bed;
}

void BuildWantedKindBalloon(engine::Scene& scene, Bed& bed, engine::Transform& parent) {
    engine::GameObject& go = scene.CreateGameObject("DesiredDonutBalloon", &parent);
    // Set as a world position after parenting, so the balloon hangs 2.1 above the bed's origin
    // wherever `parent` stands. It is taken once, here, so the bed must already be in its place.
    go.transform.SetPosition(bed.transform.Position() + Vector3{0.0f, 2.1f, 0.0f});
    engine::RectTransform& rect = engine::EnsureRect(go);
    rect.sizeDelta = {140.0f, 140.0f};
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    canvas.worldUnitsPerCanvasUnit = ShopLooks::BalloonUnits;
    auto& back = go.AddComponent<engine::Image>();
    back.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Disc);
    back.color = {1.0f, 1.0f, 1.0f, 0.95f};
    back.raycastTarget = false;
    engine::GameObject& pictureObject = scene.CreateGameObject("Picture", &go.transform);
    engine::RectTransform& pr = engine::EnsureRect(pictureObject);
    pr.sizeDelta = {104.0f, 104.0f};
    auto& picture = pictureObject.AddComponent<engine::Image>();
    picture.raycastTarget = false;
    auto& balloon = go.AddComponent<DesiredDonutBalloon>();
    balloon.renderer = &picture;
    // Sprite i is the icon i places after FieldItem1, so the field item icons must follow one
    // another in the Icon enum, in the order of FieldItemTypes. With four kinds the offsets run
    // from 0 to 3.
    for (int i = 0; i < static_cast<int>(ItemTypeExtension::FieldItemTypes().size()); ++i)
        balloon.sprites.push_back(engine::UIAtlas::Shared().GetIcon(
            static_cast<engine::Icon>(static_cast<int>(engine::Icon::FieldItem1) + i)));
    // The balloon starts hidden, so the view that shows it is put on the bed's object instead of
    // on the balloon itself.
    go.SetActive(false);
    auto& view = bed.gameObject.AddComponent<BedBalloonView>();
    view.bed = &bed;
    view.balloon = &balloon;
}

// The model hangs in its own group under the root, so SleepingPlacement can be given the model's
// transform apart from the root that carries the trigger and the Customer.
Customer& BuildCustomer(engine::GameObject& root, int number, bool vip) {
    root.SetTag("Customer");
    engine::ColliderDef trigger;
    trigger.shape = engine::ColliderShape::Capsule;
    trigger.radius = 0.35f;
    trigger.height = 1.5f;
    // Half the height, so the capsule stands on the floor and reaches up to 1.5.
    trigger.center = {0.0f, 0.75f, 0.0f};
    trigger.isTrigger = true;
    root.AddComponent<engine::Collider>(trigger);
    auto& customer = root.AddComponent<Customer>();

    engine::GameObject& model = Group(root, "Model");
    const HumanoidProportions proportions = ShopLooks::CustomerProportions(number, vip);
    const HumanoidRig rig = ShopLooks::BuildHumanoid(model, proportions);
    customer._animation = rig.animation;
    // They walk at 3 m/s: a quicker stride keeps the feet from sliding.
    if (HumanAnimation* a = rig.animation.Get()) a->SetWalkingSpeedMultiplier(1.8f);
    auto& lying = root.AddComponent<SleepingPlacement>();
    lying.model = &model.transform;
    lying.animator = rig.animator;
    lying.customer = &customer;
    // Fixed to the head, so the crown follows its movement. Sizes scale with the head: the crown's
    // half width is 0.35 of it and the jewel sits at 0.36, just proud of the rim.
    if (vip && rig.head) {
        // A crown, so a VIP is told from the others across the shop.
        const float head = proportions.headSize;
        ShopLooks::Part(*rig.head, "Crown", PrimitiveType::Cylinder, {0.0f, head + 0.06f, 0.0f},
                        {head * 0.7f, 0.14f, head * 0.7f}, {1.0f, 0.85f, 0.1f, 1.0f});
        ShopLooks::Part(*rig.head, "Crown Jewel", PrimitiveType::Sphere, {0.0f, head + 0.06f, head * 0.36f},
                        Vector3(0.07f), {0.9f, 0.15f, 0.3f, 1.0f});
    }

    // Per field item kind: a thought of the linen while waiting (never shown here), the linen bag carried
    // in, a happy sparkle of its colour on the way out, and an angry mark when a VIP gives up.
    const float top = proportions.hipHeight + proportions.bodySize.y + proportions.headSize + 0.35f;
    // The bag hangs on the body when the rig has one, so it moves with the walk; otherwise the
    // model itself carries it.
    engine::GameObject* holder = rig.body ? rig.body.Get() : &model;
    // One object goes into each of the four lists per pass, so the same index means the same kind
    // in all of them. Skipping a kind in one list would shift those after it.
    for (ItemType kind : ItemTypeExtension::FieldItemTypes()) {
        const Vector4 colour = CollectableLooks::ItemColour(kind);
        // Only used in object names: a kind with the value 101 gets the suffix "1".
        const std::string n = std::to_string(static_cast<int>(kind) - 100);
        auto& thought = Group(model, "Wait " + n);
        Part(thought, "Bubble", PrimitiveType::Sphere, {0.0f, top, 0.0f}, Vector3(0.22f), colour);
        thought.SetActive(false);
        customer.waitActiveObjects.emplace_back(&thought);
        auto& bag = Group(*holder, "Before " + n);
        Part(bag, "Linen", PrimitiveType::RoundedBox, {proportions.bodySize.x * 0.5f + 0.1f, 0.12f, 0.05f},
             {0.14f, 0.22f, 0.3f}, colour);
        bag.SetActive(false);
        customer.beforActionObjects.emplace_back(&bag);
        auto& sparkle = Group(model, "After " + n);
        Part(sparkle, "Star", PrimitiveType::Sphere, {0.0f, top, 0.0f}, {0.2f, 0.2f, 0.06f}, colour);
        Part(sparkle, "Glow", PrimitiveType::Sphere, {0.0f, top, 0.0f}, {0.1f, 0.32f, 0.05f}, Colour::Happy);
        sparkle.SetActive(false);
        customer.aftorActionObjects.emplace_back(&sparkle);
        auto& angry = Group(model, "Return " + n);
        // Bar and dot together read as an exclamation mark. The bar is a fixed red, while the dot
        // takes the item's colour to tell which kind was missed.
        Part(angry, "Mark", PrimitiveType::Box, {0.0f, top, 0.0f}, {0.08f, 0.26f, 0.05f}, Colour::Angry);
        Part(angry, "Dot", PrimitiveType::Sphere, {0.0f, top - 0.22f, 0.0f}, Vector3(0.08f), colour);
        angry.SetActive(false);
        customer.returnActionObjects.emplace_back(&angry);
    }
    return customer;
}

}  // namespace game::CustomerLooks
