// The shop's templates: money package, field items, customers, one-shot effects and the floating money text.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Prefab.h"
#include "game/core/ItemType.h"
#include "game/scene/GlowBurst.h"

namespace game::ShopPrefabs {

engine::PrefabRef MoneyPackage();
engine::PrefabRef FieldItem(ItemType kind);
engine::PrefabRef Customer(int number);     // counted from 1
engine::PrefabRef VipCustomer(int number);  // counted from 1
engine::PrefabRef Particle(const char* name, int burstCount, const engine::Vector4& colour = {1.0f, 1.0f, 1.0f, 1.0f});
// A burst of confetti in the shop's bright colours, flung `speed` m/s out and up.
std::vector<engine::Vector4> ConfettiColours();
engine::PrefabRef Confetti(const char* name, int burstCount, float speed, float size);
// Confetti with a flash of light under it: a ring over the floor and a column of light.
engine::PrefabRef GlowingConfetti(const char* name, int burstCount, float speed, float size,
                                  const GlowBurst::Settings& glow);
engine::PrefabRef AddMoneyText();

}  // namespace game::ShopPrefabs
