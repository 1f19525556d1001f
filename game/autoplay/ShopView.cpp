/*
 * Condenses the running shop into one ShopView: positions, counts and panel state that a caller
 * can decide from without searching the scene itself. Look does the gathering in one pass, from
 * the Game and Player components, the stored player state and tagged objects, and needs both
 * components before it fills in anything. The panel comes last, with a tap point in the input's
 * units, which CentreOf works out for buttons. Carried and SeenStrip::Contains then answer
 * questions from the gathered values alone.
 */
#include "game/autoplay/ShopView.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/contribution/ContributionArea.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/ItemTypeExtension.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/player/Climb.h"
#include "game/player/Collectable.h"
#include "game/player/Player.h"
#include "game/player/PlayerMove.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/Goal.h"
#include "game/stage/ScalingButton.h"
#include "game/stage/WorldMapPanel.h"
#include "game/store/PermanentStore.h"

namespace game::autoplay {

namespace {

// The UI measures in drawable pixels, the input in window points.
std::optional<engine::Vector2> CentreOf(const engine::GameObject& go, const engine::Input& input) {
    // Gives nothing for an object without a RectTransform or one hidden by itself or a parent, so
    // no tap is aimed at an unseen button.
    const auto* rect = go.GetComponent<engine::RectTransform>();
    if (!rect || !go.ActiveInHierarchy()) return std::nullopt;
    engine::Vector2 corners[4];
    rect->GetScreenCorners(corners);
    const engine::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    // Goes through a fraction of the screen: in a drawable of 2000 by 1000 with 1000 by 500
    // points, pixel 500, 250 is 0.25, 0.25 and becomes point 250, 125. The floor of 1 above keeps
    // the division from meeting a zero size.
    return centre / engine::Vector2(w, h) * input.ScreenSize();
}

}  // namespace

// Measures on the floor, ignoring height. The dot products are distances only if along is level
// and of unit length; across is along turned a quarter. With along on z, halfLength 10, halfWidth
// 2 and margin 0.5, an offset of x 2.4, z -9 is inside, as 9 <= 10.5 and 2.4 <= 2.5.
bool SeenStrip::Contains(const engine::Vector3& p, float margin) const {
    const engine::Vector3 d(p.x - centre.x, 0.0f, p.z - centre.z);
    const engine::Vector3 across(along.z, 0.0f, -along.x);
    return std::fabs(glm::dot(d, along)) <= halfLength + margin && std::fabs(glm::dot(d, across)) <= halfWidth + margin;
}

// A kind that is no field item, or one beyond the list, counts as zero.
int ShopView::Carried(ItemType kind) const {
    const int i = ItemTypeExtension::IsFieldItem(kind) ? ItemTypeExtension::GetFieldItemIndex(kind) : -1;
    return i >= 0 && i < static_cast<int>(carried.size()) ? carried[static_cast<std::size_t>(i)] : 0;
}

ShopView ShopView::Look(engine::Scene& scene, const engine::Input& input) {
    ShopView v;
    engine::GameObject* controller = scene.FindWithTag("GameController");
    engine::GameObject* playerObject = scene.FindWithTag("Player");
    Game* game = controller ? controller->GetComponent<Game>() : nullptr;
    Player* player = playerObject ? playerObject->GetComponent<Player>() : nullptr;
    // Without both components the view goes back before ready is set, so check ready before using
    // the rest.
    if (!game || !player) return v;
    v.ready = true;
    v.stage = game->NowStageNum();
    v.cleared = game->StageIsCleared();
    v.player = playerObject->transform.Position();
    if (engine::Camera* camera = engine::Camera::Main()) {
        engine::Vector3 f = camera->gameObject.transform.Forward();
        f.y = 0.0f;
        // A camera looking straight down has no direction left once flattened, and normalizing it
        // would divide by zero; screenUp then keeps its default.
        if (glm::length(f) > 1e-4f) v.screenUp = glm::normalize(f);
    }

    // The stock panel.
    const PlayerState& state = PermanentStore::Instance().player;
    if (state.stock) {
        v.money = state.stock->money;
        v.carried = state.stock->fieldItems;
    }
    // Gives the list one slot per field item kind even when there is no stock, and comes before
    // the sum so that the total covers exactly those slots.
    v.carried.resize(ItemTypeExtension::FieldItemTypes().size(), 0);
    for (int n : v.carried) v.carriedTotal += n;
    v.capacity = state.maxTotalStock;
    if (PlayerMove* move = game->playerMove.Get()) v.playerCanWalk = move->InputEnabled();

    if (Cashier* cashier = game->Cashier()) {
        v.cashier = cashier->transform.Position();
        v.cashierWaiting = cashier->WaitingMoney();
    }
    if (Goal* goal = game->Goal()) v.goal = goal->transform.Position();
    // Requirements of other kinds are left out: goalRemaining is an amount of money.
    for (const auto& [kind, count] : game->AggregateRemainingRequiredItemCounts())
        if (kind == ItemType::Money) v.goalRemaining += count;

    for (const auto& ref : game->BedList()) {
        const Bed* bed = ref.Get();
        if (!bed || !bed->gameObject.ActiveInHierarchy()) continue;
        SeenBed seen;
        seen.position = bed->Position();
        seen.vip = bed->IsVip();
        // A blank bed is still listed, with wants left at its default.
        if (!bed->IsBlank()) seen.wants = bed->TargetItemType;
        v.beds.push_back(seen);
    }
    const auto& kinds = ItemTypeExtension::FieldItemTypes();
    // The index pairs a server with its kind, so a missing or inactive server is skipped without
    // shifting the ones after it. The loop ends with the shorter list.
    for (std::size_t i = 0; i < game->itemServers.size() && i < kinds.size(); ++i) {
        const engine::GameObject* server = game->itemServers[i].Get();
        if (!server || !server->ActiveInHierarchy()) continue;
        v.servers.push_back({kinds[i], server->transform.Position()});
    }
    // The pay spots and the ladder's ends are found by their tags, which the scene keeps an index of, rather
    // than by walking its thousands of objects ten times a second; the shop puts each on its tagged object.
    std::vector<ContributionArea*> payPoints;
    for (engine::GameObject* go : scene.FindGameObjectsWithTag("ContributionArea"))
        go->AppendComponents<ContributionArea>(payPoints);
    for (ContributionArea* area : payPoints) {
        BaseContributable* contributable = area->contributeTarget.Get();
        auto* target = contributable ? contributable->gameObject.GetComponent<OpenConditionController>() : nullptr;
        // Pay spots whose target has no OpenConditionController are not areas to open and are left
        // out.
        if (!target) continue;
        SeenArea seen;
        seen.name = target->gameObject.Name();
        seen.payPoint = area->transform.Position();
        seen.cost = target->MoneyNum;
        // Areas that cannot be paid yet stay in the list. One with TargetPlayerGrade 2 is not
        // payable at grade 1, even if it takes contributions.
        seen.payable = target->IsContributable() && target->TargetPlayerGrade <= state.grade;
        v.areas.push_back(seen);
    }
    for (const auto& ref : game->OpenConditions())
        if (const OpenConditionController* c = ref.Get(); c && c->IsOpen()) v.openAreas.push_back(c->gameObject.Name());
    for (engine::GameObject* go : scene.FindGameObjectsWithTag("PlayerGradeUpArea"))
        if (go->ActiveInHierarchy()) v.gradeUps.push_back({go->Name(), go->transform.Position()});

    for (engine::GameObject* go : scene.FindGameObjectsWithTag("Customer"))
        if (go->ActiveInHierarchy()) v.customers.push_back(go->transform.Position());

    // The water, the bridge over it and the ladder, as anyone sees them on the floor.
    if (engine::GameObject* channel = scene.Find("Channel"); channel && channel->ActiveInHierarchy())
        if (const auto* box = channel->GetComponent<engine::Collider>()) {
            SeenStrip strip;
            strip.centre = channel->transform.Position();
            engine::Vector3 f = channel->transform.Forward();
            f.y = 0.0f;
            strip.along = glm::length(f) > 1e-4f ? glm::normalize(f) : engine::Vector3(0.0f, 0.0f, 1.0f);
            // The collider's size is a full extent, so it is halved: z runs along the channel's
            // forward direction, x across it.
            strip.halfLength = box->size.z * 0.5f;
            strip.halfWidth = box->size.x * 0.5f;
            v.water.push_back(strip);
        }
    if (engine::GameObject* bridge = scene.FindWithTag("Bridge"))
        if (const auto* box = bridge->GetComponent<engine::Collider>()) {
            const engine::Vector3 mid = bridge->transform.Position();
            // The ends lie half the length either side of the middle: centre z 5, size 4 and
            // forward on z give 3 and 7.
            const engine::Vector3 half = bridge->transform.Forward() * (box->size.z * 0.5f);
            v.bridge = SeenCrossing{mid - half, mid + half};
        }
    {
        SeenCrossing ladder;
        int ends = 0;
        std::vector<Climb*> climbs;
        for (engine::GameObject* go : scene.FindGameObjectsWithTag("Climb")) go->AppendComponents<Climb>(climbs);
        for (Climb* climb : climbs) {
            (climb->isClimb ? ladder.from : ladder.to) = climb->transform.Position();
            ++ends;
        }
        // Both ends are needed to make a crossing; with one, or with more than two, the ladder is
        // left unset.
        if (ends == 2) v.ladder = ladder;
    }

    // The panel on top takes the tap: the clear and world map panels by their button, the start panel anywhere
    // off the settings button.
    if (WorldMapPanel* map = game->worldMapPanel.Get(); map && map->gameObject.ActiveInHierarchy()) {
        v.panel = "world map";
        // Each usable button overwrites the tap, so the last one found wins. With none, the panel
        // is named but has no tap.
        for (engine::Button* b : map->gameObject.GetComponentsInChildren<engine::Button>())
            if (b->gameObject.ActiveInHierarchy() && b->IsInteractable()) v.tap = CentreOf(b->gameObject, input);
    } else if (GameClearPanel* clear = game->gameClearPanel.Get(); clear && clear->gameObject.ActiveInHierarchy()) {
        v.panel = "clear";
        if (ScalingButton* next = clear->nextStageButton.Get()) v.tap = CentreOf(next->gameObject, input);
    } else if (GameStartPanel* start = game->gameStartPanel.Get(); start && start->gameObject.ActiveInHierarchy()) {
        v.panel = "start";
        // A fixed share of the screen: 1000 by 2000 points gives 500, 900.
        v.tap = engine::Vector2(0.5f, 0.45f) * input.ScreenSize();
    }
    return v;
}

}  // namespace game::autoplay
