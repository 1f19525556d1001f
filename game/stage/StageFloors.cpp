/*
 * Plays through the stages without a player to collect the navigation mesh key of every floor met.
 * WalkStageFloors writes the stage into the store, loads the scene, then opens areas until none is
 * on offer, recording a floor after each change. The first failure sets `why` and ends the walk,
 * keeping the floors found so far. WalkStageFloorsApart wraps this in its own engine, context and
 * in-memory preferences.
 */
#include "game/stage/StageFloors.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <vector>

#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PrefsBackend.h"
#include "game/GameSetup.h"
#include "game/contribution/ContributionArea.h"
#include "game/contribution/OpenConditionController.h"
#include "game/core/GameContext.h"
#include "game/core/MasterData.h"
#include "game/store/PermanentStore.h"

namespace game {

namespace {

constexpr float Step = 1.0f / 60.0f;

// The cheapest area whose pay spot is out and that still takes money, or none.
OpenConditionController* CheapestOnOffer(engine::Scene& scene) {
    std::vector<ContributionArea*> spots;
    for (engine::GameObject* go : scene.FindGameObjectsWithTag("ContributionArea"))
        if (go->ActiveInHierarchy()) go->AppendComponents<ContributionArea>(spots);
    OpenConditionController* cheapest = nullptr;
    for (ContributionArea* spot : spots) {
        BaseContributable* target = spot->contributeTarget.Get();
        auto* area = target ? target->gameObject.GetComponent<OpenConditionController>() : nullptr;
        // The strict comparison keeps the first area found when two cost the same.
        if (area && area->IsContributable() && (!cheapest || area->MoneyNum < cheapest->MoneyNum)) cheapest = area;
    }
    return cheapest;
}

}  // namespace

StageFloorWalk WalkStageFloors(engine::Engine& engine) {
    StageFloorWalk walk;
    PermanentStore& store = PermanentStore::Instance();
    // Records the current floor, or sets `why` and returns false so that the caller stops.
    auto baked = [&](const std::string& floor) {
        engine::NavMeshSurface* surface = engine::NavMeshSurface::Find();
        if (!surface) {
            walk.why = fmt::format("{} has no navigation surface", floor);
            return false;
        }
        if (!surface->IsBaked()) {
            walk.why = fmt::format("{} baked no navigation mesh", floor);
            return false;
        }
        walk.floors.push_back({floor, surface->MeshKey()});
        return true;
    };
    // The stage table is read by the first stage's load.
    for (int stage = 0; stage == 0 || stage < MasterData::TotalStageCount(); ++stage) {
        // What a clear leaves for the next stage: its index, and its per-stage parts still to be set up.
        store.stageIndex = stage;
        // Saved before the load, since the stage is played from the stored record.
        store.stageIsInitialized = false;
        store.Save();
        const std::string name = fmt::format("stage {}", stage + 1);
        if (!engine.Scenes().LoadNow(FirstSceneName())) {
            walk.why = name + " did not load";
            return walk;
        }
        engine.Frame(Step);
        if (!baked(name + " at its start")) return walk;
        ++walk.stages;
        // Asked again after each opening, because one opening can put further areas on offer.
        while (OpenConditionController* area = CheapestOnOffer(engine.GetScene())) {
            // What paying the last of its price does.
            const std::string opened = fmt::format("{} with {} open", name, area->gameObject.Name());
            area->SetContributions({});
            area->SetGrade(area->MaxGrade());
            area->OnGradeUp(area->MaxGrade());
            // Also keeps the loop finite: an area that stayed closed could be picked again and
            // again.
            if (!area->IsOpen()) {
                walk.why = opened + ": the area did not open";
                return walk;
            }
            // The frame lets the scene react to the opening before its mesh is looked at.
            engine.Frame(Step);
            if (!baked(opened)) return walk;
        }
    }
    return walk;
}

StageFloorWalk WalkStageFloorsApart() {
    auto previousPrefs = engine::PlayerPrefs::UseBackend(std::make_unique<engine::MemoryPrefs>());
    StageFloorWalk walk;
    try {
        // Both are destroyed at the end of the try block, context first, while the in-memory
        // preferences are still in place.
        engine::Engine engine;
        GameContext context;
        RegisterScenes(engine);
        walk = WalkStageFloors(engine);
    } catch (const std::exception& e) {
        // The assignment above never happened, so the result carries no floors, only the reason.
        walk.why = e.what();
    }
    // Comes after the catch so that the earlier backend returns on failure too.
    engine::PlayerPrefs::UseBackend(std::move(previousPrefs));
    return walk;
}

}  // namespace game
