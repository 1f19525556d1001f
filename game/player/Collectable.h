// A carriable item object: a money package, a field item, or an item server that hands out new ones.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/ItemType.h"

namespace game {

class Player;

class Collectable : public engine::Component {
    ENGINE_COMPONENT(Collectable, engine::Component)
public:
    // --- Template configuration
    game::ItemType itemType = game::ItemType::None;
    int putCount = 1;                             // units one pick-up gives
    engine::Ref<engine::GameObject> coolTimeObj;  // optional gauge, shown while it fills
    engine::Ref<engine::Image> coolTimeGuage;     // optional: the gauge's fill
    bool isPickUp = true;  // false: an item server, which stays and hands out pooled items instead
    engine::Ref<engine::Renderer> materialChangeModel;  // optional

    game::ItemType ItemType() const { return itemType; }
    int PutCount() const { return putCount; }
    bool IsPickUp() const { return isPickUp; }

    // Looked up on the object at the call, so they work before the component has started.
    void EnableCollider();
    void DisableCollider();
    bool ColliderEnabled() const;

    // Taken by the player: no more pick-ups; a money package also flies into the backpack and goes back
    // to its pool.
    void Mow();
    // One step of waiting at the item (seconds from engine::Time::deltaTime); true once `cooltime` is
    // reached. Without a gauge there is nothing to wait for.
    bool SetCoolTime(float cooltime);
    void ResetCoolTime();
    float CoolTime() const { return _cooltime; }  // seconds accumulated toward the current cool time

    void changeMaterial(engine::MaterialRef material);

    void Start() override;

private:
    engine::Collider* TriggerCollider() const;
    Player* FindPlayer();

    float _cooltime = 0.0f;
    engine::Ref<Player> _player;
    engine::Ref<engine::Collider> _collider;
};

// Turns `transform` to face a random horizontal direction, each axis drawn from its own point in the unit
// disc. Keeps the facing when the draw is too short to have a direction.
void FaceRandomHorizontalDirection(engine::Transform& transform);

}  // namespace game
