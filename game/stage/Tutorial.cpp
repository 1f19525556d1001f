/*
 * Leads the first stage through numbered steps, each waiting for something in the shop and then
 * pointing the camera at the next target. Start decides whether it runs: a finished stage switches
 * it off, the first stage waits for SkipCheck, and later stages only arm the VIP flag. Update then
 * drives UpdateStep until Complete records the stage as done and disables the component.
 */
#include "game/stage/Tutorial.h"

#include "engine/scene/Scene.h"
#include "game/core/Helper.h"
#include "game/customers/Bed.h"
#include "game/stage/Game.h"
#include "game/store/PermanentStore.h"

namespace game {

void Tutorial::Start() {
    if (engine::GameObject* controller = GetScene().FindWithTag("GameController"))
        _gameScript = controller->GetComponent<Game>();
    // Must be set before StageFlag, which reads through it.
    _store = &PermanentStore::Instance();

    if (StageFlag()) {
        SetEnabled(false);
        if (!_store->customerMove.vipEnable) _store->customerMove.isTutorial = true;
        return;
    }
    if (_store->stageIndex == 0) {
        // A save from before this tutorial existed may be well past it: look at the shop once it stands.
        SetEnabled(false);
        StartCoroutine(Helper::DelayCoroutine(SKIP_CHECK_DELAY, [this] { SkipCheck(); }));
        return;
    }
    // Later stages teach nothing here; they only arm the VIP tutorial until VIP customers are on.
    if (!_store->customerMove.vipEnable) _store->customerMove.isTutorial = true;
}

void Tutorial::Update() {
    UpdateStep(true);
}

void Tutorial::SkipCheck() {
    // None or one marker showing starts the steps; two or more mark the tutorial as done at once.
    if (ActiveMarkerCount() < SKIP_MARKER_COUNT)
        SetEnabled(true);
    else
        Complete();
}

void Tutorial::UpdateStep(bool withFocus) {
    // On later stages the component can stay enabled, and this makes its updates do nothing.
    if (!_store || _store->stageIndex != 0) return;
    if (_step <= 0) _step = 1;

    // A start panel that is not set counts as closed. The checks are separate ifs, so one call can
    // pass several steps when their conditions already hold.
    if (_step == 1 && !(gameStartPanel && gameStartPanel->ActiveSelf())) {
        if (Instruction1) Instruction1->SetActive(true);
        _step = 2;
        FocusTo(Instruction1Circle ? &Instruction1Circle->transform : nullptr, withFocus);
    }
    if (_step == 2) {
        const auto& stock = _store->player.stock;
        if (stock && !stock->fieldItems.empty() && stock->fieldItems[0] > 0) {
            if (Instruction1) Instruction1->SetActive(false);
            _step = 3;
            Game* game = _gameScript.Get();
            // Without a bed the camera stays put, but the step has still moved on.
            Bed* bed = game && !game->BedList().empty() ? game->BedList()[0].Get() : nullptr;
            FocusTo(bed ? &bed->transform : nullptr, withFocus);
        }
    }
    if (_step == 3 && firstMoney && firstMoney->ActiveSelf()) {
        _step = 4;
        FocusTo(&firstMoney->transform, withFocus);
    }
    // Step 3 saw the money showing, so its absence now means it is gone from the heap.
    if (_step == 4 && !(firstMoney && firstMoney->ActiveSelf())) {
        _step = 5;
        Game* game = _gameScript.Get();
        Bed* bed = game && game->BedList().size() > 1 ? game->BedList()[1].Get() : nullptr;
        FocusTo(bed ? &bed->transform : nullptr, withFocus);
    }
    if (_step == 5 && ActiveMarkerCount() >= SKIP_MARKER_COUNT) Complete();
}

int Tutorial::ActiveMarkerCount() const {
    int count = 0;
    for (const auto& marker : skipCheckObjList)
        if (marker && marker->ActiveSelf()) ++count;
    return count;
}

bool Tutorial::StageFlag() const {
    const auto& flags = _store->stageTutorialClearFlags;
    const int index = _store->stageIndex;
    // A missing or too short list reads as not cleared.
    return flags && index >= 0 && index < static_cast<int>(flags->size()) && (*flags)[static_cast<std::size_t>(index)];
}

void Tutorial::Complete() {
    auto& flags = _store->stageTutorialClearFlags;
    if (!flags) flags.emplace();
    const int index = _store->stageIndex;
    if (index >= 0) {
        // With one entry and index 3 the list grows to four; the entries between stay false.
        if (index >= static_cast<int>(flags->size())) flags->resize(static_cast<std::size_t>(index) + 1, false);
        (*flags)[static_cast<std::size_t>(index)] = true;
    }
    // Both are written by the stage controller's save every second.
    _store->customerMove.isTutorial = true;
    SetEnabled(false);
}

void Tutorial::FocusTo(engine::Transform* target, bool withFocus) {
    if (!withFocus || !target) return;
    if (Game* game = _gameScript.Get()) game->TemporarilyFocusTo(*target, FOCUS_SECONDS, nullptr);
}

}  // namespace game
