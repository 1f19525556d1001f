// A flag of something that happens once per stage (a player grade-up area that has been used): once it has,
// the objects it names stay hidden whenever the scene starts again within the stage.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class OnceOnlyObject : public engine::Component {
    ENGINE_COMPONENT(OnceOnlyObject, engine::Component)
public:
    int index = 0;  // position in the stage controller's list; selects the stored state
    std::vector<engine::Ref<engine::GameObject>> OnceOnlyObjects;  // hidden once the event has happened

    // The event has happened. Hides nothing by itself: the next start-up does.
    void Done();
    // Whether the event is still to happen (true before start-up and without a record).
    bool IsActive() const;

    void Start() override;
};

}  // namespace game
