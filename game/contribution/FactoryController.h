// Drives one factory: admits sources with a short cool time, starts processing when a full set is in and
// there is room, and keeps its count balloons and "full" sign up to date.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/contribution/BaseFactory.h"
#include "game/core/ItemType.h"
#include "game/player/ItemCountBalloon.h"

namespace game {

class Collectable;

class FactoryController : public engine::Component {
    ENGINE_COMPONENT(FactoryController, engine::Component)
public:
    // Seconds between two admitted sources, whatever the number of receivers.
    static constexpr float RECEIVE_COOL_TIME = 0.05f;

    // --- Scene configuration
    engine::Ref<BaseFactory> factory;
    engine::Ref<engine::GameObject> distributionIsFullUI;
    std::vector<engine::Ref<ItemCountBalloon>> sourceCountBalloons;  // one per source position

    BaseFactory* Factory() const { return factory.Get(); }

    // Whether `count` more of that kind may come in now; sources still on their way count as held.
    bool CanAddSource(ItemType itemType, int count) const;
    // Takes the source when it may come in; otherwise it stays with the caller.
    void AddSource(Collectable& source);
    bool CanMoveSourceToDistribution() const;
    void MoveSourceToDistribution();

    void OnPlayerEnterReceiveSourceArea();
    void OnPlayerExitReceiveSourceArea();

    int ReceivingCount() const { return _receivingCount; }

    void Start() override;
    void Update() override;

private:
    float _receiveTimeout = 0.0f;     // seconds; a source is admitted only at 0 or below
    int _receivingCount = 0;          // admitted, still on the way in
    float _processingTimeout = 0.0f;  // seconds; processing starts only at 0 or below
};

}  // namespace game
