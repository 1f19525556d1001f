// The goal counter where the player delivers money toward the stage's goal.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Game;
class Player;
class PermanentStore;
class SalesGoalBalloon;

class Goal : public engine::Component {
    ENGINE_COMPONENT(Goal, engine::Component)
public:
    // Units one stay may take at most; the progress is read once per stay, so a stay can overshoot the goal.
    static constexpr int MAX_TAKES_PER_STAY = 10;

    // Once per physics step while the player stands still in the counter's trigger.
    void OnPlayerStay();
    bool IsWorking() const { return _startedWorking; }
    float ReceiveTimeout() const { return _receiveTimeout; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void UpdateWorkingStatus();

    engine::Ref<Game> _gameScript;
    engine::Ref<Player> _player;
    engine::Ref<SalesGoalBalloon> _salesGoalBalloon;
    float _receiveTimeout = 0.0f;  // s until the next take
    bool _startedWorking = false;
    PermanentStore* _permanentStore = nullptr;
};

}  // namespace game
