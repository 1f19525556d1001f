// A ladder entry: the trigger at its foot or its top, with the step points the player is carried over.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

class Climb : public engine::Component {
    ENGINE_COMPONENT(Climb, engine::Component)
public:
    bool isClimb = true;  // true at the foot of the ladder, false at its top
    // From the foot (index 0) to the top (last index); a ladder needs at least two.
    std::vector<engine::Ref<engine::Transform>> steps;

    // The local Euler angles (degrees) of this object's parent, taken when it starts: the facing to hold.
    const engine::Vector3& ParentAngles() const { return _parentAngles; }
    // At least two step points, all still there.
    bool IsUsable() const;
    int LastStepIndex() const { return static_cast<int>(steps.size()) - 1; }

    void Start() override;

private:
    engine::Vector3 _parentAngles{0.0f};
};

}  // namespace game
