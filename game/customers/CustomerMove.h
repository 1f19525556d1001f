// The customer scheduler: every bed's walks, the spacing of walk starts, and the VIP tutorial.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/ItemType.h"
#include "game/customers/MovePositions.h"

namespace game {

class Game;
class Bed;
class Customer;
class CustomerMoveState;
class Player;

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
    static constexpr float STANDSTILL_LOOK = 1.0f;                 // s of game time between looks for a standstill
    static constexpr int STANDSTILL_LOOKS = 3;                     // looks in a row before a bed asks anew
    static constexpr float STANDSTILL_FOCUS_DURATION = 2.5f;       // s the camera shows the bed that asked anew

    // Sends one new customer to `bed`: a VIP when the bed is a VIP bed at this moment.
    void SetCustomerMove(Bed& bed);
    // Chooses a dirty bed among the first ones for the VIP tutorial customer; looks again every second.
    void tutorialAction();

    // The walks of the bed with that index; built on first need. Out-of-range is std::out_of_range "index".
    const MovePositions& MovePositionsOf(int index);
    int QueuedWalks() const { return _waitCount; }
    bool TutorialFocusPending() const { return _tutorialFocus; }
    int TutorialActionCount() const { return _tutorialActionCount; }

    // No customer is on the floor or on the way, no money is in hand or at the cashier, no grade-up waits
    // on the floor, some bed waits for service, and no carrier can serve any waiting bed: nobody holds a
    // kind one wants, the player has no room to fetch one, and every assistant holds something already (an
    // empty one is about to fetch). Nothing in play ends that: only a customer getting up draws a bed's
    // kind anew, and only a customer bumping the player empties its hands.
    bool ShopAtStandstill();
    // One waiting bed, drawn at random, asks for a stage kind that some carrier holds, and the camera shows
    // it for a moment. False when there is no such bed or kind.
    bool AskForACarriedKind();
    // How many times a bed has asked anew in this scene.
    int StandstillsEnded() const { return _standstillsEnded; }

    void Start() override;
    void Update() override;

private:
    // Routes are built on the first of Start and the first request: an area that is already open makes
    // its bed dirty in its own Start, and that can ask for a VIP before this component has started.
    void EnsureMovePositions();
    void BuildMovePositions();
    void CompleteTutorialAfter(Customer& customer, float delay);
    void CompleteTutorial(Customer* customer);
    Game* GameScript();
    Player* PlayerScript();
    CustomerMoveState& State();
    bool CustomerOnTheFloor();
    bool SomeCarrierCanServe(const Bed& bed);
    bool SomeCarrierHolds(ItemType kind);

    engine::Ref<Game> _gameScript;
    engine::Ref<Player> _playerScript;
    std::vector<MovePositions> _movePositions;
    bool _movePositionsBuilt = false;
    bool _checkedTemplates = false;
    double _lastTime = 0.0;  // unscaled clock at the last walk started at once
    int _waitCount = 0;      // walks queued right now
    bool _tutorialFocus = false;
    int _tutorialActionCount = 0;
    double _nextStandstillLook = 0.0;  // game time
    int _standstillLooks = 0;          // in a row
    int _standstillsEnded = 0;
};

}  // namespace game
