// What beds and customers look like: a bed clean or dirty in several ways, its wanted-kind balloon, and
// customers of every template with what they show on their way in and out.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"

namespace game::CustomerLooks {

// Dirt models a bed has: the standard one and the stage patterns the level's pattern lists name.
inline constexpr int DirtModelCount = 4;

// Frame, clean mattress and sheets, the dirt models, colliders (solid body, serving margin) and the Bed.
Bed& BuildBed(engine::GameObject& root);
// The balloon of the kind `bed` wants, floating over it under `parent`, and the view on the bed that
// shows it while the bed waits for service.
void BuildWantedKindBalloon(engine::Scene& scene, Bed& bed, engine::Transform& parent);
// A customer of template `number` (from 1): tag, trigger, Customer, the model and its per-kind objects.
Customer& BuildCustomer(engine::GameObject& root, int number, bool vip);

}  // namespace game::CustomerLooks
