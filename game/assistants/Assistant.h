// A computer-controlled carrier: loads items at its item server and serves dirty beds on its own.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/ItemType.h"
#include "game/player/Collectable.h"
#include "game/player/HumanAnimation.h"
#include "game/player/ItemBox.h"
#include "game/store/AssistantState.h"

namespace game {

class Bed;
class CustomerMove;
class Game;

class Assistant : public engine::Component {
    ENGINE_COMPONENT(Assistant, engine::Component)
public:
    struct BackpackEntry {
        ItemType itemType = ItemType::None;
        engine::Ref<Collectable> item;
        engine::Ref<ItemBox> box;
    };

    static constexpr float ACTIVATION_DELAY = 1.0f;  // s after becoming active before the first walk
    static constexpr float ITEM_COOL_TIME = 1.0f;    // s inside an item server per pickup
    static constexpr float IDLE_STOP_DELAY = 0.1f;   // s: no bed to go to, it stops after this
    static constexpr float IDLE_RETRY_DELAY = 3.0f;  // s: and searches again after this
    static constexpr float STACK_MOTION_DURATION = 0.15f;

    int AssistantIndex = 0;  // position in the stage controller's list; selects the stored state

    // --- Scene configuration
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<HumanAnimation> animation;
    engine::Ref<engine::GameObject> backpackContainer;  // parent of the carried items
    engine::Ref<engine::GameObject> itemServerTransform;
    float speed = 2.0f;
    int TargetCandidateNum = 8;  // how many of the nearest dirty beds are candidates
    int maxStackItemNum = 2;     // carrying capacity

    // Chooses the next destination (a bed when carrying field items, else the item server) and walks.
    void ChangeDestination();
    void StopAgent();
    void GradeUp();

    // --- Stock operations
    bool CanPutItem(ItemType itemType, int count) const;
    bool CanPopItem(ItemType itemType, int count) const;
    // One unit; a field item without an object is taken from the pool and placed without motion.
    void PutItem(ItemType itemType, Collectable* item);
    // One unit of a field item: its topmost object leaves the stack, hidden, back under the pool root.
    void PopItem(ItemType itemType);

    bool SetItemCoolTime();
    void ResetItemCoolTime() { _itemCooltime = 0.0f; }

    // --- Reads
    AssistantState& State() const;
    int TotalFieldItems() const;
    int SearchBedIndex() const { return _searchBedIndex; }
    float ItemCoolTime() const { return _itemCooltime; }
    const std::vector<BackpackEntry>& Backpack() const { return _backpack; }
    // Where it walks to now, as last set.
    const engine::Vector3& DestinationPosition() const { return _destination; }

    void Start() override;
    void OnEnable() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Vector3 SearchBed();
    void ReleaseReservations();
    engine::Vector3 ItemServerPosition() const;
    void UpdateAnimation();
    void AtItemServer(Collectable& server);
    void AtBed(Bed& bed);
    void AddStock(ItemType itemType, int count);
    int StackHeight() const;
    void Place(int index, bool skipMotion);
    void UpdateItemBoxes();

    engine::Ref<Game> _gameScript;
    engine::Ref<CustomerMove> _customerMoveScript;
    std::vector<BackpackEntry> _backpack;
    int _searchBedIndex = -1;
    float _itemCooltime = 0.0f;
    engine::Vector3 _destination{0.0f};
    bool _started = false;
};

}  // namespace game
