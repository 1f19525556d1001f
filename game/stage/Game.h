// The stage controller: sets a stage up when the scene is created and serves the other parts during play.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/core/ItemType.h"
#include "game/core/MasterData.h"

namespace game {

class PermanentStore;
class PlayerMove;
class Cashier;
class Goal;
class OpenConditionController;
class OnceOnlyObject;
class Assistant;
class Bed;
class Collectable;
class Customer;
class ConfigPanel;
class GameStartPanel;
class GameClearPanel;
class SalesGoalBalloon;
class PlayerStockPanel;
class WorldMapPanel;

struct StageItemList {
    std::vector<ItemType> List;
    StageItemList() = default;
    explicit StageItemList(std::vector<ItemType> list) : List(std::move(list)) {}
};

struct StageCustomerList {
    std::vector<int> List;  // customer template numbers, counted from 1
    StageCustomerList() = default;
    explicit StageCustomerList(std::vector<int> list) : List(std::move(list)) {}
};

class Game : public engine::Component {
    ENGINE_COMPONENT(Game, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::VirtualCamera> mainCamera;
    engine::Ref<engine::VirtualCamera> facilityFocusCamera;
    engine::Ref<PlayerMove> playerMove;
    engine::Ref<game::Cashier> cashier;
    engine::Ref<engine::GameObject> clearStageEffect;
    engine::PrefabRef activatedParticle, gradeUpParticle, customerParticle, activatedAreaParticle;
    engine::PrefabRef addMoneyEffect;
    engine::Ref<game::Goal> goal;
    std::vector<engine::Ref<OpenConditionController>> openConditions;
    std::vector<engine::Ref<OnceOnlyObject>> onceOnlyObjects;
    std::vector<engine::Ref<engine::GameObject>> itemServers;  // by field item index
    std::vector<StageItemList> _stageItemList;                 // by stage index
    std::vector<StageCustomerList> _stageCustomerList;         // by stage index
    float vipRate = 0.0f;
    std::vector<int> yogosiPatterns1, yogosiPatterns2;  // by stage index
    std::vector<engine::Ref<Assistant>> assistants;
    engine::PrefabRef moneyPackagePrefab;
    std::vector<engine::PrefabRef> fieldItemPrefabs;  // by field item index
    std::vector<engine::PrefabRef> customerPrefabs, vipCustomerPrefabs;
    engine::Ref<ConfigPanel> configPanel;
    engine::Ref<GameStartPanel> gameStartPanel;
    engine::Ref<GameClearPanel> gameClearPanel;
    engine::Ref<WorldMapPanel> worldMapPanel;  // shown between the clear panel and the next stage
    engine::Ref<game::SalesGoalBalloon> salesGoalBalloon;
    engine::Ref<PlayerStockPanel> stockPanel;
    std::vector<engine::Ref<engine::Renderer>> filds;
    std::vector<engine::MaterialRef> fildMaterials;  // by stage index
    std::vector<engine::Ref<engine::Renderer>> cashers;
    std::vector<engine::MaterialRef> casherMaterials;  // by stage index
    engine::Ref<engine::Renderer> Ground;
    std::vector<engine::MaterialRef> groundMaterials;  // by stage index
    bool isRecordingBed = false;

    // --- Properties
    game::Cashier* Cashier() const;
    game::Goal* Goal() const;
    const std::vector<engine::Ref<OpenConditionController>>& OpenConditions() const { return openConditions; }
    game::SalesGoalBalloon* SalesGoalBalloon() const;
    const std::vector<engine::Ref<Bed>>& BedList() const { return bedList; }
    const std::vector<ItemType>& TargetItemTypes() const { return targetItemTypes; }
    const std::vector<int>& CustomerNumList() const { return _customerNumList; }
    int NowStageNum() const { return _nowStageNum; }
    engine::Transform* CollectableItemPool() const { return _collectableItemPool.Get(); }
    engine::Transform* CustomerPool() const { return _customerPool.Get(); }
    engine::Transform* EffectrPool() const { return _effectrPool.Get(); }
    const MasterData::Goal& SalesGoal() const { return _salesGoal; }
    bool IsFocusing() const { return _focusDuration != 0.0f; }

    static const std::vector<ItemType>& ItemTypes();
    static const std::vector<ItemType>& FieldItemTypes();
    static ItemType ItemTypeIndex(int index);
    static ItemType ItemTypeOfTreatmentItemIndex(int index);

    // --- Services
    void OpenVip();
    // Shows a facility with the focus camera for `duration` seconds; a request during a focus is retried.
    void TemporarilyFocusTo(engine::Transform& facilityTransform, float duration, std::function<void()> onFocus);
    void UpdateDisplayCounts();
    void PlayActivatedEffectAt(const engine::Vector3& position);
    void PlayGradeUpEffectAt(const engine::Vector3& position);
    void PlayCustomerEffectAt(const engine::Vector3& position);
    void PlayAreaActivatedEffectsAt(const std::vector<engine::Vector3>& effectPositions);
    void PlayAddMoneyEffectAt(const engine::Vector3& position, int money);
    // A pooled collectable; a kind that is neither money nor a field item is std::out_of_range "itemType".
    Collectable& InstantiateCollectable(ItemType itemType, engine::Transform* parent, bool withCollider);
    Collectable& InstantiateMoneyPackage(engine::Transform* parent, bool withCollider);
    // A pooled customer of a template drawn from this stage's customer numbers (a VIP: from the VIP
    // templates). None when there is nothing to draw from, which the customer scheduler reports at start-up.
    Customer* InstantiateCustomer(engine::Transform* parent, bool withCollider);
    Customer* InstantiateVipCustomer(engine::Transform* parent, bool withCollider);
    void OpenConfigPanel();
    void CloseConfigPanel();
    // --- Sales goal and stage clear
    // What is still missing from the sales goal, by kind.
    std::vector<std::pair<ItemType, int>> AggregateRemainingRequiredItemCounts() const;
    // Per goal pair with a non-zero count: (item index, percent of it sold, at most 100).
    std::vector<std::pair<int, float>> GetGoalProgress() const;
    // The goal counter calls it once it starts working.
    void InitializeSalesGoalBalloon();
    // Advances the record to the next stage and, 0.8 s later, opens the clear panel.
    void ClearStage();
    bool StageIsCleared() const { return _stageIsCleared; }
    static constexpr float CLEAR_PANEL_DELAY = 0.8f;  // s from the clear to its panel

    // --- Lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void SwitchCameraTo(engine::VirtualCamera* camera);
    void SetPlayerInput(bool enabled);
    void InitializeSalesGoal();
    bool AchievedSalesGoal() const;
    void OpenClearPanel(int clearedStageIndex);
    engine::GameObject* TakeEffect(const engine::PrefabRef& prefab, const engine::Vector3& position,
                                   const engine::Quaternion& rotation);
    void PlayParticleAt(const engine::PrefabRef& prefab, const engine::Vector3& position);
    Customer* TakeCustomer(const engine::PrefabRef& prefab, engine::Transform* parent, bool withCollider);

    PermanentStore* _permanentStore = nullptr;
    bool _stageIsCleared = false;
    MasterData::Goal _salesGoal;
    std::vector<engine::Ref<Bed>> bedList;
    std::vector<ItemType> targetItemTypes;
    std::vector<int> _customerNumList;
    int _nowStageNum = 0;
    engine::Ref<engine::Transform> _collectableItemPool, _customerPool, _effectrPool;
    float _focusDuration = 0.0f;
};

}  // namespace game
