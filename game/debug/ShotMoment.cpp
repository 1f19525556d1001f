/*
 * Turns a name into a moment and watches the scene until that moment comes. The parsed value is
 * what a ShotMomentWatch is built with; its Update then looks at the scene on each call and keeps
 * the result in _seen. Once that is true, later calls return at once, even if the scene has moved
 * on. While the scene has no Game, nothing is judged.
 */
#include "game/debug/ShotMoment.h"

#include "engine/scene/Scene.h"
#include "game/contribution/OpenConditionController.h"
#include "game/customers/Bed.h"
#include "game/customers/Customer.h"
#include "game/customers/CustomerMove.h"
#include "game/stage/Game.h"
#include "game/stage/GameClearPanel.h"

namespace game {

namespace {

int OpenAreas(const engine::Scene& scene) {
    int open = 0;
    for (const OpenConditionController* area : scene.FindObjectsOfType<OpenConditionController>())
        if (area->IsOpen()) ++open;
    return open;
}

}  // namespace

std::optional<ShotMoment> ParseShotMoment(std::string_view name) {
    if (name == "area-open") return ShotMoment::AreaOpen;
    if (name == "busy") return ShotMoment::Busy;
    if (name == "clear") return ShotMoment::Clear;
    if (name == "standstill") return ShotMoment::Standstill;
    // Names must match exactly, case included. A name added above also belongs in ShotMomentNames,
    // which messages show.
    return std::nullopt;
}

bool ShotMomentWatch::Update(const engine::Scene& scene) {
    if (_seen) return true;
    Game* game = scene.FindObjectOfType<Game>();
    if (!game) return false;
    switch (_moment) {
        case ShotMoment::AreaOpen: {
            // What was open when the stage began (from the start, or from an earlier run) does not count:
            // only an opening seen happen does.
            const int open = OpenAreas(scene);
            // Another Game object means another stage, so the baseline is taken again and that
            // frame cannot count as an opening. With 2 areas open at the start, a third gives 3 >
            // 2.
            if (_game.Get() != game) {
                _game = engine::Ref<Game>(game);
                _openAtStart = open;
            }
            _seen = open > _openAtStart;
            break;
        }
        case ShotMoment::Busy: {
            int customers = 0;
            for (const Customer* c : scene.FindObjectsOfType<Customer>())
                if (c->gameObject.ActiveInHierarchy()) ++customers;
            int beds = 0;
            for (const auto& bed : game->BedList())
                if (bed && bed->gameObject.ActiveInHierarchy()) ++beds;
            // Both limits must hold in the same frame, by default 3 beds and 4 customers, counting
            // only objects active in the hierarchy.
            _seen = beds >= busyBeds && customers >= busyCustomers;
            break;
        }
        case ShotMoment::Clear:
            _seen = game->gameClearPanel && game->gameClearPanel->IsOpen() &&
                    game->gameClearPanel->gameObject.ActiveInHierarchy();
            break;
        case ShotMoment::Standstill:
            // Unlike AreaOpen this keeps no baseline: a count above 0 at the first look is enough.
            if (const CustomerMove* scheduler = scene.FindObjectOfType<CustomerMove>())
                _seen = scheduler->StandstillsEnded() > 0;
            break;
    }
    return _seen;
}

}  // namespace game
