/*
 * Turns an item's index into a slot of the carried stack and brings the item there. SlotPosition
 * fills a column from level 0 upward before it starts the next one, Place snaps or tweens an item
 * to that slot, and ShowsContents uses the same column arithmetic. stackHeight must not be zero,
 * since it is the divisor throughout.
 */
#include "game/player/StackLayout.h"

#include <utility>

#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "game/player/Player.h"

namespace game::stack {

namespace {
const engine::Quaternion Identity{1.0f, 0.0f, 0.0f, 0.0f};
const engine::Vector3 One{1.0f};
}  // namespace

// With a stackHeight of 5, index 12 gives column 2 and level 2: two level heights up and two
// column depths along negative z.
engine::Vector3 SlotPosition(int index, int stackHeight) {
    const int column = index / stackHeight;
    const int level = index - column * stackHeight;
    return {0.0f, Player::STACK_LEVEL_HEIGHT * static_cast<float>(level),
            -Player::STACK_COLUMN_DEPTH * static_cast<float>(column)};
}

void Place(engine::Transform& item, int index, int stackHeight, bool skipMotion, float seconds,
           std::function<void()> onComplete) {
    const engine::Vector3 slot = SlotPosition(index, stackHeight);
    // Dropped before either branch, so an earlier move cannot pull the item away from its new
    // slot.
    engine::Tweens::Kill(&item);
    if (skipMotion) {
        item.SetLocalPosition(slot);
        item.SetLocalRotation(Identity);
        item.SetLocalScale(One);
        if (onComplete) onComplete();
        return;
    }
    engine::Tween move = engine::Tweens::LocalMove(item, slot, seconds).SetEase(engine::Ease::Linear);
    // Only the position tween carries the completion; the rotation and scale run for the same
    // number of seconds.
    if (onComplete) move.OnComplete(std::move(onComplete));
    engine::Tweens::LocalRotateQuaternion(item, Identity, seconds).SetEase(engine::Ease::Linear);
    engine::Tweens::Scale(item, One, seconds).SetEase(engine::Ease::Linear);
}

bool ShowsContents(int index, int count, int stackHeight) {
    // With 7 items in columns of 5, indexes 4 and 6 show their contents.
    return index % stackHeight == stackHeight - 1 || index == count - 1;
}

}  // namespace game::stack
