// How the shop's objects look: flat bright primitives hung under the objects they dress.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/player/HumanoidRig.h"
#include "game/player/PrimitiveLook.h"

namespace game::ShopLooks {

// The shop's shell: walls tall enough to read as a room from the camera's angle; the front is a low glass
// storefront so the camera, which looks in from the street side, sees over it.
inline constexpr float WallHeight = 2.6f;
inline constexpr float FrontWallHeight = 0.6f;
inline constexpr float WainscotHeight = 1.0f;
inline constexpr float WallThickness = 0.5f;
// How much of the street in front of the shop the camera may show.
inline constexpr float StreetGlimpse = 2.5f;

// World metres per canvas unit of the balloons, gauges and floating texts hung over the floor: sized for
// the close camera, so a balloon takes about a third of a phone's width.
inline constexpr float BalloonUnits = 0.0062f;

// The shop's palette, shared so that the same thing looks the same everywhere.
namespace Colour {
// One light: a warm afternoon sun. Walls and floors are soft and light, so the things to touch (linen,
// money, customers, the spots to stand on) carry the saturated colours.
inline constexpr engine::Vector4 Sky{0.62f, 0.80f, 0.90f, 1.0f};
inline constexpr engine::Vector4 Floor{0.93f, 0.88f, 0.80f, 1.0f};
inline constexpr engine::Vector4 TileShade{0.35f, 0.25f, 0.15f, 0.07f};
inline constexpr engine::Vector4 Lawn{0.56f, 0.76f, 0.44f, 1.0f};
inline constexpr engine::Vector4 Wall{0.99f, 0.96f, 0.91f, 1.0f};
inline constexpr engine::Vector4 Wainscot{0.56f, 0.76f, 0.74f, 1.0f};
inline constexpr engine::Vector4 Trim{1.0f, 1.0f, 0.98f, 1.0f};
inline constexpr engine::Vector4 WallTop{0.42f, 0.62f, 0.66f, 1.0f};
inline constexpr engine::Vector4 Fascia{0.93f, 0.45f, 0.38f, 1.0f};
inline constexpr engine::Vector4 WindowGlass{0.66f, 0.85f, 0.96f, 1.0f};
inline constexpr engine::Vector4 ShopGlass{0.75f, 0.90f, 0.98f, 0.22f};
inline constexpr engine::Vector4 BedFrame{0.62f, 0.42f, 0.28f, 1.0f};
inline constexpr engine::Vector4 Sheet{0.97f, 0.97f, 1.0f, 1.0f};
inline constexpr engine::Vector4 Pillow{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vector4 Dirt{0.55f, 0.45f, 0.25f, 1.0f};
inline constexpr engine::Vector4 Money{0.35f, 0.80f, 0.35f, 1.0f};
inline constexpr engine::Vector4 MoneyBand{0.96f, 0.93f, 0.78f, 1.0f};
inline constexpr engine::Vector4 GoalCounter{0.95f, 0.55f, 0.25f, 1.0f};
inline constexpr engine::Vector4 OpenArea{0.85f, 0.90f, 0.98f, 1.0f};
inline constexpr engine::Vector4 ClosedArea{0.55f, 0.60f, 0.70f, 0.55f};
inline constexpr engine::Vector4 PaySpot{1.0f, 0.85f, 0.25f, 1.0f};
inline constexpr engine::Vector4 StandMark{0.30f, 0.25f, 0.20f, 0.55f};
inline constexpr engine::Vector4 GradeUp{0.55f, 0.35f, 0.95f, 1.0f};
inline constexpr engine::Vector4 Wood{0.80f, 0.62f, 0.38f, 1.0f};
inline constexpr engine::Vector4 Water{0.35f, 0.70f, 0.95f, 1.0f};
inline constexpr engine::Vector4 Pavement{0.78f, 0.76f, 0.72f, 1.0f};
inline constexpr engine::Vector4 Kerb{0.90f, 0.89f, 0.86f, 1.0f};
inline constexpr engine::Vector4 Road{0.36f, 0.37f, 0.40f, 1.0f};
inline constexpr engine::Vector4 RoadLine{0.96f, 0.96f, 0.92f, 1.0f};
inline constexpr engine::Vector4 Foliage{0.30f, 0.62f, 0.35f, 1.0f};
inline constexpr engine::Vector4 FoliageLight{0.45f, 0.74f, 0.38f, 1.0f};
inline constexpr engine::Vector4 Bark{0.50f, 0.36f, 0.24f, 1.0f};
inline constexpr engine::Vector4 Pot{0.86f, 0.52f, 0.36f, 1.0f};
inline constexpr engine::Vector4 DoorGlass{0.70f, 0.88f, 0.98f, 0.45f};
inline constexpr engine::Vector4 DoorMat{0.45f, 0.30f, 0.25f, 1.0f};
}  // namespace Colour

// A child named `name` of `parent` drawing `type` at a local place and size.
engine::MeshRenderer& Part(engine::GameObject& parent, std::string name, engine::PrimitiveType type,
                           const engine::Vector3& localPosition, const engine::Vector3& localScale,
                           const engine::Vector4& colour);
// The same on the object itself (objects whose material the stage swaps).
engine::MeshRenderer& Dress(engine::GameObject& object, engine::PrimitiveType type, const engine::Vector4& colour);

// Footprints on a floor disc (a cylinder part): the disc says "stand here", toes pointing away from the camera.
void StandHere(engine::GameObject& disc, const engine::Vector4& colour);

// A capsule one unit tall and wide, as the rig's parts expect (the engine's primitive capsule is two tall).
const engine::MeshRef& UnitCapsule();
const engine::MeshRef& MeshOf(PrimitiveLook::Shape shape);
// A MeshRenderer beside every PrimitiveLook under `root` that has none yet.
void DrawPrimitiveLooks(engine::GameObject& root);

// A humanoid with its parts drawn.
HumanoidRig BuildHumanoid(engine::GameObject& root, const HumanoidProportions& proportions);
// Looks of the customer templates: each number its own, VIPs in gold with a crown.
HumanoidProportions CustomerProportions(int number, bool vip);

}  // namespace game::ShopLooks
