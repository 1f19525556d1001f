// The cashier where served customers pay on their way out: a heap of money models that the player collects.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

class Cashier : public engine::Component {
    ENGINE_COMPONENT(Cashier, engine::Component)
public:
    // --- Scene configuration
    std::vector<engine::Ref<engine::GameObject>> moneyModels;  // the heap, in the order the models appear
    engine::Ref<engine::Transform> moneyModelsTransform;       // the heap's parent

    // Recorded when the component starts: each model's world position and local Euler angles (degrees).
    std::vector<engine::Vector3> moneyModelsPositions;
    std::vector<engine::Vector3> moneyModelsLocalEulerAngles;

    static constexpr float FLIGHT_SECONDS = 0.2f;

    // A payment in money units (1 for a customer, 4 for a VIP); the heap snaps back into shape with it.
    void AddMoney(int addMoney);
    // All waiting units (0 when none); the heap flies to the player and the list empties.
    int GetMoney();
    // Units waiting to be collected.
    int WaitingMoney() const;
    const std::vector<int>& Payments() const { return _moneys; }

    void Start() override;

private:
    void LayOutHeap();

    std::vector<int> _moneys;
    engine::Ref<engine::Transform> _player;
    bool _started = false;
};

}  // namespace game
