/*
 * Builds the scene objects of a shop area: its closed look, the finished room that starts switched
 * off, the payment spot with its balloon, and a bed where the level has one. Build makes them for
 * one area and wires them to that area's OpenConditionController. LinkNextAreas then joins the
 * areas by index, so it has to run after Build has been called for them all, with the results in
 * the level's order. Room sizes and places come from the level, while the furniture and balloon
 * measurements are fixed here.
 */
#include "game/scene/AreaLooks.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "game/player/ItemCountRow.h"
#include "game/scene/AreaOpenLooks.h"
#include "game/scene/BalloonLooks.h"
#include "game/scene/CustomerLooks.h"
#include "game/scene/PaySpotView.h"
#include "game/scene/ShopLooks.h"
#include "game/stage/SmoothScaler.h"

namespace game::AreaLooks {

namespace {
using engine::PrimitiveType;
using engine::Vector3;
using engine::Vector4;
namespace Colour = ShopLooks::Colour;

constexpr Vector4 ClosedFloor{0.50f, 0.52f, 0.58f, 0.45f};
constexpr Vector4 ClosedTape{0.98f, 0.80f, 0.20f, 1.0f};
constexpr Vector4 RoomFloor{0.86f, 0.92f, 0.99f, 1.0f};
constexpr Vector4 Rug{0.95f, 0.62f, 0.55f, 1.0f};
constexpr Vector4 Nightstand{0.70f, 0.50f, 0.34f, 1.0f};
constexpr Vector4 Lamp{1.0f, 0.93f, 0.65f, 1.0f};
constexpr Vector4 Shelf{0.78f, 0.60f, 0.40f, 1.0f};
constexpr Vector4 FoldedLinen{0.93f, 0.95f, 1.0f, 1.0f};
constexpr Vector4 PayRing{1.0f, 0.85f, 0.25f, 1.0f};
constexpr Vector4 PayFill{0.35f, 0.80f, 0.35f, 1.0f};
// Gives both the trigger's sides and the ring's diameter, so the drawn spot and the area that
// reacts stay together.
constexpr float PaySpotDiameter = 1.6f;
constexpr float BalloonHeight = 2.6f;
// BuildRow steps down by this and Backgrounds grows by it, so the backgrounds keep fitting their
// rows if it changes.
constexpr float RowHeight = 90.0f;

// The position is set after parenting and in world space, so the object lands there wherever its
// parent stands.
engine::GameObject& Child(engine::Scene& scene, std::string name, engine::Transform& parent,
                          const Vector3& worldPosition) {
    engine::GameObject& go = scene.CreateGameObject(std::move(name), &parent);
    go.transform.SetPosition(worldPosition);
    return go;
}

engine::Image& UiImage(engine::Scene& scene, const char* name, engine::Transform& parent, const engine::Vector2& at,
                       const engine::Vector2& size, const Vector4& colour) {
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    engine::RectTransform& r = engine::EnsureRect(go);
    r.anchoredPosition = at;
    r.sizeDelta = size;
    auto& image = go.AddComponent<engine::Image>();
    image.color = colour;
    // These images are only for looking at and must not catch pointer input.
    image.raycastTarget = false;
    return image;
}

ItemCountRow& BuildRow(engine::Scene& scene, engine::Transform& parent, int position) {
    engine::GameObject& rowObject = scene.CreateGameObject("ItemCountRow " + std::to_string(position), &parent);
    engine::RectTransform& rr = engine::EnsureRect(rowObject);
    rr.sizeDelta = {280.0f, RowHeight};
    // Rows go downwards from the first: position 0 is at 0, position 1 at -90, position 2 at -180.
    rr.anchoredPosition = {0.0f, -RowHeight * static_cast<float>(position)};
    // Icon and count stand side by side within the row's width of 280: the icon spans -121 to -55,
    // the count -56 to 124.
    engine::Image& icon = UiImage(scene, "Icon", rowObject.transform, {-88.0f, 0.0f}, {66.0f, 66.0f}, Vector4(1.0f));
    icon.sprite = engine::UIAtlas::Shared().GetIcon(engine::Icon::Money);
    engine::GameObject& count = scene.CreateGameObject("Count", &rowObject.transform);
    engine::RectTransform& cr = engine::EnsureRect(count);
    cr.anchoredPosition = {34.0f, 0.0f};
    cr.sizeDelta = {180.0f, RowHeight};
    auto& text = count.AddComponent<engine::Text>();
    text.fontSize = 56.0f;
    text.color = {0.2f, 0.22f, 0.3f, 1.0f};
    text.raycastTarget = false;
    auto& row = rowObject.AddComponent<ItemCountRow>();
    row.iconMoney = &icon;
    row.countText = &text;
    return row;
}

// Backgrounds for 1 to `rows` rows, hanging down from the top of the first row.
std::vector<engine::Ref<engine::Image>> Backgrounds(engine::Scene& scene, engine::Transform& parent, const char* name,
                                                    int rows, const Vector4& colour) {
    std::vector<engine::Ref<engine::Image>> out;
    for (int n = 1; n <= rows; ++n) {
        // One row gives 100, two give 190, three give 280. The centre drops by half the height
        // from 50, so the top edge stays at 50: with three rows the centre is -90 and the bottom
        // -230, just below the third row's own edge at -225.
        const float height = 100.0f + RowHeight * static_cast<float>(n - 1);
        engine::Image& back = UiImage(scene, name, parent, {0.0f, 50.0f - height * 0.5f}, {300.0f, height}, colour);
        back.gameObject.SetActive(false);
        // Index n - 1 holds the background for n rows, so the order of adding matters.
        out.emplace_back(&back);
    }
    return out;
}

// Parts are placed relative to the closed object, which stands at the area's centre. Cones go only
// on the two corners of the -z side.
void ClosedLook(engine::GameObject& closed, const ShopLevel::Area& a) {
    // Lifted slightly off the ground, with the tape slightly higher again at 0.009, because flat
    // planes at one height would flicker through each other.
    ShopLooks::Part(closed, "Floor", PrimitiveType::Plane, {0.0f, 0.006f, 0.0f}, {a.size.x, 1.0f, a.size.y},
                    ClosedFloor);
    // Tape along the edges: a room that is not yet there.
    const float hx = a.size.x * 0.5f, hz = a.size.y * 0.5f, t = 0.12f;
    // Each strip is moved in by half its width, so its outer edge lies on the room's edge. In a
    // room 6 deep, hz is 3, the strip's centre is at 2.94 and its outer edge at 3.
    ShopLooks::Part(closed, "Tape N", PrimitiveType::Plane, {0.0f, 0.009f, hz - t * 0.5f}, {a.size.x, 1.0f, t},
                    ClosedTape);
    ShopLooks::Part(closed, "Tape S", PrimitiveType::Plane, {0.0f, 0.009f, -hz + t * 0.5f}, {a.size.x, 1.0f, t},
                    ClosedTape);
    ShopLooks::Part(closed, "Tape E", PrimitiveType::Plane, {hx - t * 0.5f, 0.009f, 0.0f}, {t, 1.0f, a.size.y},
                    ClosedTape);
    ShopLooks::Part(closed, "Tape W", PrimitiveType::Plane, {-hx + t * 0.5f, 0.009f, 0.0f}, {t, 1.0f, a.size.y},
                    ClosedTape);
    // Cones at the corners, so a closed room reads as one from afar.
    for (float x : {-hx + 0.3f, hx - 0.3f})
        ShopLooks::Part(closed, "Cone", PrimitiveType::Cylinder, {x, 0.25f, -hz + 0.3f}, {0.22f, 0.5f, 0.22f},
                        {1.0f, 0.55f, 0.2f, 1.0f});
}

void CompleteLook(engine::GameObject& complete, const ShopLevel::Area& a) {
    ShopLooks::Part(complete, "Floor", PrimitiveType::Plane, {0.0f, 0.006f, 0.0f}, {a.size.x, 1.0f, a.size.y},
                    RoomFloor);
    const float hx = a.size.x * 0.5f, hz = a.size.y * 0.5f;
    // Only the things around the bed are made here. Build hangs the bed itself on the area's root,
    // so switching this room on or off does not switch the bed.
    if (a.bed) {
        // The level holds world positions, while parts are placed relative to the room: a bed at x
        // 11 in an area at x 10 gives 1.
        const Vector3 bed = a.bed->position - a.position;
        ShopLooks::Part(complete, "Rug", PrimitiveType::Plane, {bed.x, 0.01f, bed.z - 1.6f}, {1.6f, 1.0f, 0.8f}, Rug);
        ShopLooks::Part(complete, "Nightstand", PrimitiveType::RoundedBox, {bed.x + 0.95f, 0.25f, bed.z + 0.8f},
                        {0.45f, 0.5f, 0.45f}, Nightstand);
        ShopLooks::Part(complete, "Lamp", PrimitiveType::Sphere, {bed.x + 0.95f, 0.65f, bed.z + 0.8f}, Vector3(0.28f),
                        Lamp);
        return;
    }
    // A room without a bed: shelves of folded linen along its back.
    const int shelves = std::max(1, static_cast<int>(a.size.x / 2.0f));
    for (int i = 0; i < shelves; ++i) {
        // The width is split into equal slots with a shelf in the middle of each. A width of 6
        // gives three shelves at -2, 0 and 2; a room narrower than 2 still gets one.
        const float x = -hx + (static_cast<float>(i) + 0.5f) * a.size.x / static_cast<float>(shelves);
        // A height of 1.2 centred at 0.6 stands on the floor and ends at 1.2. The linen, 0.14 high
        // and centred at 1.28, starts at 1.21, just clear of the top.
        ShopLooks::Part(complete, "Shelf", PrimitiveType::Box, {x, 0.6f, hz - 0.35f}, {1.4f, 1.2f, 0.4f}, Shelf);
        for (int s = 0; s < 3; ++s)
            ShopLooks::Part(complete, "Linen", PrimitiveType::RoundedBox,
                            {x - 0.4f + 0.4f * static_cast<float>(s), 1.28f, hz - 0.35f}, {0.32f, 0.14f, 0.3f},
                            FoldedLinen);
    }
}
}  // namespace

// Makes every part the balloon may need up front, hidden, and hands them to ContributionBalloon.
// The rows argument caps the item rows it can show, and each of the three background sets gets one
// entry per possible row count.
ContributionBalloon& BuildBalloon(engine::Scene& scene, engine::Transform& parent, const Vector3& position, int rows) {
    engine::GameObject& go = Child(scene, "ContributionBalloon", parent, position);
    engine::RectTransform& rect = engine::EnsureRect(go);
    // The size of a one-row background; further rows hang below this rectangle.
    rect.sizeDelta = {300.0f, 100.0f};
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    canvas.worldUnitsPerCanvasUnit = ShopLooks::BalloonUnits;
    go.AddComponent<SmoothScaler>();
    auto& balloon = go.AddComponent<ContributionBalloon>();
    // The drawn parts go under this child, which BalloonLooks is given, and not directly under the
    // canvas object that carries SmoothScaler.
    engine::GameObject& lookObject = scene.CreateGameObject("Look", &go.transform);
    engine::EnsureRect(lookObject).Stretch();
    go.AddComponent<BalloonLooks>().look = &lookObject.transform;
    engine::Transform& look = lookObject.transform;
    // Drawn in creation order: backgrounds first, then the rows, the label and the icons over them.
    balloon.balloonsPlain = Backgrounds(scene, look, "Balloon Plain", rows, {1.0f, 1.0f, 1.0f, 0.94f});
    balloon.balloonsForGradeUp = Backgrounds(scene, look, "Balloon Grade Up", rows, {1.0f, 0.95f, 0.75f, 0.94f});
    balloon.balloonsForFacility = Backgrounds(scene, look, "Balloon Facility", rows, {0.80f, 0.92f, 1.0f, 0.94f});
    for (int i = 0; i < rows; ++i) {
        ItemCountRow& row = BuildRow(scene, look, i);
        row.Hide();
        balloon.itemCountRows.emplace_back(&row);
    }
    engine::GameObject& label = scene.CreateGameObject("Level", &look);
    engine::RectTransform& lr = engine::EnsureRect(label);
    // Centred at 82 with a height of 60, the label starts at 52, just above the backgrounds' top
    // edge at 50.
    lr.anchoredPosition = {0.0f, 82.0f};
    lr.sizeDelta = {300.0f, 60.0f};
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 40.0f;
    text.raycastTarget = false;
    label.SetActive(false);
    balloon.gradeText = &text;
    // The first two entries are both white; distinct colours begin at index 2.
    balloon.colorsByGrade = {Vector4(1.0f), Vector4(1.0f), {0.98f, 0.55f, 0.2f, 1.0f}, {0.95f, 0.35f, 0.6f, 1.0f}};
    // The order sets the index in iconRequiredPlayerGrades: Grade1 is at 0, Grade3 at 2.
    const engine::Icon grades[] = {engine::Icon::Grade1, engine::Icon::Grade2, engine::Icon::Grade3};
    for (engine::Icon icon : grades) {
        engine::Image& image = UiImage(scene, "Required Grade", look, {0.0f, 0.0f}, {130.0f, 130.0f}, Vector4(1.0f));
        image.sprite = engine::UIAtlas::Shared().GetIcon(icon);
        image.gameObject.SetActive(false);
        balloon.iconRequiredPlayerGrades.emplace_back(&image);
    }
    return balloon;
}

// The returned pair points at components that live on scene objects, so it is good only as long as
// those objects are.
BuiltArea Build(engine::Scene& scene, const ShopLevel::Area& a, std::size_t index, int& bedNumber) {
    engine::GameObject& root = scene.CreateGameObject("Area " + std::to_string(index) + " " + a.name);
    root.transform.SetPosition(a.position);
    auto& open = root.AddComponent<OpenConditionController>();
    open.MoneyNum = a.moneyNum;
    open.TargetPlayerGrade = a.targetPlayerGrade;
    open.areaNum = a.areaNum;

    engine::GameObject& closed = Child(scene, "Closed", root.transform, a.position);
    ClosedLook(closed, a);
    open.unOpenModel = &closed;
    engine::GameObject& complete = Child(scene, "Complete", root.transform, a.position);
    CompleteLook(complete, a);
    // The area starts closed, so this look waits switched off while the closed one shows.
    complete.SetActive(false);
    open.completeModel = &complete;
    root.AddComponent<AreaOpenLooks>().room = &complete;
    // Index 0 is the area's centre, index 1 the payment spot.
    open.effectTransforms.emplace_back(&Child(scene, "Effect Centre", root.transform, a.position).transform);
    open.effectTransforms.emplace_back(&Child(scene, "Effect Spot", root.transform, a.contributionPoint).transform);

    // --- The payment spot: a trigger the player stands in, its ring and fill, and the balloon above
    engine::GameObject& spot = Child(scene, "ContributionArea", root.transform, a.contributionPoint);
    spot.SetTag("ContributionArea");
    engine::ColliderDef trigger;
    trigger.size = {PaySpotDiameter, 1.0f, PaySpotDiameter};
    // Half the height of 1, so the trigger stands on the ground from 0 to 1 instead of reaching
    // below it.
    trigger.center = {0.0f, 0.5f, 0.0f};
    trigger.isTrigger = true;
    spot.AddComponent<engine::Collider>(trigger);
    auto& pay = spot.AddComponent<ContributionArea>();
    pay.contributeTarget = &open;
    auto& ring = ShopLooks::Part(spot, "Ring", PrimitiveType::Cylinder, {0.0f, 0.012f, 0.0f},
                                 {PaySpotDiameter, 0.02f, PaySpotDiameter}, PayRing);
    ShopLooks::StandHere(ring.gameObject, Colour::StandMark);
    // Starts at almost no width and sits a little higher than the ring, 0.016 against 0.012, so
    // that it shows on top as it grows.
    auto& fill =
        ShopLooks::Part(spot, "Fill", PrimitiveType::Cylinder, {0.0f, 0.016f, 0.0f}, {0.001f, 0.02f, 0.001f}, PayFill);
    auto& view = spot.AddComponent<PaySpotView>();
    view.target = &open;
    view.ring = &ring.gameObject;
    view.fill = &fill.gameObject;
    // 1.6 less 0.2 is 1.4, which leaves a rim of the ring 0.1 wide in sight around a full fill.
    view.fullFillDiameter = PaySpotDiameter - 0.2f;
    // A child of the spot, so it disappears with it when LinkNextAreas switches the spot off.
    pay.contributionUI = &BuildBalloon(scene, spot.transform, a.contributionPoint + Vector3{0.0f, BalloonHeight, 0.0f});

    if (a.bed) {
        // The caller's counter moves on only for areas with a bed, so beds are numbered without
        // gaps: entering with 4 names this one Bed 4 and leaves 5.
        engine::GameObject& bed = Child(scene, "Bed " + std::to_string(bedNumber++), root.transform, a.bed->position);
        bed.SetTag("Bed");
        bed.transform.SetEulerAngles({0.0f, a.bed->yaw, 0.0f});
        open.Bed = &CustomerLooks::BuildBed(bed);
        // Over the area, not under the bed: the balloon switches itself off, and the bed must stay on.
        CustomerLooks::BuildWantedKindBalloon(scene, *open.Bed, root.transform);
    }
    return {&open, &pay};
}

// Gives each area the payment spots it leads to and a focus point, then switches off every spot
// that some area leads to. An area that no other one names keeps its spot on, which is where
// paying can begin.
void LinkNextAreas(engine::Scene& scene, const ShopLevel& level, const std::vector<BuiltArea>& areas) {
    std::vector<bool> revealed(areas.size(), false);
    for (std::size_t i = 0; i < level.areas.size() && i < areas.size(); ++i) {
        OpenConditionController& open = *areas[i].open;
        Vector3 centre = level.areas[i].position;
        for (int n : level.areas[i].nextAreas) {
            const auto next = static_cast<std::size_t>(n);
            // A negative number turns into a huge one in the cast above, so this single test drops
            // it along with indexes past the end.
            if (next >= areas.size()) continue;
            open.nextAreas.emplace_back(&areas[next].pay->gameObject);
            revealed[next] = true;
            centre += level.areas[next].position;
        }
        // An area at x 0 with next areas at 6 and 12 gives 18 / 3 = 6. With no next areas the
        // divisor is 1 and the focus stays on the area itself.
        centre /= static_cast<float>(1 + level.areas[i].nextAreas.size());
        open.nextAreaFocusTransform = &Child(scene, "Focus", open.transform, centre).transform;
    }
    // Done after the loop, once all links are known. Only the payment spot goes off, so the closed
    // room stays in sight.
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (revealed[i]) areas[i].pay->gameObject.SetActive(false);
}

}  // namespace game::AreaLooks
