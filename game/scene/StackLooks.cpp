#include "game/scene/StackLooks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace game {

namespace {
bool UnderPlayer(const engine::Transform* t) {
    for (; t; t = t->Parent())
        if (t->gameObject.CompareTag("Player")) return true;
    return false;
}
}  // namespace

engine::Transform* StackLooks::LookOf(engine::Transform& item) {
    for (engine::Transform* child : item.Children())
        if (child->gameObject.Name() == "Look") return child;
    return nullptr;
}

void StackLooks::Start() {
    if (!player) player = gameObject.GetComponent<Player>();
}

void StackLooks::LateUpdate() {
    Player* p = player.Get();
    const float dt = engine::Time::deltaTime();
    if (!p) return;

    // --- The player's push: the sway swings on a spring against the body's acceleration.
    const engine::Vector3 at = transform.Position();
    engine::Vector3 accel(0.0f);
    if (_hasLast && dt > 0.0f) {
        engine::Vector3 velocity = (at - _lastPosition) / dt;
        velocity.y = 0.0f;
        // A teleport (a ladder's end, a reload) is no push.
        if (glm::length(velocity) > 20.0f) velocity = _lastVelocity;
        accel = (velocity - _lastVelocity) / dt;
        _lastVelocity = velocity;
    }
    _lastPosition = at;
    _hasLast = true;
    if (dt > 0.0f) {
        // The stack lags behind: it leans against the push, then swings back and settles.
        const engine::Vector3 target = -accel * swayPerLevel / std::max(stiffness, 1e-3f) * 10.0f;
        const float steps = std::ceil(dt / 0.005f);
        const float h = dt / steps;
        for (int i = 0; i < static_cast<int>(steps); ++i) {
            const engine::Vector3 force = (target - _lean) * stiffness - _leanSpeed * damping;
            _leanSpeed += force * h;
            _lean += _leanSpeed * h;
        }
        const float length = glm::length(_lean);
        if (length > maxLean) _lean *= maxLean / length;
    }

    // --- Every carried item: its look leans by its level, and lands with a squash.
    for (Tracked& t : _tracked) t.seen = false;
    const float now = engine::Time::time();
    const int stackHeight = p->StackHeight();
    const auto& backpack = p->Backpack();
    for (std::size_t i = 0; i < backpack.size(); ++i) {
        Collectable* item = backpack[i].item.Get();
        if (!item) continue;
        engine::Transform& it = item->transform;
        engine::Transform* look = LookOf(it);
        if (!look) continue;
        auto found =
            std::find_if(_tracked.begin(), _tracked.end(), [&](const Tracked& tr) { return tr.item.Get() == &it; });
        if (found == _tracked.end()) {
            _tracked.push_back({engine::Ref<engine::Transform>(&it), engine::Ref<engine::Transform>(look)});
            found = _tracked.end() - 1;
        }
        found->seen = true;
        const engine::Vector3 slot = Player::SlotPosition(static_cast<int>(i), stackHeight);
        const bool inSlot = glm::length(it.LocalPosition() - slot) < 0.01f;
        if (found->landedAt < 0.0f && inSlot) found->landedAt = now;
        if (!inSlot) found->landedAt = -1.0f;

        const float level = 1.0f + slot.y / Player::STACK_LEVEL_HEIGHT;
        const engine::Vector3 leanLocal =
            it.Parent() ? glm::inverse(it.Parent()->Rotation()) * (_lean * level) : _lean * level;
        look->SetLocalPosition({leanLocal.x, look->LocalPosition().y, leanLocal.z});
        engine::Vector3 scale(1.0f);
        if (found->landedAt >= 0.0f && squashSeconds > 0.0f) {
            const float k = (now - found->landedAt) / squashSeconds;
            if (k < 1.0f) {
                // A quick flatten, then a smaller bounce back up, dying away.
                const float wobble = std::cos(k * 2.5f * std::numbers::pi_v<float>) * (1.0f - k);
                scale = {1.0f + wobble * squashAmount * 0.6f, 1.0f - wobble * squashAmount,
                         1.0f + wobble * squashAmount * 0.6f};
            }
        }
        look->SetLocalScale(scale);
    }
    // Items that left the stack (handed over, dropped) get their look back as built.
    for (Tracked& t : _tracked) {
        if (t.seen) continue;
        if (engine::Transform* look = t.look.Get()) {
            look->SetLocalPosition(engine::Vector3(0.0f));
            look->SetLocalScale(engine::Vector3(1.0f));
        }
    }
    std::erase_if(_tracked, [](const Tracked& t) { return !t.seen; });
}

void FlightArc::LateUpdate() {
    engine::Transform* parent = transform.Parent();
    if (!_known || parent != _parent.Get()) {
        // The flights this draws start when the object is handed into the player's hierarchy from outside.
        if (_known && UnderPlayer(parent) && !UnderPlayer(_parent.Get())) _startedAt = engine::Time::time();
        _parent = engine::Ref<engine::Transform>(parent);
        _known = true;
    }
    if (_startedAt < 0.0f) return;  // most items sit still, and this is all they cost a frame
    const float now = engine::Time::time();
    engine::Transform* look = StackLooks::LookOf(transform);
    if (!look) return;
    const float k = seconds > 0.0f ? (now - _startedAt) / seconds : 1.0f;
    float lift = 0.0f;
    if (k < 1.0f)
        lift = 4.0f * height * k * (1.0f - k);
    else
        _startedAt = -1.0f;  // landed: the look is back at its own height
    const engine::Vector3 p = look->LocalPosition();
    look->SetLocalPosition({p.x, lift, p.z});
}

}  // namespace game
