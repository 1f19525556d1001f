// The player character: its carried stock (money and field items), the backpack stack on its back, and what
// it does with the shop's trigger volumes (pick-ups, beds, the cashier, pay spots, the goal, customers).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/time/Routine.h"
#include "game/core/ItemType.h"
#include "game/player/Collectable.h"
#include "game/player/HumanAnimation.h"
#include "game/player/ItemBox.h"
#include "game/store/PlayerState.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class CustomerMove;
class Game;
class PlayerMove;

class Player : public engine::Component {
    ENGINE_COMPONENT(Player, engine::Component)
public:
    // One carried object, with its item box looked up once (re-layouts touch every entry).
    struct BackpackEntry {
        game::ItemType itemType = game::ItemType::None;
        engine::Ref<Collectable> item;
        engine::Ref<ItemBox> box;  // none when the object has no ItemBox
    };

    // --- Scene configuration
    engine::Ref<engine::GameObject> backpackContainer;  // parent of every carried object
    engine::Ref<engine::Transform> backpackContainerGrade1Parent, backpackContainerGrade2Parent,
        backpackContainerGrade3Parent, backpackContainerGrade4Parent;
    engine::Vector3 backpackContainerLocalPositionGrade1{0.0f}, backpackContainerLocalPositionGrade2{0.0f},
        backpackContainerLocalPositionGrade3{0.0f}, backpackContainerLocalPositionGrade4{0.0f};
    engine::Ref<engine::Transform> backpackLockedRotationAnchor;  // frame of objects flying in
    engine::Ref<engine::Transform> backpackreRecordingParent;     // holds the container while the player is down
    engine::Ref<PlayerMove> playerMove;                           // the locomotion on the same character
    engine::Ref<HumanAnimation> modelNormal1;                     // the character model
    engine::Ref<engine::ParticleSystem> pickEffectMoney;          // optional: the sparkle while selling
    // 0: customers never knock the player down; 1, 2, 3: the way it falls (see Stumble).
    int stumbleNum = 0;
    float DropTime1 = 0.6f, DropTime2 = 0.35f, DropTime3 = 1.1f;  // s from a stumble to its drop

    // --- Layout and limits
    static constexpr int MAX_CARRIED_MONEY = 100000;  // collectables are refused from here on
    static constexpr float STACK_LEVEL_HEIGHT = 0.25f;
    static constexpr float STACK_COLUMN_DEPTH = 0.33f;
    static constexpr float BACKPACK_MOTION_DURATION = 0.15f;  // s: into a slot, and the container's move
    static constexpr float GATHER_DURATION = 0.2f;            // s: the flight into the backpack
    static constexpr int PUT_VIBRATION_MILLISECONDS = 6;

    // --- Stock operations: the only way items enter or leave the carried stock
    // Money: while under MAX_CARRIED_MONEY (count not considered). Otherwise: whether `count` more fit
    // the capacity shared by all field item kinds.
    bool CanPutItem(game::ItemType itemType, int count) const;
    // One unit. A field item goes into the backpack: `item` itself with motion, or a pooled one placed at
    // once when `item` is none. A money package given as `item` is taken by its Mow.
    void PutItem(game::ItemType itemType, Collectable* item);
    bool CanPopItem(game::ItemType itemType, int count) const;
    // One unit, without checking (call CanPopItem first); the popped object (none for money) is the
    // caller's to dispose of.
    Collectable* PopItem(game::ItemType itemType);
    // Flies `item` to where the backpack is now, then gives it back to its parent and calls `onComplete`.
    void GatherAroundBackpack(engine::GameObject& item, std::function<void()> onComplete);

    // --- Parts of the stock operations, also for the player's own interactions and the debug menu
    // Money or a field item kind, else std::out_of_range naming "itemType". Counts are not clamped.
    void AddStock(game::ItemType itemType, int count);
    void PutToBackpack(game::ItemType itemType, Collectable& item, bool skipMotion, bool skipSound);
    // The most recent entry of that kind, wherever it stands; none (and no change) when there is none.
    Collectable* PopBackpack(game::ItemType itemType);
    void AdjustBackpackPositionAt(int index, bool skipMotion, std::function<void()> onComplete);
    void UpdateItemBoxContentsAppearanceAt(int index);
    void PlayBackpackSound(game::ItemType itemType);
    // Hangs the container on the current grade's attachment point, moving it there over
    // BACKPACK_MOTION_DURATION.
    void PlaceBackpackContainer();
    // Every entry into its slot for the current stack height, at once, with the item-box rule re-applied.
    void RelayoutBackpack();

    // --- Selling at the goal counter
    static constexpr float SALE_EFFECT_SECONDS = 0.2f;  // the sparkle lasts this long after the last sale
    // The goal counter took one unit of `itemType`: it counts as sold. Only item kinds (money) are counted
    // by sale; any other kind is std::out_of_range naming "itemType".
    void OnSellItemToGoal(game::ItemType itemType);
    float EffectTimeoutMoney() const { return _effectTimeoutMoney; }

    // --- Grade and model
    // Speed, capacity, model and stack layout for `grade`; grades outside the table are std::out_of_range.
    void UpdatePlayerGrade(int grade);
    void UpdatePlayerModel();

    // --- Interactions
    static constexpr int MONEY_PER_UNIT = 50;             // money the player gets for one unit paid at the cashier
    static constexpr float IDLE_SPEED = 1.0f;             // units per second: at most this, the player stands still
    static constexpr float FOOTFALL_FIRST_DELAY = 0.15f;  // s from speeding up to the first step
    static constexpr float FOOTFALL_INTERVAL = 0.5f;      // s between steps
    static constexpr float DROP_JUMP_SECONDS = 0.6f, DROP_LAND_SECONDS = 0.3f, DROP_DESTROY_DELAY = 1.0f;
    // Seconds of standing at an item server per batch: quicker with every grade.
    static float CoolTimeOfGrade(int grade);
    // Knocked down by a customer, in the way stumbleNum says; nothing for 0 or another value.
    void Stumble();
    void Getup();
    // Money stays; every carried field item is thrown to the floor and destroyed after it lands.
    void DropAllSheets();
    void PlayFootfall();
    float TimeoutStumble() const { return _timeoutStumble; }
    bool IsDown() const { return _timeoutStumble > 0.0f; }
    bool IsPlayingFootfall() const { return _isPlayingFootfall; }

    // --- Reads
    const std::vector<BackpackEntry>& Backpack() const { return _backpack; }
    // The player record of the progress store.
    PlayerState& State() const;
    int Grade() const { return State().grade; }
    // The stack height of the current grade (at least 1).
    int StackHeight() const;
    // Where the entry at `index` stands in the container's local space.
    static engine::Vector3 SlotPosition(int index, int stackHeight);
    HumanAnimation* ActiveModel() const { return _activeModel.Get(); }
    game::Game* GameScript() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void UpdateFacingAndAnimator(float dt);
    void UpdateSaleEffect(float dt);
    void UpdateFootfall();
    void ThrowAway(Collectable& item);
    CustomerMove* CustomerMoveScript() const;

    PlayerStock& Stock() const;
    int TotalFieldItems() const;
    void OnPutArrived(game::ItemType itemType, int putIndex, bool skipSound);
    // The instant placement and the item-box rule for a valid index, the stack height already looked up:
    // a pop re-applies them to the whole stack.
    void PlaceAt(int index, int h);
    void UpdateItemBoxAt(int index, int h);

    std::vector<BackpackEntry> _backpack;
    engine::Ref<HumanAnimation> _activeModel;
    mutable engine::Ref<game::Game> _gameScript;
    mutable engine::Ref<CustomerMove> _customerMoveScript;
    float _effectTimeoutMoney = 0.0f;  // s of sale sparkle left
    float _timeoutStumble = 0.0f;      // s until the player gets up
    bool _isPlayingFootfall = false;
};

}  // namespace game
