// The assistant's round: item server, loading, a reserved dirty bed, the hand-over, and again.
#include "game/assistants/Assistant.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/Helper.h"
#include "game/core/ItemTypeExtension.h"
#include "game/core/MasterData.h"
#include "game/customers/Bed.h"
#include "game/customers/CustomerMove.h"
#include "game/player/Player.h"
#include "game/player/StackLayout.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {

float FlatDistanceSquared(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
}  // namespace

// --- Start-up

AssistantState& Assistant::State() const {
    PermanentStore& store = PermanentStore::Instance();
    if (!store.assistants) store.assistants.emplace();
    std::vector<AssistantState>& list = *store.assistants;
    if (AssistantIndex < 0)
        engine::ThrowArgumentOutOfRange("AssistantIndex", "negative: " + std::to_string(AssistantIndex));
    // A record saved with fewer assistants than the scene has: the newcomer starts with a fresh entry.
    if (static_cast<std::size_t>(AssistantIndex) >= list.size()) {
        AssistantState fresh;
        fresh.grade = 1;
        list.resize(static_cast<std::size_t>(AssistantIndex) + 1, fresh);
    }
    return list[static_cast<std::size_t>(AssistantIndex)];
}

void Assistant::Start() {
    engine::Scene& scene = GetScene();
    if (engine::GameObject* go = scene.FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    if (engine::GameObject* go = scene.FindWithTag("CustomerMove"))
        _customerMoveScript = go->GetComponent<CustomerMove>();
    // Whatever it carried in an earlier run is forgotten: it starts empty-handed.
    PlayerStock empty;
    empty.fieldItems.assign(Game::FieldItemTypes().size(), 0);
    State().stock = empty;
    GradeUp();
    _started = true;
}

void Assistant::GradeUp() {
    State().maxTotalStock = maxStackItemNum;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetSpeed(speed);
    if (engine::GameObject* container = backpackContainer.Get())
        if (HumanAnimation* model = animation.Get()) container->transform.SetParent(&model->transform, true);
}

void Assistant::OnEnable() {
    StartCoroutine(Helper::DelayCoroutine(ACTIVATION_DELAY, [this] { ChangeDestination(); }));
}

// --- Destinations

void Assistant::ChangeDestination() {
    // A bed may call before the assistant's own start (a stage where its bed is cleaned at once).
    if (!_started) return;
    _destination = TotalFieldItems() > 0 ? SearchBed() : ItemServerPosition();
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->SetDestination(_destination);
        a->SetStopped(false);
    }
    UpdateAnimation();
}

void Assistant::StopAgent() {
    if (engine::NavMeshAgent* a = agent.Get()) a->SetStopped(true);
    UpdateAnimation();
}

void Assistant::UpdateAnimation() {
    HumanAnimation* model = animation.Get();
    if (!model) return;
    const engine::NavMeshAgent* a = agent.Get();
    model->SetSqrSpeed(!a || a->IsStopped() ? 0.0f : 1.0f);
    model->SetIsItem(TotalFieldItems() > 0);
}

engine::Vector3 Assistant::ItemServerPosition() const {
    engine::GameObject* server = itemServerTransform.Get();
    if (server && server->ActiveInHierarchy()) return server->transform.Position();
    // Its own server is not offered on this stage: it fetches from the nearest one that is, rather than
    // walking to a shelf that is not there for ever.
    const engine::Vector3 here = transform.Position();
    const engine::GameObject* nearest = nullptr;
    if (const Game* game = _gameScript.Get())
        for (const auto& ref : game->itemServers)
            if (const engine::GameObject* go = ref.Get(); go && go->ActiveInHierarchy())
                if (!nearest || FlatDistanceSquared(go->transform.Position(), here) <
                                    FlatDistanceSquared(nearest->transform.Position(), here))
                    nearest = go;
    if (nearest) return nearest->transform.Position();
    return server ? server->transform.Position() : here;
}

void Assistant::ReleaseReservations() {
    if (!_gameScript) return;
    for (const auto& ref : _gameScript->BedList())
        if (Bed* bed = ref.Get(); bed && bed->ComingAssistant.Get() == this) bed->ComingAssistant = nullptr;
}

engine::Vector3 Assistant::SearchBed() {
    const engine::Vector3 here = transform.Position();
    // It holds one reservation at most: a bed it reserved earlier and did not reach (it served another on
    // the way) would otherwise stay barred to every assistant, itself included, until someone else cleaned it.
    ReleaseReservations();
    std::vector<std::pair<float, int>> candidates;
    const std::vector<engine::Ref<Bed>>* beds = _gameScript ? &_gameScript->BedList() : nullptr;
    if (beds)
        for (const auto& ref : *beds) {
            Bed* bed = ref.Get();
            if (!bed || !bed->gameObject.ActiveInHierarchy() || bed->IsBlank() || bed->ComingAssistant) continue;
            // Only a bed it can serve: one that wants a kind it does not carry would keep it waiting there
            // until someone else came by, which on a floor left to the assistants is never.
            if (!CanPopItem(bed->TargetItemType, 1)) continue;
            candidates.emplace_back(FlatDistanceSquared(here, bed->Position()), bed->Index);
        }
    if (!candidates.empty()) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const int pool = std::min(static_cast<int>(candidates.size()), std::max(1, TargetCandidateNum));
        const int pick = engine::Random::Range(0, pool);
        _searchBedIndex = candidates[static_cast<std::size_t>(pick)].second;
        if (_searchBedIndex >= 0 && static_cast<std::size_t>(_searchBedIndex) < beds->size())
            if (Bed* bed = (*beds)[static_cast<std::size_t>(_searchBedIndex)].Get()) {
                bed->ComingAssistant = this;
                return bed->Position();
            }
    }
    // Nothing to serve: stand still a moment, then look again.
    StartCoroutine(Helper::DelayCoroutine(IDLE_STOP_DELAY, [this] { StopAgent(); }));
    StartCoroutine(Helper::DelayCoroutine(IDLE_RETRY_DELAY, [this] { ChangeDestination(); }));
    return here;
}

// --- Triggers

void Assistant::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject.CompareTag("Collectable")) {
        if (Collectable* server = other.gameObject.GetComponent<Collectable>()) AtItemServer(*server);
    } else if (other.gameObject.CompareTag("Bed")) {
        if (Bed* bed = other.gameObject.GetComponent<Bed>()) AtBed(*bed);
    }
}

void Assistant::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject.CompareTag("Collectable")) _itemCooltime = 0.0f;
}

void Assistant::AtItemServer(Collectable& server) {
    const ItemType kind = server.ItemType();
    if (!ItemTypeExtension::IsFieldItem(kind)) return;
    int batch = std::max(1, server.PutCount());
    if (!CanPutItem(kind, batch)) {
        // A whole batch no longer fits: a loaded assistant has already left for a bed. An empty one (a
        // capacity smaller than one batch) loads what fits, or it would come back empty for ever.
        const int room = State().maxTotalStock - TotalFieldItems();
        if (TotalFieldItems() > 0 || room <= 0) return;
        batch = room;
    }
    StopAgent();
    _itemCooltime += engine::Time::deltaTime();
    if (_itemCooltime < ITEM_COOL_TIME) return;
    _itemCooltime = 0.0f;
    for (int i = 0; i < batch; ++i) PutItem(kind, server.IsPickUp() ? &server : nullptr);
    if (!CanPutItem(kind, std::max(1, server.PutCount()))) ChangeDestination();
}

void Assistant::AtBed(Bed& bed) {
    if (bed.IsBlank() || !CanPopItem(bed.TargetItemType, 1)) return;
    PopItem(bed.TargetItemType);
    if (_searchBedIndex == bed.Index) bed.ComingAssistant = nullptr;
    bed.Initialization();
    if (Game* game = _gameScript.Get()) game->PlayActivatedEffectAt(bed.Position());
    if (!bed.IsVip())
        if (CustomerMove* scheduler = _customerMoveScript.Get()) scheduler->SetCustomerMove(bed);
    ChangeDestination();
}

// --- Cool time

bool Assistant::SetItemCoolTime() {
    _itemCooltime += engine::Time::deltaTime();
    return _itemCooltime >= ITEM_COOL_TIME;
}

// --- Stock

int Assistant::TotalFieldItems() const {
    const AssistantState& state = State();
    if (!state.stock) return 0;
    return std::accumulate(state.stock->fieldItems.begin(), state.stock->fieldItems.end(), 0);
}

bool Assistant::CanPutItem(ItemType /*itemType*/, int count) const {
    return TotalFieldItems() + count <= State().maxTotalStock;
}

bool Assistant::CanPopItem(ItemType itemType, int count) const {
    if (itemType == ItemType::None) return false;
    const AssistantState& state = State();
    if (itemType == ItemType::Money) return (state.stock ? state.stock->money : 0) - count >= 0;
    if (!ItemTypeExtension::IsFieldItem(itemType)) return false;
    const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(itemType));
    const int carried = state.stock && index < state.stock->fieldItems.size() ? state.stock->fieldItems[index] : 0;
    return carried - count >= 0;
}

void Assistant::AddStock(ItemType itemType, int count) {
    AssistantState& state = State();
    if (!state.stock) state.stock = PlayerStock{};
    state.stock->Add(itemType, count);
}

void Assistant::PutItem(ItemType itemType, Collectable* item) {
    if (itemType == ItemType::Money) {
        if (item) GetScene().Destroy(item->gameObject);
        AddStock(itemType, 1);
        return;
    }
    if (!ItemTypeExtension::IsFieldItem(itemType))
        engine::ThrowArgumentOutOfRange("itemType",
                                        "not money nor a field item: " + std::to_string(static_cast<int>(itemType)));
    Collectable* carried = item;
    if (!carried) {
        Game* game = _gameScript.Get();
        if (!game) throw std::logic_error("Assistant::PutItem without an object needs the stage controller");
        carried = &game->InstantiateCollectable(itemType, nullptr, false);
    } else {
        // Riding on the assistant's back, it is no longer there for anyone to pick up.
        item->DisableCollider();
    }
    if (engine::GameObject* container = backpackContainer.Get())
        carried->transform.SetParent(&container->transform, true);
    _backpack.push_back({itemType, engine::Ref<Collectable>(carried),
                         engine::Ref<ItemBox>(carried->gameObject.GetComponent<ItemBox>())});
    Place(static_cast<int>(_backpack.size()) - 1, item == nullptr);
    UpdateItemBoxes();
    AddStock(itemType, 1);
}

void Assistant::PopItem(ItemType itemType) {
    int removed = -1;
    for (int i = static_cast<int>(_backpack.size()) - 1; i >= 0; --i)
        if (_backpack[static_cast<std::size_t>(i)].itemType == itemType) {
            removed = i;
            break;
        }
    if (removed >= 0) {
        const BackpackEntry entry = _backpack[static_cast<std::size_t>(removed)];
        _backpack.erase(_backpack.begin() + removed);
        if (Collectable* item = entry.item.Get()) {
            engine::Tweens::Kill(&item->transform);
            if (ItemBox* box = entry.box.Get()) box->ShowBoxContents();
            item->gameObject.SetActive(false);
            Game* game = _gameScript.Get();
            item->transform.SetParent(game ? game->CollectableItemPool() : nullptr, true);
        }
        for (int i = removed; i < static_cast<int>(_backpack.size()); ++i) Place(i, true);
        UpdateItemBoxes();
    }
    AddStock(itemType, -1);
}

// --- Stack layout (the player's columns)

int Assistant::StackHeight() const {
    const std::vector<int>& heights = MasterData::PlayerMaxStackHeightOfGrade();
    const int grade = State().grade;
    if (grade < 0 || grade >= static_cast<int>(heights.size())) return 1;
    return std::max(1, heights[static_cast<std::size_t>(grade)]);
}

void Assistant::Place(int index, bool skipMotion) {
    Collectable* item = _backpack[static_cast<std::size_t>(index)].item.Get();
    if (!item) return;
    stack::Place(item->transform, index, StackHeight(), skipMotion, STACK_MOTION_DURATION);
}

void Assistant::UpdateItemBoxes() {
    const int h = StackHeight();
    const int count = static_cast<int>(_backpack.size());
    for (int i = 0; i < count; ++i)
        if (ItemBox* box = _backpack[static_cast<std::size_t>(i)].box.Get()) {
            if (stack::ShowsContents(i, count, h))
                box->ShowBoxContents();
            else
                box->HideBoxContents();
        }
}

}  // namespace game
