/*
 * Gives scene objects their visible shape by attaching mesh renderers with plain coloured
 * materials. Part hangs a new drawn child under an object, while Dress draws on the object itself.
 * For people, CustomerProportions turns a template number into sizes and colours, BuildHumanoid
 * makes a rig from such proportions, and a walk down its tree then adds a renderer wherever a
 * PrimitiveLook describes one. The only state kept between calls is one shared capsule mesh.
 */
#include "game/scene/ShopLooks.h"

#include <array>

#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "game/player/PrimitiveLook.h"

namespace game::ShopLooks {

using engine::PrimitiveType;
using engine::Vector3;
using engine::Vector4;

// Position and scale are local, so the parent's own scale stretches the part as well. The returned
// renderer lets the caller adjust it further, as StandHere does with shadows.
engine::MeshRenderer& Part(engine::GameObject& parent, std::string name, PrimitiveType type,
                           const Vector3& localPosition, const Vector3& localScale, const Vector4& colour) {
    engine::GameObject& go = parent.GetScene().CreateGameObject(name, &parent.transform);
    go.transform.SetLocalPosition(localPosition);
    go.transform.SetLocalScale(localScale);
    // The name is moved away here, so this has to stay after CreateGameObject, which needs it
    // intact.
    auto& renderer = go.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(type),
                                                           engine::MakeMaterial(std::move(name), colour));
    // Flat markings on the floor would only shadow themselves.
    if (type == PrimitiveType::Plane) renderer.castShadows = false;
    return renderer;
}

// Adds a renderer without looking for an existing one, unlike DrawUnder, so call it once per
// object.
engine::MeshRenderer& Dress(engine::GameObject& object, PrimitiveType type, const Vector4& colour) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(type),
                                                               engine::MakeMaterial(object.Name(), colour));
    if (type == PrimitiveType::Plane) renderer.castShadows = false;
    return renderer;
}

void StandHere(engine::GameObject& disc, const Vector4& colour) {
    // In the disc's unit space: its top is at y 0.5, whatever its size.
    for (float side : {-1.0f, 1.0f}) {
        // The side also shifts the foot along z, to -0.05 for one and 0.01 for the other, so the
        // prints look like a step. The toes sit 0.16 further along z than their sole.
        auto& sole = Part(disc, "Footprint", PrimitiveType::Sphere, {side * 0.11f, 0.55f, -0.02f + side * 0.03f},
                          {0.11f, 0.6f, 0.24f}, colour);
        // Part turns shadows off for planes only, so these spheres need it done by hand.
        sole.castShadows = false;
        auto& toes = Part(disc, "Toes", PrimitiveType::Sphere, {side * 0.11f, 0.55f, 0.14f + side * 0.03f},
                          {0.09f, 0.6f, 0.08f}, colour);
        toes.castShadows = false;
    }
}

const engine::MeshRef& UnitCapsule() {
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const engine::MeshRef capsule = engine::MakeMesh(engine::Mesh::Capsule(0.5f, 1.0f, 12, 6));
    return capsule;
}

const engine::MeshRef& MeshOf(PrimitiveLook::Shape shape) {
    switch (shape) {
        case PrimitiveLook::Shape::Box:
            return engine::Mesh::Primitive(PrimitiveType::Box);
        case PrimitiveLook::Shape::RoundedBox:
            return engine::Mesh::Primitive(PrimitiveType::RoundedBox);
        case PrimitiveLook::Shape::Cylinder:
            return engine::Mesh::Primitive(PrimitiveType::Cylinder);
        case PrimitiveLook::Shape::Sphere:
            return engine::Mesh::Primitive(PrimitiveType::Sphere);
        case PrimitiveLook::Shape::Capsule:
            return UnitCapsule();
    }
    // Reached only by a value outside the cases above. A newly added shape draws as a box until it
    // gets its own case.
    return engine::Mesh::Primitive(PrimitiveType::Box);
}

namespace {
void DrawUnder(engine::Transform& t) {
    // Objects that already have a renderer are left alone, so a second walk over the same tree
    // adds nothing.
    if (auto* look = t.gameObject.GetComponent<PrimitiveLook>();
        look && !t.gameObject.GetComponent<engine::MeshRenderer>())
        t.gameObject.AddComponent<engine::MeshRenderer>(MeshOf(look->shape),
                                                        engine::MakeMaterial(t.gameObject.Name(), look->colour));
    // Runs even when this object has no look of its own, so parts below plain joints are reached.
    for (engine::Transform* child : t.Children()) DrawUnder(*child);
}
}  // namespace

void DrawPrimitiveLooks(engine::GameObject& root) {
    DrawUnder(root.transform);
}

HumanoidRig BuildHumanoid(engine::GameObject& root, const HumanoidProportions& proportions) {
    HumanoidRig rig = HumanoidRig::Build(root, proportions);
    // Must follow Build, since the walk only finds parts that already hang under root.
    DrawPrimitiveLooks(root);
    return rig;
}

HumanoidProportions CustomerProportions(int number, bool vip) {
    // Shirts, trousers and builds that tell the templates apart at a glance from the camera's height.
    static constexpr std::array<Vector4, 6> shirts{{{0.95f, 0.35f, 0.40f, 1.0f},
                                                    {0.30f, 0.75f, 0.45f, 1.0f},
                                                    {0.95f, 0.60f, 0.20f, 1.0f},
                                                    {0.60f, 0.40f, 0.85f, 1.0f},
                                                    {0.20f, 0.70f, 0.80f, 1.0f},
                                                    {0.90f, 0.45f, 0.70f, 1.0f}}};
    static constexpr std::array<Vector4, 3> trousers{
        {{0.25f, 0.25f, 0.30f, 1.0f}, {0.45f, 0.35f, 0.25f, 1.0f}, {0.20f, 0.30f, 0.55f, 1.0f}}};
    static constexpr std::array<Vector4, 3> skins{
        {{1.0f, 0.82f, 0.68f, 1.0f}, {0.85f, 0.62f, 0.45f, 1.0f}, {0.60f, 0.42f, 0.30f, 1.0f}}};
    // Template numbers count from 1; 0 and negatives share the look of 1. The guard also keeps a
    // negative from wrapping into a huge index.
    const std::size_t n = static_cast<std::size_t>(number > 0 ? number - 1 : 0);
    HumanoidProportions p;
    p.shirtColour = shirts[n % shirts.size()];
    p.trousersColour = trousers[n % trousers.size()];
    // Halving n makes skin change every second number, out of step with the trousers. Number 4
    // gives n = 3: fourth shirt, first trousers, second skin. The whole look repeats after six, so
    // 7 matches 1.
    p.skinColour = skins[(n / 2) % skins.size()];
    // Cycles through 0.9, 1.0 and 1.1, and scales width and depth only: body width runs 0.378,
    // 0.42, 0.462 at a constant height.
    const float build = 0.9f + 0.1f * static_cast<float>(n % 3);
    p.bodySize = {0.42f * build, 0.48f, 0.26f * build};
    p.hipHeight = 0.42f + 0.03f * static_cast<float>(n % 2);
    // Comes last because it overwrites the shirt, trousers and build chosen above; only the skin
    // carries over. A VIP is 0.50 wide, broader than the widest ordinary customer at 0.462.
    if (vip) {
        // Gold for every VIP; the templates differ in their trousers and skin.
        static constexpr std::array<Vector4, 3> vipTrousers{
            {{0.15f, 0.12f, 0.25f, 1.0f}, {0.45f, 0.10f, 0.15f, 1.0f}, {0.10f, 0.30f, 0.25f, 1.0f}}};
        p.shirtColour = {1.0f, 0.80f, 0.15f, 1.0f};
        p.trousersColour = vipTrousers[n % vipTrousers.size()];
        p.bodySize = {0.50f, 0.54f, 0.32f};
        p.hipHeight = 0.5f;
    }
    return p;
}

}  // namespace game::ShopLooks
