/*
 * Turns the debug controls into changes of the running game and of the saved progress. Awake ties
 * each slider to its handler; OnEnable finds the game, the player and the store, then sets the
 * controls from them. The item handlers all end in MoveCountTo, which brings the player's count to
 * a target. ToggleActive opens and closes the menu through the object's active state and changes
 * the time scale with it, while the stage jump and the wipe leave by a reload at normal speed.
 */
#include "game/debug/Menu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Errors.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/Helper.h"
#include "game/core/ItemTypeExtension.h"
#include "game/core/MasterData.h"
#include "game/customers/Bed.h"
#include "game/debug/DebugTimer.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {
// Halves go to the even neighbour, as the sliders' handlers want.
int NearestWhole(float value) {
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

// INTERIM until the player's own grade change lands: the stored grade, its capacity and the stack layout.
template <typename P>
void ApplyGrade(P& player, int grade) {
    // Decided at compile time for the given P. Only inside a template may the discarded branch
    // name a method that P lacks.
    if constexpr (requires { player.UpdatePlayerGrade(grade); }) {
        player.UpdatePlayerGrade(grade);
    } else {
        PlayerState& state = player.State();
        state.grade = grade;
        const auto& stocks = MasterData::PlayerMaxStocksOfGrade();
        // A grade past the end of the table keeps the capacity the player had.
        if (grade < static_cast<int>(stocks.size())) state.maxTotalStock = stocks[static_cast<std::size_t>(grade)];
        player.PlaceBackpackContainer();
        player.RelayoutBackpack();
    }
}
}  // namespace

void Menu::Awake() {
    struct Binding {
        engine::Ref<engine::Slider>& slider;
        void (Menu::*handler)(float);
    };
    const Binding bindings[] = {
        {item1Slider, &Menu::OnChangeItem1Count},        {item2Slider, &Menu::OnChangeItem2Count},
        {item3Slider, &Menu::OnChangeItem3Count},        {item4Slider, &Menu::OnChangeItem4Count},
        {item5Slider, &Menu::OnChangeItem5Count},        {vipRateSlider, &Menu::OnChangeVipRate},
        {playerGradeSlider, &Menu::OnChangePlayerGrade}, {timeScaleSlider, &Menu::OnChangeTimeScale},
    };
    // The sliders keep these callbacks, so each holds a Ref to the menu and tests it before the
    // call. The handler pointer is copied into the lambda because the bindings array ends with
    // this method.
    engine::Ref<Menu> self(this);
    for (const Binding& b : bindings) {
        if (engine::Slider* slider = b.slider.Get())
            slider->onValueChanged.Add([self, handler = b.handler](float v) {
                if (Menu* menu = self.Get()) (menu->*handler)(v);
            });
    }
}

void Menu::OnEnable() {
    // The lookups come before the controls are set: a SetValue that changes a slider runs its
    // handler at once, and the handlers work through _player and _gameScript.
    engine::Scene& scene = GetScene();
    engine::GameObject* controller = scene.FindWithTag("GameController");
    _gameScript = controller ? controller->GetComponent<Game>() : nullptr;
    engine::GameObject* playerObject = scene.FindWithTag("Player");
    _player = playerObject ? playerObject->GetComponent<Player>() : nullptr;
    _store = &PermanentStore::Instance();

    if (engine::Dropdown* stages = stageDropdown.Get()) {
        // Filled here, not where the scene is built: the stage table is read by the stage controller's set-up.
        if (static_cast<int>(stages->options.size()) != MasterData::TotalStageCount()) {
            stages->options.clear();
            // Labels count from 1 and positions from 0: "Stage 3" sits at position 2, which is the
            // value used as stageIndex.
            for (int i = 1; i <= MasterData::TotalStageCount(); ++i)
                stages->options.push_back(fmt::format("Stage {}", i));
            stages->RefreshShownValue();
        }
        stages->SetValue(_store->stageIndex);
    }
    if (playerGradeSlider) playerGradeSlider->SetValue(static_cast<float>(_store->player.grade));
    if (vipRateSlider) {
        Game* game = _gameScript.Get();
        // A stage without beds is not one the menu supports; its rate slider just stays where it was.
        const Bed* first = game && !game->BedList().empty() ? game->BedList().front().Get() : nullptr;
        // The first bed stands for the others, since OnChangeVipRate writes one rate to them all.
        if (first) vipRateSlider->SetValue(first->VipRate);
    }
}

bool Menu::IsOpen() const {
    return gameObject.ActiveSelf();
}

void Menu::ToggleActive() {
    if (IsOpen()) {
        // The chosen speed takes effect only here. OnChangeTimeScale just stores it, so moving the
        // slider does not set the game going behind the open menu.
        engine::Time::SetTimeScale(_timeScale);
        gameObject.SetActive(false);
    } else {
        engine::Time::SetTimeScale(0.0f);
        gameObject.SetActive(true);
    }
}

int Menu::TotalStock() const {
    // Money is not part of this sum. Before the first OnEnable _store is null and the shared
    // instance is used; a store without stock counts as 0.
    const PermanentStore& store = _store ? *_store : PermanentStore::Instance();
    const auto& stock = store.player.stock;
    return stock ? std::accumulate(stock->fieldItems.begin(), stock->fieldItems.end(), 0) : 0;
}

// --- Counts

void Menu::MoveCountTo(ItemType itemType, int target) {
    Player* player = _player.Get();
    if (!player) return;
    // Reads the player's state afresh on each call, so the loops below see what every PopItem and
    // PutItem did. A kind with no slot in the list counts as 0.
    auto count = [&] {
        const PlayerStock& stock = *player->State().stock;
        if (itemType == ItemType::Money) return stock.money;
        const auto index = static_cast<std::size_t>(ItemTypeExtension::GetFieldItemIndex(itemType));
        return index < stock.fieldItems.size() ? stock.fieldItems[index] : 0;
    };
    // One unit at a time, so the backpack's objects follow the count.
    while (count() > target && player->CanPopItem(itemType, 1)) {
        if (Collectable* item = player->PopItem(itemType)) GetScene().Destroy(item->gameObject);
    }
    while (count() < target && player->CanPutItem(itemType, 1)) player->PutItem(itemType, nullptr);
    // Takes up whatever the loops could not move. Going from 2 to 5, if CanPutItem refuses at 4,
    // AddStock gets the last 1; when the target was reached it gets 0, and after a refused pop the
    // difference is negative.
    player->AddStock(itemType, target - count());
    if (Game* game = _gameScript.Get()) game->UpdateDisplayCounts();
}

void Menu::OnChangeItem1Count(float value) {
    // Rounded down to whole money: 0.25 gives 2500.
    MoveCountTo(ItemType::Money, static_cast<int>(std::floor(value * MONEY_SLIDER_FULL)));
}

void Menu::ChangeFieldItemCount(int fieldItemIndex, float value) {
    Player* player = _player.Get();
    if (!player) return;
    const ItemType kind = Game::ItemTypeOfTreatmentItemIndex(fieldItemIndex);
    const auto& items = player->State().stock->fieldItems;
    const int current =
        fieldItemIndex < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(fieldItemIndex)] : 0;
    // What this kind could fill with the others unchanged. A grade lowered with linen on the back leaves the
    // others over the new capacity: the room is then none, never a negative count.
    const int room = std::max(0, player->State().maxTotalStock - TotalStock() + current);
    // With capacity 10 and 7 carried, 3 of them this kind, the room is 10 - 7 + 3 = 6, so a slider
    // at 0.5 asks for 3. With capacity 4, 7 carried and 1 of this kind, the sum is -2 and the room
    // becomes 0.
    MoveCountTo(kind, static_cast<int>(std::floor(static_cast<float>(room) * value)));
}

void Menu::OnChangeItem2Count(float value) {
    ChangeFieldItemCount(0, value);
}
void Menu::OnChangeItem3Count(float value) {
    ChangeFieldItemCount(1, value);
}
void Menu::OnChangeItem4Count(float value) {
    ChangeFieldItemCount(2, value);
}
void Menu::OnChangeItem5Count(float value) {
    ChangeFieldItemCount(3, value);
}

// --- Grade, VIP rate, speed

void Menu::OnChangePlayerGrade(float value) {
    const int grade = NearestWhole(value);
    // Checked before anything is touched, so a refused value leaves the player and the label as
    // they were.
    if (grade < 0 || grade > 3)
        engine::ThrowArgumentOutOfRange("grade", fmt::format("{} is not a player grade (0 to 3)", grade));
    if (Player* player = _player.Get()) ApplyGrade(*player, grade);
    // Grades run from 0 to 3 inside and are shown as 1 to 4.
    if (playerLevelText) playerLevelText->SetText(fmt::format("Player Level: {}", grade + 1));
}

void Menu::OnChangeVipRate(float value) {
    const int rate = NearestWhole(value);
    if (rate < 0 || rate > 100)
        engine::ThrowArgumentOutOfRange("rate", fmt::format("{} is not a percentage (0 to 100)", rate));
    if (Game* game = _gameScript.Get())
        for (const auto& bed : game->BedList())
            if (bed) bed->VipRate = static_cast<float>(rate);
    if (vipRateText) vipRateText->SetText(fmt::format("VIP Rate: {}", rate));
}

void Menu::OnChangeTimeScale(float value) {
    _timeScale = value;
    if (timeScaleText) timeScaleText->SetText(fmt::format("Speed: {:.1f}", value));
}

void Menu::OnChangeShowTimerCheckbox(bool on) {
    if (DebugTimer* timer = debugTimer.Get()) {
        if (on)
            timer->Show();
        else
            timer->Hide();
    }
}

// --- Stage jump and wipe

void Menu::OnClickReloadStageButton() {
    PermanentStore& store = _store ? *_store : PermanentStore::Instance();
    // ClearStage comes first, while the store still holds the stage being played. The new index
    // and the lowered flag must then be saved before the reload. Without a drop-down the index
    // stays as ClearStage left it.
    if (Game* game = _gameScript.Get()) game->ClearStage();
    store.stageIndex = stageDropdown ? stageDropdown->Value() : store.stageIndex;
    store.stageIsInitialized = false;
    store.Save();
    // Opening the menu set the time scale to 0, and this way out does not pass through
    // ToggleActive.
    engine::Time::SetTimeScale(1.0f);
    Helper::Reload();
}

void Menu::Reset() {
    PermanentStore& store = _store ? *_store : PermanentStore::Instance();
    store.Clear();
    // The timer holds its total under its own key and an offset in memory, so it is reset
    // separately from the store.
    if (DebugTimer* timer = debugTimer.Get()) timer->Reset();
    engine::Time::SetTimeScale(1.0f);
    Helper::Reload();
}

}  // namespace game
