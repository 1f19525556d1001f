// The carried stock and the backpack: counts and stacked objects change together, in put and pop.
#include "game/player/Player.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/core/Errors.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/ItemTypeExtension.h"
#include "game/core/MasterData.h"
#include "game/player/Collectable.h"
#include "game/player/HumanAnimation.h"
#include "game/player/ItemBox.h"
#include "game/sound/Sound.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {
const engine::Quaternion Identity{1.0f, 0.0f, 0.0f, 0.0f};
const engine::Vector3 One{1.0f};
}  // namespace

// --- Reads

PlayerState& Player::State() const {
    return PermanentStore::Instance().player;
}

PlayerStock& Player::Stock() const {
    PlayerState& state = State();
    if (!state.stock) state.stock = PlayerStock{};
    return *state.stock;
}

int Player::TotalFieldItems() const {
    const std::vector<int>& items = Stock().fieldItems;
    return std::accumulate(items.begin(), items.end(), 0);
}

int Player::StackHeight() const {
    const std::vector<int>& heights = MasterData::PlayerMaxStackHeightOfGrade();
    const int grade = State().grade;
    if (grade < 0 || grade >= static_cast<int>(heights.size()))
        engine::ThrowArgumentOutOfRange("grade", "no stack height for grade " + std::to_string(grade) + " (" +
                                                     std::to_string(heights.size()) + " grades)");
    // A zero height in the grade table would divide by zero in the layout: one item per column instead.
    return std::max(1, heights[static_cast<std::size_t>(grade)]);
}

engine::Vector3 Player::SlotPosition(int index, int stackHeight) {
    const int column = index / stackHeight;
    const int level = index - column * stackHeight;
    return {0.0f, STACK_LEVEL_HEIGHT * static_cast<float>(level), -STACK_COLUMN_DEPTH * static_cast<float>(column)};
}

game::Game* Player::GameScript() const {
    if (!_gameScript)
        if (engine::GameObject* go = GetScene().FindWithTag("GameController")) _gameScript = go->GetComponent<Game>();
    return _gameScript.Get();
}

// --- Start

void Player::Start() {
    GameScript();
    // The model may be switched off while it is being set up, so inactive ones count too.
    _activeModel = gameObject.GetComponentInChildren<HumanAnimation>(true);
    PlaceBackpackContainer();
}

void Player::Update() {
    _effectTimeoutMoney = std::max(0.0f, _effectTimeoutMoney - engine::Time::deltaTime());
}

// --- Selling at the goal counter

void Player::OnSellItemToGoal(game::ItemType itemType) {
    const int itemIndex = ItemTypeExtension::GetItemIndex(itemType);
    if (itemIndex < 0)
        engine::ThrowArgumentOutOfRange(
            "itemType", "sales are counted by item kind: " + std::to_string(static_cast<int>(itemType)));
    std::vector<int>& sold = State().soldItems;
    const auto index = static_cast<std::size_t>(itemIndex);
    if (index >= sold.size()) sold.resize(index + 1, 0);
    sold[index] += 1;
    if (Game* game = GameScript()) game->UpdateDisplayCounts();
    _effectTimeoutMoney = SALE_EFFECT_SECONDS;
}

// --- Checks

bool Player::CanPutItem(game::ItemType itemType, int count) const {
    if (itemType == game::ItemType::Money) return Stock().money < MAX_CARRIED_MONEY;
    return TotalFieldItems() + count <= State().maxTotalStock;
}

bool Player::CanPopItem(game::ItemType itemType, int count) const {
    if (itemType == game::ItemType::None) return false;
    if (itemType == game::ItemType::Money) return Stock().money - count >= 0;
    if (!ItemTypeExtension::IsFieldItem(itemType)) return false;
    const std::vector<int>& items = Stock().fieldItems;
    const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(itemType));
    const int carried = index < items.size() ? items[index] : 0;
    return carried - count >= 0;
}

// --- Put and pop

void Player::PutItem(game::ItemType itemType, Collectable* item) {
    if (itemType != game::ItemType::Money) {
        Collectable* carried = item;
        const bool skipMotion = item == nullptr;
        if (!carried) {
            Game* game = GameScript();
            if (!game) throw std::logic_error("Player::PutItem without an object needs the stage controller");
            carried = &game->InstantiateCollectable(itemType, nullptr, false);
        } else {
            // Its trigger would ride along on the player's back and keep offering it for pick-up.
            item->DisableCollider();
        }
        PutToBackpack(itemType, *carried, skipMotion, false);
    } else if (item) {
        item->Mow();
    }
    AddStock(itemType, 1);
}

Collectable* Player::PopItem(game::ItemType itemType) {
    Collectable* item = PopBackpack(itemType);
    AddStock(itemType, -1);
    return item;
}

void Player::AddStock(game::ItemType itemType, int count) {
    PlayerStock& stock = Stock();
    if (itemType == game::ItemType::Money) {
        stock.money += count;
    } else if (ItemTypeExtension::IsFieldItem(itemType)) {
        const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(itemType));
        if (index >= stock.fieldItems.size()) stock.fieldItems.resize(index + 1, 0);
        stock.fieldItems[index] += count;
    } else {
        engine::ThrowArgumentOutOfRange("itemType",
                                        "not money nor a field item: " + std::to_string(static_cast<int>(itemType)));
    }
    if (HumanAnimation* model = _activeModel.Get()) model->SetIsItem(TotalFieldItems() > 0);
    if (Game* game = GameScript()) game->UpdateDisplayCounts();
}

void Player::PutToBackpack(game::ItemType itemType, Collectable& item, bool skipMotion, bool skipSound) {
    if (!backpackContainer) throw std::logic_error("Player::PutToBackpack: the player has no backpack container");
    item.transform.SetParent(&backpackContainer->transform, true);
    _backpack.push_back(
        {itemType, engine::Ref<Collectable>(&item), engine::Ref<ItemBox>(item.gameObject.GetComponent<ItemBox>())});
    const int putIndex = static_cast<int>(_backpack.size()) - 1;
    if (skipMotion) {
        AdjustBackpackPositionAt(putIndex, true, nullptr);
        OnPutArrived(itemType, putIndex, skipSound);
        return;
    }
    engine::Ref<Player> self(this);
    AdjustBackpackPositionAt(putIndex, false, [self, itemType, putIndex, skipSound] {
        if (Player* player = self.Get()) player->OnPutArrived(itemType, putIndex, skipSound);
    });
}

void Player::OnPutArrived(game::ItemType itemType, int putIndex, bool skipSound) {
    if (!skipSound) PlayBackpackSound(itemType);
    UpdateItemBoxContentsAppearanceAt(putIndex);
    UpdateItemBoxContentsAppearanceAt(putIndex - 1);
}

Collectable* Player::PopBackpack(game::ItemType itemType) {
    int removed = -1;
    for (int i = static_cast<int>(_backpack.size()) - 1; i >= 0; --i)
        if (_backpack[static_cast<std::size_t>(i)].itemType == itemType) {
            removed = i;
            break;
        }
    if (removed < 0) return nullptr;

    const BackpackEntry entry = _backpack[static_cast<std::size_t>(removed)];
    Collectable* item = entry.item.Get();
    if (item) {
        item->transform.SetParent(nullptr, true);
        engine::Tweens::Kill(&item->transform);
        if (ItemBox* box = entry.box.Get()) box->ShowBoxContents();
    }
    _backpack.erase(_backpack.begin() + removed);

    const int count = static_cast<int>(_backpack.size());
    const int h = StackHeight();
    for (int i = removed; i < count; ++i) PlaceAt(i, h);
    for (int i = 0; i < count; ++i) UpdateItemBoxAt(i, h);
    return item;
}

// --- Layout

void Player::AdjustBackpackPositionAt(int index, bool skipMotion, std::function<void()> onComplete) {
    if (index < 0 || index >= static_cast<int>(_backpack.size()))
        engine::ThrowArgumentOutOfRange("index", std::to_string(index) + " of " + std::to_string(_backpack.size()));
    Collectable* item = _backpack[static_cast<std::size_t>(index)].item.Get();
    if (!item) return;  // destroyed behind the backpack's back: nothing to place
    engine::Transform& t = item->transform;
    const engine::Vector3 slot = SlotPosition(index, StackHeight());
    // A placement supersedes any move still running, and drops that move's completion with it.
    engine::Tweens::Kill(&t);
    if (skipMotion) {
        t.SetLocalPosition(slot);
        t.SetLocalRotation(Identity);
        t.SetLocalScale(One);
        if (onComplete) onComplete();
        return;
    }
    engine::Tween move = engine::Tweens::LocalMove(t, slot, BACKPACK_MOTION_DURATION).SetEase(engine::Ease::Linear);
    if (onComplete) move.OnComplete(std::move(onComplete));
    engine::Tweens::LocalRotateQuaternion(t, Identity, BACKPACK_MOTION_DURATION).SetEase(engine::Ease::Linear);
    engine::Tweens::Scale(t, One, BACKPACK_MOTION_DURATION).SetEase(engine::Ease::Linear);
}

void Player::UpdateItemBoxContentsAppearanceAt(int index) {
    if (index < 0 || index >= static_cast<int>(_backpack.size())) return;
    UpdateItemBoxAt(index, StackHeight());
}

void Player::UpdateItemBoxAt(int index, int h) {
    const int count = static_cast<int>(_backpack.size());
    ItemBox* box = _backpack[static_cast<std::size_t>(index)].box.Get();
    if (!box) return;
    if (index % h == h - 1 || index == count - 1)
        box->ShowBoxContents();
    else
        box->HideBoxContents();
}

void Player::RelayoutBackpack() {
    const int h = StackHeight();
    for (int i = 0; i < static_cast<int>(_backpack.size()); ++i) {
        PlaceAt(i, h);
        UpdateItemBoxAt(i, h);
    }
}

void Player::PlaceAt(int index, int h) {
    Collectable* item = _backpack[static_cast<std::size_t>(index)].item.Get();
    if (!item) return;
    engine::Transform& t = item->transform;
    engine::Tweens::Kill(&t);
    t.SetLocalPosition(SlotPosition(index, h));
    t.SetLocalRotation(Identity);
    t.SetLocalScale(One);
}

void Player::PlaceBackpackContainer() {
    engine::GameObject* container = backpackContainer.Get();
    if (!container) return;
    engine::Transform* parent = backpackContainerGrade1Parent.Get();
    engine::Vector3 position{0.0f};
    switch (State().grade) {
        case 0:
            position = backpackContainerLocalPositionGrade1;
            break;
        case 1:
            parent = backpackContainerGrade2Parent.Get();
            position = backpackContainerLocalPositionGrade2;
            break;
        case 2:
            parent = backpackContainerGrade3Parent.Get();
            position = backpackContainerLocalPositionGrade3;
            break;
        case 3:
            parent = backpackContainerGrade4Parent.Get();
            position = backpackContainerLocalPositionGrade4;
            break;
        default:
            break;
    }
    engine::Transform& t = container->transform;
    t.SetParent(parent, true);
    t.SetLocalRotation(Identity);
    engine::Tweens::Kill(&t);
    engine::Tweens::LocalMove(t, position, BACKPACK_MOTION_DURATION).SetEase(engine::Ease::Linear);
}

// --- Flight and sound

void Player::GatherAroundBackpack(engine::GameObject& item, std::function<void()> onComplete) {
    const engine::Vector3 target = backpackContainer ? backpackContainer->transform.Position() : transform.Position();
    engine::Transform* anchor = backpackLockedRotationAnchor.Get();
    engine::Ref<engine::Transform> previousParent(item.transform.Parent());
    const bool hadParent = item.transform.Parent() != nullptr;
    item.transform.SetParent(anchor, true);
    const engine::Vector3 local = anchor ? anchor->InverseTransformPoint(target) : target;
    engine::Ref<engine::GameObject> flying(&item);
    engine::Tweens::LocalMove(item.transform, local, GATHER_DURATION)
        .SetEase(engine::Ease::InSine)
        .SetLink(item)
        .OnComplete([flying, previousParent, hadParent, onComplete = std::move(onComplete)] {
            engine::GameObject* go = flying.Get();
            if (!go) return;
            // A parent that went away meanwhile leaves the object at the scene's root, never in the anchor.
            go->transform.SetParent(hadParent ? previousParent.Get() : nullptr, true);
            if (onComplete) onComplete();
        });
}

void Player::PlayBackpackSound(game::ItemType /*itemType*/) {
    // Like any routine, it does not run on a player that is switched off.
    if (!gameObject.ActiveInHierarchy()) return;
    Sound::PlaySE(SE::Pop);
    Sound::PlayVibration(PUT_VIBRATION_MILLISECONDS);
}

}  // namespace game
