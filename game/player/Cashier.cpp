/*
 * Keeps a list of unpaid-out payments and mirrors their sum as a heap, showing one model per unit.
 * Start records where each model stands and hides it; each payment then lays the heap out again
 * from those records. Collecting sums the list, sends the shown models flying to the player,
 * clears the list and returns the sum.
 */
#include "game/player/Cashier.h"

#include <numeric>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"

namespace game {

void Cashier::Start() {
    if (engine::GameObject* player = GetScene().FindWithTag("Player")) _player = &player->transform;
    moneyModelsPositions.clear();
    moneyModelsLocalEulerAngles.clear();
    for (const auto& ref : moneyModels) {
        engine::GameObject* model = ref.Get();
        // An empty reference still gets an entry, so index i means the same model in all three
        // lists.
        moneyModelsPositions.push_back(model ? model->transform.Position() : engine::Vector3{0.0f});
        moneyModelsLocalEulerAngles.push_back(model ? model->transform.LocalEulerAngles() : engine::Vector3{0.0f});
        if (model) model->SetActive(false);
    }
    _started = true;
    // A customer may pay before the cashier's first frame; what it paid is kept and shown now.
    if (!_moneys.empty()) LayOutHeap();
}

int Cashier::WaitingMoney() const {
    return std::accumulate(_moneys.begin(), _moneys.end(), 0);
}

void Cashier::AddMoney(int addMoney) {
    _moneys.push_back(addMoney);
    LayOutHeap();
}

void Cashier::LayOutHeap() {
    if (!_started) return;  // the models' places are recorded at Start
    const int total = WaitingMoney();
    for (std::size_t i = 0; i < moneyModels.size() && i < moneyModelsPositions.size(); ++i) {
        engine::GameObject* model = moneyModels[i].Get();
        if (!model) continue;
        // Payments of 1 and 4 show models 0 to 4; with only three models all three show, yet the
        // total stays 5.
        model->SetActive(static_cast<int>(i) < total);
        // A model may still be flying to the player from the last collection, and that tween would
        // go on moving it after it is put back.
        engine::Tweens::Kill(&model->transform);
        model->transform.SetParent(moneyModelsTransform.Get(), true);
        model->transform.SetPosition(moneyModelsPositions[i]);
        model->transform.SetLocalEulerAngles(moneyModelsLocalEulerAngles[i]);
    }
}

int Cashier::GetMoney() {
    const int total = WaitingMoney();
    if (total == 0) return 0;
    for (const auto& ref : moneyModels) {
        engine::GameObject* model = ref.Get();
        if (!model || !model->ActiveSelf()) break;
        const float x = engine::Random::InsideUnitCircle().x;
        const float z = engine::Random::InsideUnitCircle().y;
        const engine::Vector3 facing{x, 0.0f, z};
        if (glm::length(facing) > 1e-6f)
            model->transform.SetRotation(engine::math::LookRotation(glm::normalize(facing)));
        engine::Transform* player = _player.Get();
        if (!player) {
            // Nobody to fly to: the money is still paid out, the heap just empties.
            model->SetActive(false);
            continue;
        }
        // As a child of the player, the model heads for local zero and so follows a player who
        // keeps walking.
        model->transform.SetParent(player, true);
        engine::Ref<engine::GameObject> flying(model);
        engine::Tweens::LocalMove(model->transform, engine::Vector3{0.0f}, FLIGHT_SECONDS)
            .SetEase(engine::Ease::InSine)
            .SetLink(*model)
            .OnComplete([flying] {
                if (engine::GameObject* m = flying.Get()) m->SetActive(false);
            });
    }
    _moneys.clear();
    return total;
}

}  // namespace game
