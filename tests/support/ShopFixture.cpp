/*
 * Brings the shop up in an engine and moves it into the states tests start from. LoadShop comes
 * first: it registers the scenes, loads the first one and runs a frame before it hands out the
 * stage controller. The other helpers then change that live scene, either switching off the
 * assistants and the tutorial or filling the shop with finished areas, customers, money and
 * effects.
 */
#include "support/ShopFixture.h"

#include "game/assistants/Assistant.h"

#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SqlitePrefs.h"
#include "game/GameSetup.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/MasterData.h"
#include "game/core/ObjectPoolManager.h"
#include "game/customers/Bed.h"
#include "game/player/Cashier.h"
#include "game/stage/Game.h"
#include "game/stage/Tutorial.h"
#include "game/store/ConfigStore.h"
#include "game/store/PermanentStore.h"

namespace testing_support {

// The preferences file lies inside _dir, so that member must be constructed before _state and
// outlive it.
ShopEnvironment::ShopEnvironment() : _state(engine::SqlitePrefs::Open(_dir / "prefs.sqlite")) {}

ShopEnvironment::~ShopEnvironment() = default;

game::Game& LoadShop(engine::Engine& engine) {
    game::RegisterScenes(engine);
    // A failed load is recorded without leaving the function, which has to return a reference; if
    // no controller turns up either, the throw below ends the test.
    EXPECT_TRUE(engine.Scenes().LoadNow(game::FirstSceneName()));
    engine.Frame(1.0f / 60.0f);
    engine::GameObject* go = engine.GetScene().FindWithTag("GameController");
    if (!go || !go->GetComponent<game::Game>()) throw std::runtime_error("the shop has no stage controller");
    return *go->GetComponent<game::Game>();
}

void SendAssistantsHome(game::Game& game) {
    for (const auto& assistant : game.assistants)
        if (assistant) assistant->gameObject.SetActive(false);
}

void PutTutorialBehind(engine::Engine& engine) {
    auto& flags = game::PermanentStore::Instance().stageTutorialClearFlags;
    // The flags may be unset or empty in a fresh save. Only the first stage's entry is written, so
    // flags of later stages keep their values.
    if (!flags) flags.emplace();
    if (flags->empty()) flags->resize(1, false);
    (*flags)[0] = true;
    // Off with its object, so its pending skip check does not switch it back on.
    if (auto* tutorial = engine.GetScene().FindObjectOfType<game::Tutorial>()) tutorial->gameObject.SetActive(false);
}

void FillShop(game::Game& game) {
    engine::Scene& scene = game.GetScene();
    // Every area finished, every bed in service.
    for (const auto& areaRef : game.OpenConditions()) {
        game::OpenConditionController* area = areaRef.Get();
        if (!area) continue;
        area->SetGrade(area->MaxGrade());
        if (area->unOpenModel) area->unOpenModel->SetActive(false);
        if (area->completeModel) area->completeModel->SetActive(true);
        for (const auto& next : area->nextAreas)
            if (next) next->SetActive(true);
        if (area->Bed) area->Bed->gameObject.SetActive(true);
    }
    int n = 0;
    for (const auto& bedRef : game.BedList()) {
        const game::Bed* bed = bedRef.Get();
        if (!bed) continue;
        // Regular and VIP customers alternate. With three templates in each list, the first four
        // beds get regular 0, VIP 1, regular 2 and VIP 0.
        const bool vip = n % 2 == 1;
        const auto& templates = vip ? game.vipCustomerPrefabs : game.customerPrefabs;
        if (templates.empty()) continue;
        const auto& prefab = templates[static_cast<std::size_t>(n) % templates.size()];
        // The 1.6 offset runs along the world's z axis and does not turn with the bed, though the
        // customer takes the bed's rotation.
        scene.Instantiate(*prefab, bed->transform.Position() + engine::Vector3{0.0f, 0.0f, -1.6f},
                          bed->transform.Rotation());
        ++n;
    }
    if (game::Cashier* cashier = game.Cashier())
        for (std::size_t i = 0; i < cashier->moneyModels.size(); ++i) cashier->AddMoney(1);
    const engine::Vector3 at{0.0f, 0.0f, -6.0f};
    game.PlayActivatedEffectAt(at);
    game.PlayGradeUpEffectAt(at);
    game.PlayCustomerEffectAt(at);
    game.PlayAreaActivatedEffectsAt({at});
    game.PlayAddMoneyEffectAt(at, 50);
}

}  // namespace testing_support
