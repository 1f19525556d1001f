// Procedural looks for money, linen and the shelves that hand linen out; materials are shared by kind.
#include "game/scene/CollectableLooks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"
#include "game/core/ItemTypeExtension.h"
#include "game/player/ItemBox.h"
#include "game/player/Player.h"
#include "game/scene/ShopLooks.h"
#include "game/scene/StackLooks.h"

namespace game::CollectableLooks {

namespace {

using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;
using engine::Vector4;

// Body and accent of the four linen kinds, matching their icons: white sheets, blue towels, pink pillows,
// yellow blankets. Each kind also has its own shape, so they are told apart without their colours.
constexpr std::array<std::array<Vector4, 2>, 4> Linen{{
    {{{0.97f, 0.97f, 1.00f, 1.0f}, {0.45f, 0.62f, 0.95f, 1.0f}}},
    {{{0.42f, 0.72f, 1.00f, 1.0f}, {0.95f, 0.98f, 1.00f, 1.0f}}},
    {{{1.00f, 0.60f, 0.76f, 1.0f}, {0.85f, 0.30f, 0.50f, 1.0f}}},
    {{{1.00f, 0.84f, 0.32f, 1.0f}, {0.90f, 0.45f, 0.12f, 1.0f}}},
}};
constexpr Vector4 MoneyGreen{0.30f, 0.72f, 0.38f, 1.0f};
constexpr Vector4 MoneyBand{0.96f, 0.93f, 0.78f, 1.0f};
constexpr Vector4 ShelfWood{0.72f, 0.52f, 0.34f, 1.0f};
constexpr Vector4 ShelfFrame{0.55f, 0.38f, 0.24f, 1.0f};

int LinenIndex(ItemType kind) {
    const int index = ItemTypeExtension::IsFieldItem(kind) ? ItemTypeExtension::GetFieldItemIndex(kind) : 0;
    return index >= 0 && index < static_cast<int>(Linen.size()) ? index : 0;
}

// One material per colour for the whole process, so hundreds of pooled copies share a handful.
engine::MaterialRef SharedMaterial(const char* name, const Vector4& colour) {
    struct Entry {
        Vector4 colour;
        engine::MaterialRef material;
    };
    static std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.colour == colour) return e.material;
    cache.push_back({colour, engine::MakeMaterial(name, colour)});
    return cache.back().material;
}

GameObject& Part(GameObject& parent, const char* name, PrimitiveType type, const Vector3& position, const Vector3& size,
                 const Vector4& colour) {
    GameObject& go = parent.GetScene().CreateGameObject(name, &parent.transform);
    go.transform.SetLocalPosition(position);
    go.transform.SetLocalScale(size);
    go.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(type), SharedMaterial(name, colour));
    return go;
}

// A detail drawn with `on` at that pose in its unit space, without an object of its own.
engine::MeshAccent& Accent(GameObject& on, const char* name, PrimitiveType type, const Vector3& position,
                           const Vector3& size, const Vector4& colour) {
    return on.AddComponent<engine::MeshAccent>(engine::Mesh::Primitive(type), SharedMaterial(name, colour), position,
                                               size);
}

// Where a piece of linen is drawn: its body an object of its own under `parent` carrying its details (a
// shelf's pile), or the body and its details all parts of a shared `set` posed as those parts would be (a
// pooled item's look: a hundred copies of each kind wait in the pool).
class PieceParts {
public:
    PieceParts(GameObject& parent, const char* name) : _parent(&parent), _name(name) {}
    PieceParts(engine::AccentSet& set, const char* name, std::uint8_t group) : _name(name), _set(&set), _group(group) {}

    // The body's renderer; nullptr in a set, whose first part without a material of its own is the body.
    engine::MeshRenderer* Body(PrimitiveType type, const Vector3& position, const Vector3& size, const Vector4& colour,
                               bool ownMaterial = false) {
        _position = position;
        _size = size;
        if (_set) {
            _set->Add(engine::Mesh::Primitive(type), ownMaterial ? nullptr : SharedMaterial(_name, colour), position,
                      size, _group);
            return nullptr;
        }
        _on = &Part(*_parent, _name, type, position, size, colour);
        return _on->GetComponent<engine::MeshRenderer>();
    }
    // A detail at `position` and `size` in the body's unit space.
    void Detail(const char* name, PrimitiveType type, const Vector3& position, const Vector3& size,
                const Vector4& colour) {
        if (_set)
            _set->Add(engine::Mesh::Primitive(type), SharedMaterial(name, colour), _position + _size * position,
                      _size * size, _group);
        else
            Accent(*_on, name, type, position, size, colour);
    }

private:
    GameObject* _parent = nullptr;
    const char* _name = nullptr;
    engine::AccentSet* _set = nullptr;
    std::uint8_t _group = 0;
    GameObject* _on = nullptr;
    Vector3 _position{0.0f}, _size{1.0f};
};

engine::Collider& Trigger(GameObject& go, const Vector3& size) {
    engine::ColliderDef def;
    def.size = size;
    def.center = {0.0f, size.y * 0.5f, 0.0f};
    def.isTrigger = true;
    return go.AddComponent<engine::Collider>(def);
}

// One piece of linen of `kind` filling the box `size` whose bottom centre is `at`.
// Sheets are wide flat folded slabs with a stripe, towels a fat roll on end, pillows a plump oval with a
// button, blankets a narrower square-cornered bundle tied with a ribbon.
void LinenPiece(PieceParts& parts, ItemType kind, const Vector3& at, const Vector3& size) {
    const int index = LinenIndex(kind);
    const auto& colours = Linen[static_cast<std::size_t>(index)];
    const Vector3 centre = at + Vector3(0.0f, size.y * 0.5f, 0.0f);
    switch (index) {
        case 1: {
            // A fat towel roll standing on end, a band round its middle: round where the others are square.
            const float d = std::min(size.x, size.z) * 0.9f;
            parts.Body(PrimitiveType::Cylinder, at + Vector3(0.0f, size.y * 0.55f, 0.0f), {d, size.y * 1.1f, d},
                       colours[0], true);
            parts.Detail("Band", PrimitiveType::Cylinder, {0.0f, 0.1f, 0.0f}, {1.05f, 0.3f, 1.05f}, colours[1]);
            return;
        }
        case 2: {
            // A plump pillow: an oval, wider than the others and soft at every edge.
            parts.Body(PrimitiveType::Sphere, at + Vector3(0.0f, size.y * 0.56f, 0.0f),
                       size * Vector3(1.15f, 1.12f, 1.15f), colours[0], true);
            parts.Detail("Button", PrimitiveType::Sphere, {0.0f, 0.46f, 0.0f}, {0.14f, 0.14f, 0.2f}, colours[1]);
            return;
        }
        case 3: {
            // A thick square bundle, narrower than a sheet, tied with a ribbon both ways.
            parts.Body(PrimitiveType::Box, centre, size * Vector3(0.8f, 1.0f, 0.96f), colours[0], true);
            parts.Detail("Ribbon", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, {0.2f, 1.04f, 1.04f}, colours[1]);
            parts.Detail("Ribbon Across", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, {1.04f, 1.04f, 0.2f}, colours[1]);
            return;
        }
        default: {
            parts.Body(PrimitiveType::RoundedBox, at + Vector3(0.0f, size.y * 0.36f, 0.0f),
                       size * Vector3(1.08f, 0.72f, 1.0f), colours[0], true);
            // The stripe sits in the body's unit space, a little proud of it so it never z-fights.
            parts.Detail("Stripe", PrimitiveType::Box, {0.32f, 0.0f, 0.0f}, {0.12f, 1.02f, 1.02f}, colours[1]);
            return;
        }
    }
}

// A round gauge above the object: a dark disc and a fill that sweeps clockwise from the top.
engine::Image& CoolTimeGauge(GameObject& root, Collectable& collectable, float height) {
    engine::Scene& scene = root.GetScene();
    GameObject& gauge = scene.CreateGameObject("CoolTime", &root.transform);
    gauge.transform.SetLocalPosition({0.0f, height, 0.0f});
    engine::EnsureRect(gauge).sizeDelta = {90.0f, 90.0f};
    auto& canvas = gauge.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    canvas.worldUnitsPerCanvasUnit = ShopLooks::BalloonUnits;
    const engine::Sprite& disc = engine::UIAtlas::Shared().GetIcon(engine::Icon::Disc);

    GameObject& back = scene.CreateGameObject("Back", &gauge.transform);
    engine::EnsureRect(back).Stretch();
    auto& backImage = back.AddComponent<engine::Image>();
    backImage.sprite = disc;
    backImage.color = {0.1f, 0.1f, 0.12f, 0.55f};
    backImage.raycastTarget = false;

    GameObject& fill = scene.CreateGameObject("Fill", &gauge.transform);
    auto& fillRect = engine::EnsureRect(fill);
    fillRect.Stretch();
    fillRect.sizeDelta = {-14.0f, -14.0f};  // a dark rim stays visible around the fill
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.sprite = disc;
    fillImage.color = {0.35f, 0.9f, 0.45f, 1.0f};
    fillImage.type = engine::ImageType::Filled;
    fillImage.fillMethod = engine::FillMethod::Radial360;
    fillImage.raycastTarget = false;
    fillImage.SetFillAmount(0.0f);

    collectable.coolTimeObj = &gauge;
    collectable.coolTimeGuage = &fillImage;
    gauge.SetActive(false);
    return fillImage;
}

// The look every pooled copy of a linen kind shares, made on first use. One stack slot is 0.25 high; the
// topping pokes above it, so only a column's top shows it.
constexpr std::uint8_t ToppingGroup = 1;

const Vector4& LinenBody(ItemType kind) {
    return Linen[static_cast<std::size_t>(LinenIndex(kind))][0];
}

std::shared_ptr<const engine::AccentSet> FieldItemLook(ItemType kind) {
    static std::array<std::shared_ptr<const engine::AccentSet>, Linen.size()> looks;
    const auto index = static_cast<std::size_t>(LinenIndex(kind));
    if (looks[index]) return looks[index];
    auto set = std::make_shared<engine::AccentSet>();
    PieceParts body(*set, "Linen", 0);
    LinenPiece(body, kind, {0.0f, 0.0f, 0.0f}, {0.46f, 0.22f, 0.3f});
    const auto& colours = Linen[index];
    // The topping, shown only on a column's top: a folded towel on sheets, a small roll on towels, a round
    // tag on pillows, a bow on blankets.
    PieceParts towel(*set, "Towel", ToppingGroup);
    switch (index) {
        case 1:
            towel.Body(PrimitiveType::Cylinder, {0.0f, 0.26f, 0.0f}, {0.14f, 0.08f, 0.14f}, colours[1]);
            break;
        case 2:
            towel.Body(PrimitiveType::Sphere, {0.0f, 0.235f, 0.0f}, {0.16f, 0.06f, 0.16f}, colours[1]);
            break;
        case 3:
            towel.Body(PrimitiveType::Sphere, {0.0f, 0.245f, 0.0f}, {0.1f, 0.08f, 0.1f}, colours[1]);
            for (float x : {-0.08f, 0.08f})
                towel.Detail("Loop", PrimitiveType::Sphere, {x * 12.0f, 0.0f, 0.0f}, {1.3f, 0.8f, 1.0f}, colours[1]);
            break;
        default:
            towel.Body(PrimitiveType::RoundedBox, {-0.05f, 0.19f, 0.0f}, {0.26f, 0.06f, 0.2f}, colours[1]);
    }
    looks[index] = std::move(set);
    return looks[index];
}

}  // namespace

Vector4 ItemColour(ItemType kind) {
    if (kind == ItemType::Money) return MoneyGreen;
    return Linen[static_cast<std::size_t>(LinenIndex(kind))][0];
}

void BuildMoneyPackage(GameObject& root) {
    root.SetTag("Collectable");
    auto& collectable = root.AddComponent<Collectable>();
    collectable.itemType = ItemType::Money;
    collectable.putCount = 1;
    collectable.isPickUp = true;
    GameObject& look =
        Part(root, "Bundle", PrimitiveType::RoundedBox, {0.0f, 0.08f, 0.0f}, {0.42f, 0.16f, 0.26f}, MoneyGreen);
    Accent(look, "Band", PrimitiveType::Box, {0.0f, 0.0f, 0.0f}, {0.22f, 1.04f, 1.04f}, MoneyBand);
    collectable.materialChangeModel = look.GetComponent<engine::MeshRenderer>();
    Trigger(root, {0.7f, 0.6f, 0.7f});
}

void BuildFieldItem(GameObject& root, ItemType kind) {
    root.SetTag("Collectable");
    auto& collectable = root.AddComponent<Collectable>();
    collectable.itemType = kind;
    collectable.putCount = 1;
    collectable.isPickUp = true;
    GameObject& look = root.GetScene().CreateGameObject("Look", &root.transform);
    // Everything drawn is a part of "Look", which the stack's sway and squash and the flight's arc move.
    auto& accents =
        look.AddComponent<engine::MeshAccents>(FieldItemLook(kind), SharedMaterial("Linen", LinenBody(kind)));
    collectable.materialChangeModel = &accents;
    auto& box = root.AddComponent<ItemBox>();
    box.boxAccents = &accents;
    box.boxAccentGroups = ToppingGroup;
    root.AddComponent<FlightArc>().seconds = Player::GATHER_DURATION;
    Trigger(root, {0.7f, 0.6f, 0.7f});
}

Collectable& BuildItemServer(GameObject& root, ItemType kind) {
    root.SetTag("Collectable");
    auto& collectable = root.AddComponent<Collectable>();
    collectable.itemType = kind;
    collectable.putCount = 1;
    collectable.isPickUp = false;  // it stays; every pick-up makes new pooled items

    engine::Scene& scene = root.GetScene();
    GameObject& shelf = scene.CreateGameObject("Shelf", &root.transform);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.25f, 0.25f})
            Part(shelf, "Leg", PrimitiveType::Box, {x, 0.35f, z}, {0.06f, 0.7f, 0.06f}, ShelfFrame);
    Part(shelf, "Board Low", PrimitiveType::Box, {0.0f, 0.12f, 0.0f}, {1.1f, 0.05f, 0.6f}, ShelfWood);
    Part(shelf, "Board Top", PrimitiveType::Box, {0.0f, 0.7f, 0.0f}, {1.1f, 0.05f, 0.6f}, ShelfWood);
    // The pile: two stacks of folds on the top board, one on the lower board.
    const char* names[] = {"Pile 0", "Pile 1", "Pile 2", "Pile 3"};
    for (int i = 0; i < 4; ++i) {
        PieceParts left(shelf, names[i]), right(shelf, names[i]);
        LinenPiece(left, kind, {-0.24f + (i % 2) * 0.02f, 0.725f + 0.13f * i, -0.02f * (i % 2)}, {0.44f, 0.13f, 0.3f});
        LinenPiece(right, kind, {0.26f - (i % 2) * 0.02f, 0.725f + 0.13f * i, 0.02f * (i % 2)}, {0.44f, 0.13f, 0.3f});
    }
    for (int i = 0; i < 2; ++i) {
        PieceParts low(shelf, "Pile Low");
        LinenPiece(low, kind, {0.0f, 0.145f + 0.13f * i, 0.0f}, {0.46f, 0.13f, 0.3f});
    }
    // The shelf itself is solid; the trigger reaches past it so the player can stand at it.
    engine::ColliderDef solid;
    solid.size = {1.1f, 1.2f, 0.6f};
    solid.center = {0.0f, 0.6f, 0.0f};
    shelf.AddComponent<engine::Collider>(solid);
    Trigger(root, {1.7f, 1.2f, 1.5f});
    CoolTimeGauge(root, collectable, 2.0f);
    return collectable;
}

}  // namespace game::CollectableLooks
