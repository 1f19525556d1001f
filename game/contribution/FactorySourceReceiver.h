// A drop point of a factory for one source kind: carriers hand sources in here, and the player standing in
// it brings the factory's count balloons up.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/contribution/FactoryController.h"
#include "game/core/ItemType.h"

namespace game {

class Collectable;
class Game;

class FactorySourceReceiver : public engine::Component {
    ENGINE_COMPONENT(FactorySourceReceiver, engine::Component)
public:
    // --- Scene configuration
    engine::Ref<FactoryController> factoryController;
    int receiverIndex = 0;  // the source position it receives
    engine::Ref<engine::Image> floorShadow;

    // The kind at this receiver's position, or None when the factory has fewer kinds.
    game::ItemType ItemType() const;
    bool CanReceiveSource() const;
    // Hands one source to the controller, which may refuse it. Without a source one is made here (a pooled
    // collectable of the receiver's kind, under the receiver); a receiver with no kind cannot make one and
    // throws std::out_of_range naming "itemType".
    void ReceiveSource(Collectable* source);

    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<Game> _gameScript;
};

}  // namespace game
