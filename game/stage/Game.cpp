/*
 * Builds a stage from per-stage tables and the saved record, then runs it until the sales goal is
 * met and moves the record on to the next stage. Awake loads the record, fills the object pools
 * and numbers the scene's parts; Start fixes the goal and holds player input back until the start
 * card closes. During play Update compares the record's sold items with the goal, while other
 * parts call in for pooled items, customers, effects and camera focus. Meeting the goal saves the
 * next stage index first and shows the clear panel and map afterwards, which end in a reload. The
 * pooled services depend on Awake having run, since it sets the pool references.
 */
#include "game/stage/Game.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/assistants/Assistant.h"
#include "game/contribution/OnceOnlyObject.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/Helper.h"
#include "game/core/ItemTypeExtension.h"
#include "game/core/ObjectPoolManager.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"
#include "game/player/AddMoneyEffect.h"
#include "game/player/Cashier.h"
#include "game/player/Collectable.h"
#include "game/player/PlayerMove.h"
#include "game/player/PlayerStockPanel.h"
#include "game/publishing/PlayEventTracker.h"
#include "game/sound/Sound.h"
#include "game/stage/GameClearPanel.h"
#include "game/stage/GameStartPanel.h"
#include "game/stage/Goal.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/stage/WorldMapPanel.h"
#include "game/store/ConfigPanel.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {
// Effects stand upright on the floor: their emitters point along +z in their own space.
engine::Quaternion EffectRotation() {
    // Turning by -90 degrees about x carries +z onto +y, which is up.
    return engine::math::Euler({-90.0f, 0.0f, 0.0f});
}
// The scalar part comes first, so this is the identity rotation.
const engine::Quaternion NoRotation{1.0f, 0.0f, 0.0f, 0.0f};
const engine::Vector3 Origin{0.0f};

// Bounds-checked lookup for the per-stage and per-kind tables, which may be shorter than the index
// asked for: with 3 entries, index 2 gives a pointer while 3 and -1 give null. The pointer leads
// into the list itself, so it must not be kept across a change of that list.
template <typename T>
const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

// Inside the class the plain name Cashier means this method, so the type has to be written
// game::Cashier. Goal and SalesGoalBalloon below need the same.
game::Cashier* Game::Cashier() const {
    return cashier.Get();
}
game::Goal* Game::Goal() const {
    return goal.Get();
}
game::SalesGoalBalloon* Game::SalesGoalBalloon() const {
    return salesGoalBalloon.Get();
}

const std::vector<ItemType>& Game::ItemTypes() {
    return ItemTypeExtension::ItemTypes();
}
const std::vector<ItemType>& Game::FieldItemTypes() {
    return ItemTypeExtension::FieldItemTypes();
}

ItemType Game::ItemTypeIndex(int index) {
    const ItemType* t = At(ItemTypes(), index);
    if (!t) engine::ThrowArgumentOutOfRange("index", "no item kind at " + std::to_string(index));
    return *t;
}

// Counts positions in FieldItemTypes(), a separate numbering from ItemTypeIndex; the two must not
// be mixed.
ItemType Game::ItemTypeOfTreatmentItemIndex(int index) {
    const ItemType* t = At(FieldItemTypes(), index);
    if (!t) engine::ThrowArgumentOutOfRange("index", "no field item kind at " + std::to_string(index));
    return *t;
}

// --- Set-up: runs when the scene is created, before any component of it starts

void Game::Awake() {
    engine::Tweens::SetCapacity(200, 200);
    engine::Tweens::SetCapacity(256, 128);

    MasterData::Load();
    ConfigStore::Instance().LoadFromPlayerPrefs();
    Sound::PlayBGM(BGM::Shop);

    // The counts go in before the record is first fetched and loaded here. The scene lists are
    // counted by slot, empty references included, which matches the slot indices handed out
    // further down.
    PermanentStore::SetItemTypesCount(static_cast<int>(ItemTypes().size()));
    PermanentStore::SetFieldItemTypesCount(static_cast<int>(FieldItemTypes().size()));
    PermanentStore::SetOpenConditionCount(static_cast<int>(openConditions.size()));
    PermanentStore::DoneCount(static_cast<int>(onceOnlyObjects.size()));
    PermanentStore::SetMaxAssistantsCount(static_cast<int>(assistants.size()));

    _permanentStore = &PermanentStore::Instance();
    _permanentStore->LoadFromPlayerPrefs();
    // ClearStage clears this flag when it moves the record on, so the first set-up of a new stage
    // passes through here, while reopening a stage already begun keeps its progress.
    if (!_permanentStore->stageIsInitialized) _permanentStore->InitializeStage();
    const int stageIndex = _permanentStore->stageIndex;
    _nowStageNum = stageIndex + 1;
    _permanentStore->ResetPlayerStock();

    // Item servers and the kinds this stage offers.
    for (auto& server : itemServers)
        if (server) server->SetActive(false);
    // Kinds that are not field items are skipped, and servers of kinds not listed stay switched
    // off. A kind listed twice takes two places in the list from which beds draw their wish.
    targetItemTypes.clear();
    if (const StageItemList* items = At(_stageItemList, stageIndex)) {
        for (ItemType kind : items->List) {
            if (!ItemTypeExtension::IsFieldItem(kind)) continue;
            targetItemTypes.push_back(kind);
            if (const auto* server = At(itemServers, ItemTypeExtension::GetFieldItemIndex(kind)); server && *server)
                (*server)->SetActive(true);
        }
    } else {
        engine::Log::Warning("The level has no item list for stage index {}", stageIndex);
    }

    // Pools, filled in advance so that play only re-activates objects. Templates are active, so while the
    // copies taken here stay on each take makes a new one.
    std::vector<engine::GameObject*> taken;
    // An unset template is passed over, so a level may leave a slot empty. The copies are
    // collected in taken and switched off together after the last take.
    auto take = [&taken](const engine::PrefabRef& prefab, engine::Transform& pool, int count,
                         const engine::Quaternion& rotation) {
        if (!prefab) return;
        for (int i = 0; i < count; ++i)
            taken.push_back(&ObjectPoolManager::InstObjInPool(*prefab, pool, Origin, rotation));
    };
    engine::Transform& collectables = ObjectPoolManager::GetObjectPool("CollectableItemPool").transform;
    _collectableItemPool = &collectables;
    // With three kinds on offer, all with templates, this makes 300 copies, and the money below
    // adds 100 to the same pool. Kinds the stage doesn't offer are not filled in advance.
    for (ItemType kind : targetItemTypes)
        if (const auto* prefab = At(fieldItemPrefabs, ItemTypeExtension::GetFieldItemIndex(kind)))
            take(*prefab, collectables, 100, NoRotation);
    take(moneyPackagePrefab, collectables, 100, NoRotation);

    engine::Transform& customers = ObjectPoolManager::GetObjectPool("CustomerPool").transform;
    _customerPool = &customers;
    for (const auto& prefab : customerPrefabs) take(prefab, customers, 20, NoRotation);
    for (const auto& prefab : vipCustomerPrefabs) take(prefab, customers, 20, NoRotation);

    engine::Transform& effects = ObjectPoolManager::GetObjectPool("EffectrPool").transform;
    _effectrPool = &effects;
    take(activatedParticle, effects, 5, EffectRotation());
    take(gradeUpParticle, effects, 5, EffectRotation());
    take(customerParticle, effects, 10, EffectRotation());
    take(activatedAreaParticle, effects, 5, EffectRotation());
    take(addMoneyEffect, effects, 5, NoRotation);
    for (engine::GameObject* copy : taken) copy->SetActive(false);

    // Template numbers count from 1, and those outside the template list are dropped: with 4
    // templates, a list of 1, 5, 0, 4 becomes 1, 4. InstantiateCustomer can therefore subtract 1
    // without leaving the range.
    _customerNumList.clear();
    if (const StageCustomerList* list = At(_stageCustomerList, stageIndex)) {
        for (int e : list->List)
            if (e > 0 && e <= static_cast<int>(customerPrefabs.size())) _customerNumList.push_back(e);
    } else {
        engine::Log::Warning("The level has no customer list for stage index {}", stageIndex);
    }

    // The index is the slot in the scene list, so an empty slot keeps its number and the objects
    // after it don't shift. Reordering the lists in the scene would attach saved progress to other
    // objects.
    for (std::size_t i = 0; i < assistants.size(); ++i)
        if (assistants[i]) assistants[i]->AssistantIndex = static_cast<int>(i);
    for (std::size_t i = 0; i < onceOnlyObjects.size(); ++i)
        if (onceOnlyObjects[i]) onceOnlyObjects[i]->index = static_cast<int>(i);

    // Beds are numbered apart from their areas, counting just the areas that have one. If area 0
    // has no bed and areas 1 and 2 do, their beds get the indices 0 and 1, the same as their
    // places in bedList.
    bedList.clear();
    int bedCounter = 0;
    for (std::size_t d = 0; d < openConditions.size(); ++d) {
        OpenConditionController* area = openConditions[d].Get();
        if (!area) continue;
        area->OpenConditionIndex = static_cast<int>(d);
        game::Bed* bed = area->Bed.Get();
        if (!bed) continue;
        bedList.emplace_back(bed);
        bed->IsRecording = isRecordingBed;
        bed->Index = bedCounter;
        if (targetItemTypes.empty())
            engine::Log::Warning("Stage index {} offers no field item kind, so bed {} wants nothing", stageIndex,
                                 bedCounter);
        else
            bed->TargetItemType = engine::Random::Pick(targetItemTypes);
        bed->VipRate = vipRate;
        if (const int* pattern = At(yogosiPatterns1, stageIndex)) bed->SetYogosiPattern1(*pattern);
        ++bedCounter;
        if (const int* pattern = At(yogosiPatterns2, stageIndex)) bed->SetYogosiPattern2(*pattern);
    }

    // Must follow the loop above, because OpenVip walks bedList.
    if (_permanentStore->customerMove.vipEnable) OpenVip();

    // A stage without an entry in a material list leaves those renderers with the material set in
    // the scene.
    if (const auto* material = At(fildMaterials, stageIndex))
        for (auto& r : filds)
            if (r) r->SetMaterial(*material);
    if (const auto* material = At(casherMaterials, stageIndex))
        for (auto& r : cashers)
            if (r) r->SetMaterial(*material);
    if (const auto* material = At(groundMaterials, stageIndex))
        if (Ground) Ground->SetMaterial(*material);

    // The timer finds the action by its name, so both strings must stay the same. The record is
    // saved again at one-second intervals, which keeps changes made during play without each part
    // having to save.
    RegisterMethod("SavePermanentStore", [this] { _permanentStore->Save(); });
    InvokeRepeating("SavePermanentStore", 1.0f, 1.0f);
}

// --- Start of play

void Game::Start() {
    // Only the primary pointer steers: a second finger must not take over the joystick.
    engine::Input::SetMultiTouchEnabled(false);
    // The goal comes first: the display counts are worked out from it, and the start card is given
    // it to show.
    InitializeSalesGoal();
    UpdateDisplayCounts();
    SwitchCameraTo(mainCamera.Get());
    // Input stays off until the start card reports back through its callback. Without a card
    // nothing would call back, so input is turned on at once.
    SetPlayerInput(false);
    if (gameStartPanel)
        gameStartPanel->Open(_permanentStore->stageIndex, _salesGoal, [this] { SetPlayerInput(true); });
    else
        SetPlayerInput(true);
}

// The flag is set before ClearStage so the clear runs once; a second run would start from the
// index already advanced and skip a stage. An empty goal counts as met, so such a stage clears on
// its first update.
void Game::Update() {
    if (_stageIsCleared || !AchievedSalesGoal()) return;
    _stageIsCleared = true;
    SetPlayerInput(false);
    ClearStage();
}

// A pause may end in the app being closed, so the record is written on the way out and not on
// return. The pointer is still null if the pause comes before Awake.
void Game::OnApplicationPause(bool paused) {
    if (paused && _permanentStore) _permanentStore->Save();
}

// A stage index with no entry gives an empty goal, which AchievedSalesGoal takes as met.
void Game::InitializeSalesGoal() {
    const auto& goals = MasterData::SalesGoalOfStage();
    const int stageIndex = _permanentStore->stageIndex;
    _salesGoal = stageIndex >= 0 && stageIndex < static_cast<int>(goals.size())
                     ? goals[static_cast<std::size_t>(stageIndex)]
                     : MasterData::Goal{};
}

// For a goal of 10 with 4 sold the remainder is 6; with 12 sold it is held at 0. Pairs already met
// stay in the list, so it has as many entries as the goal, in the same order. An item index past
// the sold list counts as none sold.
std::vector<std::pair<ItemType, int>> Game::AggregateRemainingRequiredItemCounts() const {
    std::vector<std::pair<ItemType, int>> remains;
    const std::vector<int>& sold = _permanentStore->player.soldItems;
    for (const auto& [itemIndex, count] : _salesGoal) {
        const int* done = At(sold, itemIndex);
        remains.emplace_back(ItemTypeIndex(itemIndex), std::max(0, count - (done ? *done : 0)));
    }
    return remains;
}

// One pair short of its count is enough to fail. Overselling one kind doesn't make up for another.
bool Game::AchievedSalesGoal() const {
    const std::vector<int>& sold = _permanentStore->player.soldItems;
    for (const auto& [itemIndex, count] : _salesGoal) {
        const int* done = At(sold, itemIndex);
        if ((done ? *done : 0) < count) return false;
    }
    return true;
}

// With 3 of 8 sold the result is 37.5; with 10 of 8 it is 125, cut to 100.
std::vector<std::pair<int, float>> Game::GetGoalProgress() const {
    std::vector<std::pair<int, float>> progress;
    const std::vector<int>& sold = _permanentStore->player.soldItems;
    for (const auto& [itemIndex, count] : _salesGoal) {
        // Skipping zero counts avoids a division by zero, but the result can then be shorter than
        // the goal, so match entries by item index and not by position.
        if (count == 0) continue;
        const int* done = At(sold, itemIndex);
        const int n = done ? *done : 0;
        const float percent = n == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(count) * 100.0f;
        progress.emplace_back(itemIndex, std::min(percent, 100.0f));
    }
    return progress;
}

// Show is given the number of goal pairs, the same number of entries the update right after it
// passes to the balloon.
void Game::InitializeSalesGoalBalloon() {
    if (salesGoalBalloon) salesGoalBalloon->Show(static_cast<int>(_salesGoal.size()));
    UpdateDisplayCounts();
}

// Sets the flag itself as well, because the method is public: a direct call must also keep Update
// from clearing the stage again.
void Game::ClearStage() {
    _stageIsCleared = true;
    const int cleared = _permanentStore->stageIndex;
    switch (cleared) {
        case 0:
            PlayEventTracker::Stage01Clear();
            break;
        case 1:
            PlayEventTracker::Stage02Clear();
            break;
        case 2:
            PlayEventTracker::Stage03Clear();
            break;
        case 3:
            PlayEventTracker::Stage04Clear();
            break;
        case 4:
            PlayEventTracker::Stage05Clear();
            break;
        default:
            break;
    }
    // With 5 stages the last index is 4; clearing it gives 5, which is past the end and wraps to
    // 0.
    int next = cleared + 1;
    if (next > MasterData::TotalStageCount() - 1) {
        // After the last stage play starts over at the first, without its tutorial.
        next = 0;
        // The flag list is optional and may also be empty. Both cases are filled in first, so slot
        // 0 exists when it is written.
        auto& flags = _permanentStore->stageTutorialClearFlags;
        if (!flags) flags.emplace();
        if (flags->empty()) flags->resize(1, false);
        (*flags)[0] = true;
    }
    // From here the record names the next stage, while _salesGoal and _nowStageNum still describe
    // the cleared one. That is why the cleared index is kept in a local and passed to the delayed
    // panel call.
    _permanentStore->stageIndex = next;
    // Saved now, so a game closed on the clear panel opens on the next stage.
    _permanentStore->stageIsInitialized = false;
    _permanentStore->Save();

    if (clearStageEffect) clearStageEffect->SetActive(true);
    Sound::PlaySE(SE::ClearGame);
    StartCoroutine(Helper::DelayCoroutine(CLEAR_PANEL_DELAY, [this, cleared] { OpenClearPanel(cleared); }));
}

void Game::OpenClearPanel(int clearedStageIndex) {
    Sound::StopBGM();
    Sound::PlaySE(SE::Goal);
    // A stage whose goal was met before its start card was closed (no goal at all) must not show the card
    // under the clear panel; closing it lets the player move, which the next line takes back.
    if (gameStartPanel && gameStartPanel->IsOpen()) gameStartPanel->Close();
    SetPlayerInput(false);
    // The next button shows where the shop goes next on the map, whose own next button starts that stage.
    engine::Ref<WorldMapPanel> map = worldMapPanel;
    engine::Ref<GameClearPanel> clearPanel = gameClearPanel;
    // Captures references and looks them up when the button is pressed, so a panel gone by then
    // reads as null. With or without the map it ends in a reload, which picks up the stage index
    // ClearStage has saved.
    auto next = [map, clearPanel, clearedStageIndex] {
        WorldMapPanel* panel = map.Get();
        if (!panel) {
            Helper::Reload();
            return;
        }
        if (GameClearPanel* clear = clearPanel.Get()) clear->gameObject.SetActive(false);
        panel->Open(clearedStageIndex, [] { Helper::Reload(); });
    };
    // Without a clear panel there is no button to press, so the step behind it runs straight away
    // and play can't get stuck here.
    if (gameClearPanel)
        gameClearPanel->Open(clearedStageIndex, _salesGoal, next);
    else
        next();
}

// --- Services

void Game::OpenVip() {
    // Switches on the beds in bedList but doesn't write the saved customerMove.vipEnable flag,
    // which Awake reads to repeat this after a reload.
    for (auto& bed : bedList)
        if (bed) bed->enabledVip = true;
}

// Both scene cameras drop to 0 before the chosen one is raised to 100, so the order of earlier
// switches doesn't matter. Passing null leaves both at 0.
void Game::SwitchCameraTo(engine::VirtualCamera* camera) {
    if (mainCamera) mainCamera->priority = 0;
    if (facilityFocusCamera) facilityFocusCamera->priority = 0;
    if (camera) camera->priority = 100;
}

// A plain switch that doesn't count who turned input off: the last call wins. OpenClearPanel
// relies on this when it turns input off after closing the start card.
void Game::SetPlayerInput(bool enabled) {
    if (playerMove) playerMove->SetEnabled(enabled);
}

// The target is held as a reference because a retry may run seconds later; if the facility is gone
// by then, the request is dropped together with its onFocus.
void Game::TemporarilyFocusTo(engine::Transform& facilityTransform, float duration, std::function<void()> onFocus) {
    engine::Ref<engine::Transform> target(&facilityTransform);
    // _focusDuration doubles as the busy mark, so a focus needs a non-zero duration. If a 3 s
    // focus is running and a request comes 1 s into it, the retry is due 4 s later, about 2 s
    // after the camera is free. A retry that meets another focus waits again by the same rule.
    if (_focusDuration != 0.0f) {
        StartCoroutine(Helper::DelayCoroutine(_focusDuration + 1.0f, [this, target, duration, onFocus] {
            if (engine::Transform* t = target.Get()) TemporarilyFocusTo(*t, duration, onFocus);
        }));
        return;
    }
    _focusDuration = duration;
    // The target is set before the camera is raised, so the switch goes to the new facility and
    // not to the one shown last. Zero damping makes the camera keep to it without trailing.
    if (facilityFocusCamera) {
        facilityFocusCamera->SetFollow(&facilityTransform);
        facilityFocusCamera->damping = engine::Vector3{0.0f};
    }
    SwitchCameraTo(facilityFocusCamera.Get());
    SetPlayerInput(false);
    // Runs 1.5 s after the focus begins whatever the duration, so a duration above 1.5 s is needed
    // for the facility to be in view when it fires.
    if (onFocus) StartCoroutine(Helper::DelayCoroutine(1.5f, onFocus));
    // Undoes the three changes made above; setting _focusDuration back to 0 is what lets a waiting
    // request through.
    StartCoroutine(Helper::DelayCoroutine(duration, [this] {
        SwitchCameraTo(mainCamera.Get());
        SetPlayerInput(true);
        _focusDuration = 0.0f;
    }));
}

// Update doesn't refresh these displays, so code that changes the sold items or the stock has to
// call this afterwards. The stock is optional in the record, and its panel is left as it is while
// there is none.
void Game::UpdateDisplayCounts() {
    if (salesGoalBalloon) salesGoalBalloon->UpdateRequiredCounts(AggregateRemainingRequiredItemCounts());
    if (stockPanel && _permanentStore->player.stock) stockPanel->UpdateDisplayTexts(*_permanentStore->player.stock);
}

// Effects are decoration, so an unset template or a call before the pool exists logs a warning and
// gives null instead of throwing. Callers must check the result.
engine::GameObject* Game::TakeEffect(const engine::PrefabRef& prefab, const engine::Vector3& position,
                                     const engine::Quaternion& rotation) {
    if (!prefab || !_effectrPool) {
        engine::Log::Warning("Game: an effect was asked for but the level gives no template for it");
        return nullptr;
    }
    return &ObjectPoolManager::InstObjInPool(*prefab, *_effectrPool, position, rotation);
}

void Game::PlayParticleAt(const engine::PrefabRef& prefab, const engine::Vector3& position) {
    if (engine::GameObject* effect = TakeEffect(prefab, position, EffectRotation()))
        if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
}

void Game::PlayActivatedEffectAt(const engine::Vector3& position) {
    Sound::PlaySE(SE::Build);
    PlayParticleAt(activatedParticle, position);
}

void Game::PlayGradeUpEffectAt(const engine::Vector3& position) {
    Sound::PlaySE(SE::GradeUp);
    PlayParticleAt(gradeUpParticle, position);
}

void Game::PlayCustomerEffectAt(const engine::Vector3& position) {
    Sound::PlaySE(SE::GradeUp);
    PlayParticleAt(customerParticle, position);
}

// The sound is played once for the whole area, not once per position.
void Game::PlayAreaActivatedEffectsAt(const std::vector<engine::Vector3>& effectPositions) {
    Sound::PlaySE(SE::Build);
    for (const auto& position : effectPositions) PlayParticleAt(activatedAreaParticle, position);
}

// The text starts 2 units above the given position. For 25 money it reads +25 after the sprite
// tag.
void Game::PlayAddMoneyEffectAt(const engine::Vector3& position, int money) {
    if (engine::GameObject* effect = TakeEffect(addMoneyEffect, position, NoRotation))
        if (auto* text = effect->GetComponent<AddMoneyEffect>())
            text->SetInit(position + engine::Vector3{0.0f, 2.0f, 0.0f}, fmt::format("<sprite=0>+{}", money));
}

// Gives a usable collectable or throws, so callers need no null check. A wrong kind or an absent
// template is an out-of-range argument; a call before Awake or a template lacking the component is
// a logic error.
Collectable& Game::InstantiateCollectable(ItemType itemType, engine::Transform* parent, bool withCollider) {
    const engine::PrefabRef* prefab = nullptr;
    if (itemType == ItemType::Money)
        prefab = &moneyPackagePrefab;
    else if (ItemTypeExtension::IsFieldItem(itemType))
        prefab = At(fieldItemPrefabs, ItemTypeExtension::GetFieldItemIndex(itemType));
    else
        engine::ThrowArgumentOutOfRange("itemType",
                                        "not money nor a field item: " + std::to_string(static_cast<int>(itemType)));
    // The first test covers a template list too short for the kind, the second a slot that exists
    // but was left unset.
    if (!prefab || !*prefab)
        engine::ThrowArgumentOutOfRange(
            "itemType", "the level has no template for kind " + std::to_string(static_cast<int>(itemType)));
    if (!_collectableItemPool) throw std::logic_error("Game::InstantiateCollectable before the stage set-up");
    engine::GameObject& copy = ObjectPoolManager::InstObjInPool(**prefab, *_collectableItemPool, Origin, NoRotation);
    auto* collectable = copy.GetComponent<Collectable>();
    if (!collectable) throw std::logic_error("the template " + (*prefab)->name + " has no Collectable");
    if (parent) copy.transform.SetParent(parent);
    if (!withCollider) collectable->DisableCollider();
    return *collectable;
}

Collectable& Game::InstantiateMoneyPackage(engine::Transform* parent, bool withCollider) {
    return InstantiateCollectable(ItemType::Money, parent, withCollider);
}

// Null means the stage lists no valid customer number or the drawn template is unset, so callers
// must check. A number listed more than once takes that many places in the draw. Number 3 stands
// for template index 2.
Customer* Game::InstantiateCustomer(engine::Transform* parent, bool withCollider) {
    if (_customerNumList.empty()) return nullptr;
    const int number = engine::Random::Pick(_customerNumList);
    const engine::PrefabRef* prefab = At(customerPrefabs, number - 1);
    return prefab ? TakeCustomer(*prefab, parent, withCollider) : nullptr;
}

// VIPs are drawn from the whole VIP template list; the stage's customer numbers play no part.
Customer* Game::InstantiateVipCustomer(engine::Transform* parent, bool withCollider) {
    if (vipCustomerPrefabs.empty()) return nullptr;
    return TakeCustomer(engine::Random::Pick(vipCustomerPrefabs), parent, withCollider);
}

// An unset template or absent pool gives null, as there is nothing to hand out, while a template
// without a Customer throws because the level is set up wrongly.
Customer* Game::TakeCustomer(const engine::PrefabRef& prefab, engine::Transform* parent, bool withCollider) {
    if (!prefab || !_customerPool) return nullptr;
    engine::GameObject& copy = ObjectPoolManager::InstObjInPool(*prefab, *_customerPool, Origin, NoRotation);
    auto* customer = copy.GetComponent<Customer>();
    if (!customer) throw std::logic_error("the template " + prefab->name + " has no Customer");
    if (parent) copy.transform.SetParent(parent);
    // A pooled copy comes back as it left: one made angry on its way out still has its collider off.
    if (withCollider) {
        if (auto* collider = copy.GetComponent<engine::Collider>()) collider->SetEnabled(true);
    } else {
        customer->DisableCollider();
    }
    return customer;
}

// Pair this with CloseConfigPanel, which gives the player's input back.
void Game::OpenConfigPanel() {
    if (configPanel) configPanel->gameObject.SetActive(true);
    SetPlayerInput(false);
}

void Game::CloseConfigPanel() {
    if (configPanel) configPanel->gameObject.SetActive(false);
    SetPlayerInput(true);
}

}  // namespace game
