/*
 * Turns a position in the factory's source list into an item kind and passes sources of that kind
 * to the factory controller. The kind is looked up afresh on each query, so no copy of it can go
 * stale here. The stage controller found in OnEnable is needed only when a source has to be made
 * on the spot.
 */
#include "game/contribution/FactorySourceReceiver.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/player/Collectable.h"
#include "game/stage/Game.h"

namespace game {

game::ItemType FactorySourceReceiver::ItemType() const {
    if (!factoryController || !factoryController->Factory() || receiverIndex < 0) return game::ItemType::None;
    const std::vector<game::ItemType> kinds = factoryController->Factory()->SourceItemTypes();
    // With two kinds, index 1 gives the second and index 2 gives None.
    return static_cast<std::size_t>(receiverIndex) < kinds.size() ? kinds[static_cast<std::size_t>(receiverIndex)]
                                                                  : game::ItemType::None;
}

bool FactorySourceReceiver::CanReceiveSource() const {
    return factoryController && factoryController->CanAddSource(ItemType(), 1);
}

void FactorySourceReceiver::ReceiveSource(Collectable* source) {
    if (!factoryController) return;
    if (!source) {
        // The kind is tested before the stage controller, so a receiver without a kind throws even
        // where no stage controller was found.
        const game::ItemType kind = ItemType();
        if (kind == game::ItemType::None)
            engine::ThrowArgumentOutOfRange("itemType", "this receiver has no source kind");
        if (!_gameScript) {
            engine::Log::Warning("{}: no stage controller to make a source from", gameObject.Name());
            return;
        }
        source = &_gameScript->InstantiateCollectable(kind, &transform, false);
    }
    // A refusal is not reported back; a caller that needs to know asks CanReceiveSource first.
    factoryController->AddSource(*source);
}

void FactorySourceReceiver::OnEnable() {
    engine::GameObject* controller = GetScene().FindWithTag("GameController");
    _gameScript = controller ? controller->GetComponent<Game>() : nullptr;
}

void FactorySourceReceiver::Start() {
    // Decided once at start; a later change of the factory's kinds does not update the shadow.
    if (floorShadow) floorShadow->SetEnabled(ItemType() != game::ItemType::None);
}

void FactorySourceReceiver::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject.CompareTag("Player") && factoryController) factoryController->OnPlayerEnterReceiveSourceArea();
}

void FactorySourceReceiver::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject.CompareTag("Player") && factoryController) factoryController->OnPlayerExitReceiveSourceArea();
}

}  // namespace game
