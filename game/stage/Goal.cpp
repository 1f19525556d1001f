/*
 * Takes items from the player at the counter and passes each one on as a sale. Start finds the
 * controller and player by tag, and taking begins once the balloon setup has been tried. After
 * that OnPlayerStay does the taking, paced by a timeout that Update counts down. The trigger
 * callbacks only grow and shrink the balloon.
 */
#include "game/stage/Goal.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/ItemType.h"
#include "game/core/ItemTypeExtension.h"
#include "game/player/Player.h"
#include "game/stage/Game.h"
#include "game/stage/SalesGoalBalloon.h"
#include "game/store/PermanentStore.h"

namespace game {

void Goal::Start() {
    if (engine::GameObject* go = GetScene().FindWithTag("GameController")) {
        _gameScript = go->GetComponent<Game>();
        if (Game* game = _gameScript.Get()) _salesGoalBalloon = game->SalesGoalBalloon();
    }
    if (engine::GameObject* go = GetScene().FindWithTag("Player")) _player = go->GetComponent<Player>();
    _permanentStore = &PermanentStore::Instance();
    RegisterMethod("AfterStart", [this] { UpdateWorkingStatus(); });
    // Update makes the same call; whichever comes first does the work, and _startedWorking turns
    // the other into a no-op.
    Invoke("AfterStart", 0.0f);
}

void Goal::Update() {
    _receiveTimeout -= engine::Time::deltaTime();
    UpdateWorkingStatus();
}

void Goal::UpdateWorkingStatus() {
    if (_startedWorking) return;
    // The controller sets its goal up at its own start; the balloon can only follow once that has run.
    if (Game* game = _gameScript.Get()) game->InitializeSalesGoalBalloon();
    _startedWorking = true;
}

void Goal::OnPlayerStay() {
    // Past this line the timeout is zero or below, so the power below gives at most 0.01 s: from a
    // timeout of 0 it is 0.01 s at time 0 and 0.001 s at 0.5 s.
    if (!_startedWorking || _receiveTimeout > 0.0f) return;
    // The longer the game has run, the shorter the pause between takes.
    _receiveTimeout = 0.01f * std::pow(100.0f, _receiveTimeout - engine::Time::time());
    Game* game = _gameScript.Get();
    Player* player = _player.Get();
    if (!game || !player) return;
    const auto progress = game->GetGoalProgress();
    for (ItemType kind : Game::ItemTypes()) {
        const int itemIndex = ItemTypeExtension::GetItemIndex(kind);
        // The cap counts for each item kind separately, and an attempt that finds nothing to pop
        // uses up one of the ten.
        for (int attempt = 0; attempt < MAX_TAKES_PER_STAY; ++attempt) {
            bool reached = false;
            for (const auto& [index, percent] : progress)
                if (index == itemIndex && percent == 100.0f) reached = true;
            if (reached) break;
            if (!player->CanPopItem(kind, 1)) continue;
            player->PopItem(kind);
            player->OnSellItemToGoal(kind);
        }
    }
}

void Goal::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject.CompareTag("Player")) return;
    if (SalesGoalBalloon* balloon = _salesGoalBalloon.Get()) balloon->Expand();
}

void Goal::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject.CompareTag("Player")) return;
    if (SalesGoalBalloon* balloon = _salesGoalBalloon.Get()) balloon->Shrink();
}

}  // namespace game
