// The collectable's gauge, its collider switch and the flight of a taken money package.
#include "game/player/Collectable.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/player/Player.h"

namespace game {

void FaceRandomHorizontalDirection(engine::Transform& transform) {
    const float x = engine::Random::InsideUnitCircle().x;
    const float z = engine::Random::InsideUnitCircle().y;
    const engine::Vector3 direction{x, 0.0f, z};
    // Both draws can land at the disc's centre; normalising that would give the object a NaN rotation.
    if (glm::length(direction) < 1e-6f) return;
    transform.SetRotation(engine::math::LookRotation(glm::normalize(direction)));
}

engine::Collider* Collectable::TriggerCollider() const {
    // Walked by hand rather than with GetComponents: every pooled put asks, and that would allocate a list.
    engine::Collider* first = nullptr;
    for (const auto& component : gameObject.Components()) {
        auto* c = dynamic_cast<engine::Collider*>(component.get());
        if (!c || !c->IsAlive()) continue;
        if (c->isTrigger) return c;
        if (!first) first = c;
    }
    return first;
}

Player* Collectable::FindPlayer() {
    if (!_player)
        if (engine::GameObject* go = GetScene().FindWithTag("Player")) _player = go->GetComponent<Player>();
    return _player.Get();
}

void Collectable::Start() {
    FindPlayer();
    _collider = TriggerCollider();
    if (coolTimeGuage) {
        if (coolTimeObj) coolTimeObj->SetActive(false);
        coolTimeGuage->SetFillAmount(0.0f);
    }
}

void Collectable::EnableCollider() {
    if (engine::Collider* c = TriggerCollider()) c->SetEnabled(true);
}

void Collectable::DisableCollider() {
    if (engine::Collider* c = TriggerCollider()) c->SetEnabled(false);
}

bool Collectable::ColliderEnabled() const {
    const engine::Collider* c = TriggerCollider();
    return c && c->IsEnabled();
}

void Collectable::Mow() {
    if (!_collider) _collider = TriggerCollider();  // taken before its first frame
    if (_collider) _collider->SetEnabled(false);
    if (itemType != game::ItemType::Money) return;
    FaceRandomHorizontalDirection(transform);
    Player* player = FindPlayer();
    if (!player) {
        // Nobody to fly to: the package still leaves the floor.
        gameObject.SetActive(false);
        return;
    }
    engine::Ref<engine::GameObject> self(&gameObject);
    player->GatherAroundBackpack(gameObject, [self] {
        if (engine::GameObject* go = self.Get()) go->SetActive(false);
    });
}

bool Collectable::SetCoolTime(float cooltime) {
    if (!coolTimeObj) return true;
    coolTimeObj->SetActive(true);
    _cooltime += engine::Time::deltaTime();
    if (coolTimeGuage) coolTimeGuage->SetFillAmount(cooltime > 0.0f ? _cooltime / cooltime : 1.0f);
    return cooltime <= _cooltime;
}

void Collectable::ResetCoolTime() {
    if (!coolTimeObj) return;
    coolTimeObj->SetActive(false);
    _cooltime = 0.0f;
}

void Collectable::changeMaterial(engine::MaterialRef material) {
    if (materialChangeModel) materialChangeModel->SetMaterial(std::move(material));
}

}  // namespace game
