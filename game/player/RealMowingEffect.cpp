// The harvest flight: a throwaway copy that ends at the backpack.
#include "game/player/RealMowingEffect.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/player/Collectable.h"
#include "game/player/Player.h"

namespace game {

void RealMowingEffect::Start() {
    if (engine::GameObject* go = GetScene().FindWithTag("Player")) _player = go->GetComponent<Player>();
}

// Without a template or a player this warns and creates nothing; both checks come before
// Instantiate, so no copy is left without a flight to end it.
void RealMowingEffect::Play(const engine::Vector3& emitPosition) {
    if (!earPrefab) {
        engine::Log::Warning("{}: RealMowingEffect has no template to send", gameObject.Name());
        return;
    }
    // Retries the tag lookup when Play comes before Start or no player was found then.
    if (!_player) Start();
    Player* player = _player.Get();
    if (!player) {
        engine::Log::Warning("{}: RealMowingEffect found no player to send its copy to", gameObject.Name());
        return;
    }
    engine::Scene& scene = GetScene();
    engine::GameObject& copy = scene.Instantiate(*earPrefab);
    copy.transform.SetPosition(emitPosition);
    FaceRandomHorizontalDirection(copy.transform);
    // The callback runs after the flight, so it keeps a Ref and checks it in case the copy is
    // already gone.
    engine::Ref<engine::GameObject> ref(&copy);
    player->GatherAroundBackpack(copy, [ref] {
        if (engine::GameObject* go = ref.Get()) go->GetScene().Destroy(*go);
    });
}

}  // namespace game
