#include "game/customers/CustomerMove.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/core/Helper.h"
#include "game/core/ItemTypeExtension.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"
#include "game/player/Cashier.h"
#include "game/player/Player.h"
#include "game/player/PlayerGradeUpArea.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {
engine::Vector3 Flat(float x, float z) {
    return {x, 0.0f, z};
}
}  // namespace

Game* CustomerMove::GameScript() {
    if (!_gameScript)
        if (engine::GameObject* go = GetScene().FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    return _gameScript.Get();
}

Player* CustomerMove::PlayerScript() {
    if (!_playerScript)
        if (engine::GameObject* go = GetScene().FindWithTag("Player")) _playerScript = go->GetComponent<Player>();
    return _playerScript.Get();
}

CustomerMoveState& CustomerMove::State() {
    return PermanentStore::Instance().customerMove;
}

void CustomerMove::Start() {
    EnsureMovePositions();
    if (_checkedTemplates) return;
    _checkedTemplates = true;
    // Drawing from an empty list would be a fault in play; said once here, and such requests are skipped.
    if (Game* game = GameScript()) {
        if (game->CustomerNumList().empty())
            engine::Log::Error("CustomerMove: stage {} has no usable customer template number; no customer will come",
                               game->NowStageNum());
        if (game->vipCustomerPrefabs.empty())
            engine::Log::Error("CustomerMove: the level has no VIP customer template; no VIP will come");
    }
}

// --- Routes

void CustomerMove::EnsureMovePositions() {
    if (_movePositionsBuilt) return;
    _movePositionsBuilt = true;
    BuildMovePositions();
}

void CustomerMove::BuildMovePositions() {
    _movePositions.clear();
    Game* game = GameScript();
    if (!game) {
        engine::Log::Error("CustomerMove: no stage controller tagged GameController; customers have no routes");
        return;
    }
    auto at = [](const engine::Ref<engine::Transform>& step, const char* name) {
        if (const engine::Transform* t = step.Get()) return t->Position();
        engine::Log::Error("CustomerMove: the waypoint {} is not set; its walks start at the origin", name);
        return engine::Vector3{0.0f};
    };
    const engine::Vector3 s = at(startStep, "startStep"), f = at(firseStep, "firseStep"),
                          second = at(secondStep, "secondStep"), third = at(thirdStep, "thirdStep"),
                          c = at(cashierStep, "cashierStep"), e = at(endStep, "endStep");
    _movePositions.reserve(game->BedList().size());
    for (const auto& bedRef : game->BedList()) {
        // A bed that went away still holds its place, so every other bed's Index keeps addressing its walks.
        const engine::Vector3 b = bedRef ? bedRef->transform.Position() : engine::Vector3{0.0f};
        auto before = std::make_shared<BeforeMovePositions>();
        before->pos1 = Flat(s.x, s.z);
        before->pos2 = Flat(f.x, f.z);
        before->pos3 = Flat(second.x, second.z);
        before->pos4 = Flat(b.x - 1.25f, third.z);
        before->pos5 = Flat(b.x - 1.25f, b.z);
        before->pos6 = Flat(b.x, b.z);
        auto after = std::make_shared<AfterMovePositions>();
        after->pos1 = Flat(b.x + 1.25f, b.z);
        after->pos2 = Flat(b.x + 1.25f, third.z);
        after->pos3 = Flat(c.x, c.z);
        after->pos4 = Flat(second.x + 0.65f, second.z);
        after->pos5 = Flat(f.x + 0.65f, f.z);
        after->pos6 = Flat(e.x, e.z);
        auto ret = std::make_shared<ReturnMovePositions>();
        ret->pos1 = Flat(b.x - 2.25f, b.z);
        ret->pos2 = Flat(b.x - 2.25f, third.z);
        ret->pos3 = Flat(second.x + 0.65f, second.z);
        ret->pos4 = Flat(f.x + 0.65f, f.z);
        ret->pos5 = Flat(e.x, e.z);
        _movePositions.push_back({std::move(before), std::move(after), std::move(ret)});
    }
}

const CustomerMove::MovePositions& CustomerMove::MovePositionsOf(int index) {
    EnsureMovePositions();
    if (index < 0 || index >= static_cast<int>(_movePositions.size()))
        engine::ThrowArgumentOutOfRange("index", "no walks for bed " + std::to_string(index) + " (" +
                                                     std::to_string(_movePositions.size()) + " beds)");
    return _movePositions[static_cast<std::size_t>(index)];
}

// --- Requests

void CustomerMove::SetCustomerMove(Bed& bed) {
    CustomerMoveState& state = State();
    if (state.isTutorial) ++_tutorialActionCount;
    // Before this request's own customer: the tutorial may send its VIP elsewhere through a nested request,
    // which counts too, so it cannot begin twice.
    if (state.isTutorial && _tutorialActionCount == vipTutorialStartCount) tutorialAction();

    Game* game = GameScript();
    if (!game) return;
    const MovePositions& walks = MovePositionsOf(bed.Index);
    // The kind is fixed now, whatever the bed's VIP flag says by the time a queued walk starts.
    const bool vip = bed.IsVip();
    Customer* customer = vip ? game->InstantiateVipCustomer(nullptr, true) : game->InstantiateCustomer(nullptr, true);
    if (!customer) return;  // no template to draw from: reported at start-up
    customer->transform.SetPosition(walks.before->pos1);
    const double now = engine::Time::unscaledTimeAsDouble();
    customer->SetMovePositions(walks.before, walks.after, walks.ret, bed);

    engine::Ref<Customer> sent(customer);
    engine::Ref<Bed> target(&bed);
    if (now > _lastTime + WALK_SPACING) {
        customer->BeforeMove();
        _lastTime = engine::Time::unscaledTimeAsDouble();
        if (_tutorialFocus && bed.IsVip())
            CompleteTutorialAfter(*customer, static_cast<float>(_waitCount) * TUTORIAL_FOCUS_PER_QUEUED_WALK);
        return;
    }
    ++_waitCount;
    StartCoroutine(Helper::DelayCoroutine(static_cast<float>(_waitCount), [this, sent, target] {
        if (Customer* c = sent.Get()) c->BeforeMove();
        --_waitCount;
        Customer* c = sent.Get();
        Bed* b = target.Get();
        if (c && b && _tutorialFocus && b->IsVip())
            CompleteTutorialAfter(*c, static_cast<float>(_waitCount) * TUTORIAL_FOCUS_PER_QUEUED_WALK);
    }));
}

// --- VIP tutorial

void CustomerMove::tutorialAction() {
    std::vector<Bed*> candidates;
    if (Game* game = GameScript())
        for (const auto& bedRef : game->BedList()) {
            Bed* bed = bedRef.Get();
            if (bed && bed->gameObject.ActiveInHierarchy() && !bed->IsBlank() && !bed->ComingAssistant &&
                bed->Index < TUTORIAL_BED_LIMIT)
                candidates.push_back(bed);
        }
    if (candidates.empty()) {
        StartCoroutine(Helper::DelayCoroutine(TUTORIAL_RETRY, [this] { tutorialAction(); }));
        return;
    }
    _tutorialFocus = true;
    engine::Random::Pick(candidates)->VipTutorial();
}

void CustomerMove::CompleteTutorialAfter(Customer& customer, float delay) {
    engine::Ref<Customer> focused(&customer);
    // A customer gone meanwhile only loses its close-up: VIP customers are switched on all the same.
    StartCoroutine(Helper::DelayCoroutine(delay, [this, focused] { CompleteTutorial(focused.Get()); }));
}

void CustomerMove::CompleteTutorial(Customer* customer) {
    Game* game = GameScript();
    if (game && customer && customer->gameObject.ActiveInHierarchy())
        game->TemporarilyFocusTo(customer->transform, TUTORIAL_FOCUS_DURATION, nullptr);
    _tutorialFocus = false;
    CustomerMoveState& state = State();
    state.isTutorial = false;
    state.vipEnable = true;
    if (game) game->OpenVip();
}

// --- Standstill

void CustomerMove::Update() {
    // Looked at once a second of game time: a standstill lasts until something is done about it, so there
    // is no hurry, and the steady frame stays free of the walk over beds and carriers.
    const double now = engine::Time::timeAsDouble();
    if (now < _nextStandstillLook) return;
    _nextStandstillLook = now + STANDSTILL_LOOK;
    if (!ShopAtStandstill()) {
        _standstillLooks = 0;
        return;
    }
    // A few looks in a row, so that the player sees the shop come to rest before a bed changes its mind.
    if (++_standstillLooks < STANDSTILL_LOOKS) return;
    _standstillLooks = 0;
    AskForACarriedKind();
}

bool CustomerMove::CustomerOnTheFloor() {
    if (_waitCount > 0) return true;
    const Game* game = GameScript();
    const engine::Transform* pool = game ? game->CustomerPool() : nullptr;
    if (!pool) return false;
    // Every customer, VIPs too, is a pooled copy under the pool root; the idle ones are switched off.
    for (const engine::Transform* child : pool->Children())
        if (child->gameObject.ActiveInHierarchy() && child->gameObject.GetComponent<Customer>()) return true;
    return false;
}

bool CustomerMove::SomeCarrierCanServe(const Bed& bed) {
    const ItemType kind = bed.TargetItemType;
    if (const Player* player = PlayerScript())
        if (player->CanPopItem(kind, 1) || player->CanPutItem(kind, 1)) return true;
    if (const Game* game = GameScript())
        for (const auto& ref : game->assistants) {
            const Assistant* assistant = ref.Get();
            if (!assistant || !assistant->gameObject.ActiveInHierarchy()) continue;
            if (assistant->TotalFieldItems() == 0 || assistant->CanPopItem(kind, 1)) return true;
        }
    return false;
}

bool CustomerMove::SomeCarrierHolds(ItemType kind) {
    if (const Player* player = PlayerScript(); player && player->CanPopItem(kind, 1)) return true;
    if (const Game* game = GameScript())
        for (const auto& ref : game->assistants)
            if (const Assistant* assistant = ref.Get();
                assistant && assistant->gameObject.ActiveInHierarchy() && assistant->CanPopItem(kind, 1))
                return true;
    return false;
}

bool CustomerMove::ShopAtStandstill() {
    Game* game = GameScript();
    if (!game || game->StageIsCleared() || CustomerOnTheFloor()) return false;
    // Money is a way on: an area opened brings a bed, a grade-up brings room, the goal may clear the stage.
    if (const Player* player = PlayerScript(); player && player->CanPopItem(ItemType::Money, 1)) return false;
    if (const Cashier* cashier = game->Cashier(); cashier && cashier->WaitingMoney() > 0) return false;
    // So is a grade-up waiting on the floor: it gives the player room.
    for (const auto& ref : game->onceOnlyObjects)
        if (const OnceOnlyObject* once = ref.Get())
            if (const auto* area = once->gameObject.GetComponent<PlayerGradeUpArea>(); area && area->IsOffered())
                return false;
    bool someoneWaits = false;
    for (const auto& ref : game->BedList()) {
        const Bed* bed = ref.Get();
        if (!bed || !bed->WaitsForService()) continue;
        if (SomeCarrierCanServe(*bed)) return false;
        someoneWaits = true;
    }
    return someoneWaits;
}

bool CustomerMove::AskForACarriedKind() {
    Game* game = GameScript();
    if (!game) return false;
    std::vector<Bed*> waiting;
    for (const auto& ref : game->BedList())
        if (Bed* bed = ref.Get(); bed && bed->WaitsForService()) waiting.push_back(bed);
    // Drawn from the stage's own list, so a kind offered twice stays twice as likely, as when a customer
    // gets up; only kinds somebody can hand over count, or the shop would stand still again.
    std::vector<ItemType> kinds;
    for (ItemType kind : game->TargetItemTypes())
        if (SomeCarrierHolds(kind)) kinds.push_back(kind);
    if (waiting.empty() || kinds.empty()) return false;
    Bed* bed = engine::Random::Pick(waiting);
    const ItemType before = bed->TargetItemType;
    bed->TargetItemType = engine::Random::Pick(kinds);
    ++_standstillsEnded;
    // The bed is most likely off screen, the player waiting somewhere with a full back: show it.
    game->TemporarilyFocusTo(bed->transform, STANDSTILL_FOCUS_DURATION, nullptr);
    engine::Log::Info("CustomerMove: the shop stood still, so bed {} asks for FieldItem{} instead of FieldItem{}",
                      bed->Index, ItemTypeExtension::GetFieldItemIndex(bed->TargetItemType) + 1,
                      ItemTypeExtension::GetFieldItemIndex(before) + 1);
    return true;
}

}  // namespace game
