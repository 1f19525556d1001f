// What the carriable items and the item servers look like and how they are touched: meshes, triggers, gauge.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/ItemType.h"
#include "game/player/Collectable.h"

namespace game::CollectableLooks {

// The body colour of a field item kind, the same as its icon's; money is green.
engine::Vector4 ItemColour(ItemType kind);

// A money package: a green bundle of notes with a paper band; trigger, tag and Collectable.
void BuildMoneyPackage(engine::GameObject& root);
// A folded linen stack of that kind, with a folded towel on top that only the top of a column shows.
void BuildFieldItem(engine::GameObject& root, ItemType kind);
// An item server: a shelf holding a pile of that linen, a cool-time gauge above it, a trigger in front.
Collectable& BuildItemServer(engine::GameObject& root, ItemType kind);

}  // namespace game::CollectableLooks
