#include "game/scene/ShopPrefabs.h"

#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/customers/Customer.h"
#include "game/player/AddMoneyEffect.h"
#include "game/scene/CollectableLooks.h"

namespace game::ShopPrefabs {

engine::PrefabRef MoneyPackage() {
    return engine::MakePrefab("MoneyPackage",
                              [](engine::GameObject& root) { CollectableLooks::BuildMoneyPackage(root); });
}

engine::PrefabRef FieldItem(ItemType kind) {
    return engine::MakePrefab("FieldItem" + std::to_string(static_cast<int>(kind) - 100),
                              [kind](engine::GameObject& root) { CollectableLooks::BuildFieldItem(root, kind); });
}

engine::PrefabRef Customer(int number) {
    return engine::MakePrefab("Customer" + std::to_string(number), [](engine::GameObject& root) {
        root.SetTag("Customer");
        root.AddComponent<game::Customer>();
    });
}

engine::PrefabRef VipCustomer(int number) {
    return engine::MakePrefab("VipCustomer" + std::to_string(number), [](engine::GameObject& root) {
        root.SetTag("Customer");
        root.AddComponent<game::Customer>();
    });
}

engine::PrefabRef Particle(const char* name, int burstCount) {
    return engine::MakePrefab(name, [burstCount](engine::GameObject& root) {
        auto& particles = root.AddComponent<engine::ParticleSystem>();
        particles.burstCount = burstCount;
        particles.deactivateWhenDone = true;  // back into the effect pool once played
    });
}

engine::PrefabRef AddMoneyText() {
    return engine::MakePrefab("AddMoneyEffect", [](engine::GameObject& root) { root.AddComponent<AddMoneyEffect>(); });
}

}  // namespace game::ShopPrefabs
