/*
 * Makes the templates that the shop's objects and effects are built from. Each function hands
 * MakePrefab a name and a build lambda, and the lambda fills whatever root object it is given with
 * parts and components. The lambdas hold their parameters by value, because they may run after the
 * function that made them has returned. BuildShopScene collects the results in Game while it sets
 * up a stage.
 */
#include "game/scene/ShopPrefabs.h"

#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/customers/Customer.h"
#include "game/effects/SelfInactiveTimer.h"
#include "game/player/AddMoneyEffect.h"
#include "game/player/Collectable.h"
#include "game/scene/CollectableLooks.h"
#include "game/scene/CustomerLooks.h"
#include "game/scene/ShopLooks.h"

namespace game::ShopPrefabs {

engine::PrefabRef MoneyPackage() {
    return engine::MakePrefab("MoneyPackage",
                              [](engine::GameObject& root) { CollectableLooks::BuildMoneyPackage(root); });
}

engine::PrefabRef FieldItem(ItemType kind) {
    // The name carries the kind's value less 100, so a kind of value 103 gives "FieldItem3".
    // BuildShopScene numbers its item servers by the same subtraction, so a change to the enum's
    // base must reach both.
    return engine::MakePrefab("FieldItem" + std::to_string(static_cast<int>(kind) - 100),
                              [kind](engine::GameObject& root) { CollectableLooks::BuildFieldItem(root, kind); });
}

engine::PrefabRef Customer(int number) {
    return engine::MakePrefab("Customer" + std::to_string(number), [number](engine::GameObject& root) {
        CustomerLooks::BuildCustomer(root, number, false);
    });
}

// Shares its look builder with Customer; the final flag and the name prefix are what tell the two
// templates apart for the same number.
engine::PrefabRef VipCustomer(int number) {
    return engine::MakePrefab("VipCustomer" + std::to_string(number),
                              [number](engine::GameObject& root) { CustomerLooks::BuildCustomer(root, number, true); });
}

engine::PrefabRef Particle(const char* name, int burstCount, const engine::Vector4& colour) {
    // The colour arrives by reference, possibly to the default argument's temporary, so the lambda
    // must keep a copy.
    return engine::MakePrefab(name, [burstCount, colour](engine::GameObject& root) {
        auto& particles = root.AddComponent<engine::ParticleSystem>();
        particles.burstCount = burstCount;
        particles.color = colour;
        particles.deactivateWhenDone = true;  // back into the effect pool once played
    });
}

engine::PrefabRef Confetti(const char* name, int burstCount, float speed, float size) {
    return engine::MakePrefab(name, [burstCount, speed, size](engine::GameObject& root) {
        auto& particles = root.AddComponent<engine::ParticleSystem>();
        particles.burstCount = burstCount;
        particles.startSpeed = speed;
        particles.startSize = size;
        particles.lifetime = 1.3f;
        particles.gravity = 5.0f;
        particles.palette = ConfettiColours();
        particles.deactivateWhenDone = true;
    });
}

engine::PrefabRef GlowingConfetti(const char* name, int burstCount, float speed, float size,
                                  const GlowBurst::Settings& glow) {
    engine::PrefabRef confetti = Confetti(name, burstCount, speed, size);
    return engine::MakePrefab(name, [confetti, glow](engine::GameObject& root) {
        // Runs the plain confetti's build step on this root instead of making a second object, so
        // burst and glow share one root. Changes to Confetti therefore show up here too.
        confetti->build(root);
        GlowBurst::Build(root, glow);
    });
}

std::vector<engine::Vector4> ConfettiColours() {
    return {{1.0f, 0.84f, 0.25f, 1.0f},  {0.95f, 0.40f, 0.45f, 1.0f}, {0.40f, 0.75f, 1.0f, 1.0f},
            {0.45f, 0.85f, 0.50f, 1.0f}, {0.80f, 0.55f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, 1.0f}};
}

engine::PrefabRef AddMoneyText() {
    return engine::MakePrefab("AddMoneyEffect", [](engine::GameObject& root) {
        engine::RectTransform& rect = engine::EnsureRect(root);
        rect.sizeDelta = {260.0f, 80.0f};
        auto& canvas = root.AddComponent<engine::Canvas>();
        canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
        // Canvas units come out 1.2 times as large as on the goal balloon, so the 260-unit width
        // spans 312 balloon units.
        canvas.worldUnitsPerCanvasUnit = ShopLooks::BalloonUnits * 1.2f;
        engine::GameObject& label = root.GetScene().CreateGameObject("Money Text", &root.transform);
        // The label fills the root's rect, so sizeDelta above also sets the text's area.
        engine::EnsureRect(label).Stretch();
        auto& text = label.AddComponent<engine::Text>();
        text.fontSize = 64.0f;
        text.color = {1.0f, 0.92f, 0.3f, 1.0f};
        text.raycastTarget = false;
        auto& effect = root.AddComponent<AddMoneyEffect>();
        effect.moneyText = &text;
        // 100 frames of fading at 60 frames per second, and a little more.
        root.AddComponent<SelfInactiveTimer>().destroyTime = 1.8f;
    });
}

}  // namespace game::ShopPrefabs
