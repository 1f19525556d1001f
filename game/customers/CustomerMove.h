// The customer scheduler: every bed's walks, the spacing of walk starts, and the VIP tutorial.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/customers/MovePositions.h"

namespace game {

class Game;
class Bed;
class Customer;
class CustomerMoveState;

class CustomerMove : public engine::Component {
    ENGINE_COMPONENT(CustomerMove, engine::Component)
public:
    // One bed's walks, at the position of the bed's Index.
    struct MovePositions {
        std::shared_ptr<const BeforeMovePositions> before;
        std::shared_ptr<const AfterMovePositions> after;
        std::shared_ptr<const ReturnMovePositions> ret;
    };

    // --- Scene configuration: only the waypoints' world positions are read, once
    engine::Ref<engine::Transform> startStep, firseStep, secondStep, thirdStep, cashierStep, endStep;
    int vipTutorialStartCount = 3;  // counted customer requests at which the VIP tutorial begins

    // Walk starts closer together than this (real time) are queued.
    static constexpr double WALK_SPACING = 1.0;                    // s
    static constexpr float TUTORIAL_RETRY = 1.0f;                  // s between looks for a tutorial bed
    static constexpr float TUTORIAL_FOCUS_PER_QUEUED_WALK = 5.0f;  // s
    static constexpr float TUTORIAL_FOCUS_DURATION = 2.5f;         // s
    static constexpr int TUTORIAL_BED_LIMIT = 4;                   // the tutorial VIP goes to one of the first beds

    // Sends one new customer to `bed`: a VIP when the bed is a VIP bed at this moment.
    void SetCustomerMove(Bed& bed);
    // Chooses a dirty bed among the first ones for the VIP tutorial customer; looks again every second.
    void tutorialAction();

    // The walks of the bed with that index; built on first need. Out-of-range is std::out_of_range "index".
    const MovePositions& MovePositionsOf(int index);
    int QueuedWalks() const { return _waitCount; }
    bool TutorialFocusPending() const { return _tutorialFocus; }
    int TutorialActionCount() const { return _tutorialActionCount; }

    void Start() override;

private:
    // Routes are built on the first of Start and the first request: an area that is already open makes
    // its bed dirty in its own Start, and that can ask for a VIP before this component has started.
    void EnsureMovePositions();
    void BuildMovePositions();
    void CompleteTutorialAfter(Customer& customer, float delay);
    void CompleteTutorial(Customer* customer);
    Game* GameScript();
    CustomerMoveState& State();

    engine::Ref<Game> _gameScript;
    std::vector<MovePositions> _movePositions;
    bool _movePositionsBuilt = false;
    bool _checkedTemplates = false;
    double _lastTime = 0.0;  // unscaled clock at the last walk started at once
    int _waitCount = 0;      // walks queued right now
    bool _tutorialFocus = false;
    int _tutorialActionCount = 0;
};

}  // namespace game
