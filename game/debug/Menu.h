// The development build's debug menu: set the carried money and linen, the player grade, the VIP rate of
// every bed and the game speed, jump to any stage, wipe the saved progress. Open, it holds the game still.
// Its controls are the scene's sliders, drop-down and labels; whatever draws them only moves their values,
// and a slider moved to a different value runs the handler below.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/ItemType.h"

namespace game {

class DebugTimer;
class Game;
class Player;
class PermanentStore;

class Menu : public engine::Component {
    ENGINE_COMPONENT(Menu, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<engine::Text> timeScaleText, playerLevelText, vipRateText;
    engine::Ref<engine::Dropdown> stageDropdown;  // the selected position is a stage index
    engine::Ref<DebugTimer> debugTimer;
    engine::Ref<engine::Slider> item1Slider, item2Slider, item3Slider, item4Slider, item5Slider;  // 0 to 1
    engine::Ref<engine::Slider> vipRateSlider, playerGradeSlider, timeScaleSlider;

    static constexpr float MONEY_SLIDER_FULL = 10000.0f;  // money at the slider's right end

    bool IsOpen() const;
    // Open: the game stands still (time scale 0). Closed: the game runs at the speed chosen here.
    void ToggleActive();
    void OnChangeShowTimerCheckbox(bool on);
    // Clears the stage as played, then starts the one chosen in the drop-down.
    void OnClickReloadStageButton();
    // Wipes the saved progress and the play timer and starts over.
    void Reset();
    // The player's carried field items, all kinds.
    int TotalStock() const;
    float TimeScale() const { return _timeScale; }

    // --- The sliders' handlers, registered on the sliders when the menu is made
    void OnChangeItem1Count(float value);
    void OnChangeItem2Count(float value);
    void OnChangeItem3Count(float value);
    void OnChangeItem4Count(float value);
    void OnChangeItem5Count(float value);
    // Rounded half to even; outside 0 to 100 is std::out_of_range naming "rate".
    void OnChangeVipRate(float value);
    // Rounded half to even; outside 0 to 3 is std::out_of_range naming "grade".
    void OnChangePlayerGrade(float value);
    void OnChangeTimeScale(float value);

    void Awake() override;
    // Each opening: the controls take the stage, the player's grade and the first bed's VIP rate.
    void OnEnable() override;

private:
    void ChangeFieldItemCount(int fieldItemIndex, float value);
    void MoveCountTo(ItemType itemType, int target);

    float _timeScale = 1.0f;
    engine::Ref<Game> _gameScript;
    engine::Ref<Player> _player;
    PermanentStore* _store = nullptr;
};

}  // namespace game
