/*
 * Moves goods through a factory by keeping the counts in its record: a source is admitted, flies
 * in and is counted on arrival; one of each kind then becomes a set in processing, and later a
 * product. Both moves check their own condition first and do nothing if it fails. Update runs down
 * the two cool-down timers and refreshes the balloons. The completion callbacks look the record up
 * again, because it may have changed or gone while a motion played.
 */
#include "game/contribution/FactoryController.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/player/Collectable.h"

namespace game {

namespace {
// Records written before a factory gained a source kind have shorter lists: a missing count is 0.
int At(const std::vector<int>& counts, std::size_t i) {
    return i < counts.size() ? counts[i] : 0;
}

int IndexOf(const std::vector<ItemType>& kinds, ItemType kind) {
    auto it = std::find(kinds.begin(), kinds.end(), kind);
    return it == kinds.end() ? -1 : static_cast<int>(it - kinds.begin());
}
}  // namespace

void FactoryController::Start() {
    const std::size_t kinds = factory ? factory->SourceItemTypes().size() : 0;
    // Hides the balloons no source kind uses: with two kinds and three balloons, the one at index
    // 2. Without a factory all are hidden.
    for (std::size_t i = kinds; i < sourceCountBalloons.size(); ++i)
        if (sourceCountBalloons[i]) sourceCountBalloons[i]->gameObject.SetActive(false);
}

void FactoryController::Update() {
    const float dt = engine::Time::deltaTime();
    _receiveTimeout -= dt;
    _processingTimeout -= dt;
    if (!factory) return;
    const BaseFactoryState* state = factory->State();
    if (!state) return;
    const std::vector<ItemType> kinds = factory->SourceItemTypes();
    const Stock max = factory->MaxStock();
    for (std::size_t i = 0; i < kinds.size() && i < sourceCountBalloons.size(); ++i)
        if (sourceCountBalloons[i])
            sourceCountBalloons[i]->ShowAsFraction(kinds[i], At(state->stock.sources, i), At(max.sources, i));
    // The limit has to be above 0, or a factory that cannot hold products yet would show as full
    // with 0 of 0.
    if (distributionIsFullUI)
        distributionIsFullUI->SetActive(max.distributions > 0 && state->stock.distributions >= max.distributions);
}

bool FactoryController::CanAddSource(ItemType itemType, int count) const {
    if (!factory) return false;
    const int i = IndexOf(factory->SourceItemTypes(), itemType);
    if (i < 0) return false;
    const BaseFactoryState* state = factory->State();
    if (!state || !state->isActive || _receiveTimeout > 0.0f) return false;
    const auto index = static_cast<std::size_t>(i);
    // Items still in flight take up room too, whatever their kind. With a limit of 10, 8 stored
    // and 1 in flight, one more fits; with 2 in flight it is refused.
    return At(factory->MaxStock().sources, index) >= count + _receivingCount + At(state->stock.sources, index);
}

void FactoryController::AddSource(Collectable& source) {
    if (!CanAddSource(source.ItemType(), 1)) return;
    const auto i = static_cast<std::size_t>(IndexOf(factory->SourceItemTypes(), source.ItemType()));
    _receiveTimeout = RECEIVE_COOL_TIME;
    // Raised before the call below, so a completion that runs at once finds its item already
    // counted.
    ++_receivingCount;
    // The motion may outlive the controller; the arrival still belongs in the factory's record.
    engine::Ref<FactoryController> self(this);
    engine::Ref<BaseFactory> target = factory;
    factory->AddToSources(
        source,
        [self, target, i] {
            if (self) --self->_receivingCount;
            if (!target) return;
            BaseFactoryState* state = target->State();
            if (!state) return;
            // A record with a shorter list grows on arrival: for source 2, a list of one entry is
            // extended to three, the new ones starting at 0.
            if (state->stock.sources.size() <= i) state->stock.sources.resize(i + 1, 0);
            ++state->stock.sources[i];
        },
        false);
}

bool FactoryController::CanMoveSourceToDistribution() const {
    if (!factory) return false;
    const BaseFactoryState* state = factory->State();
    if (!state || !state->isActive || _processingTimeout > 0.0f) return false;
    const std::size_t kinds = factory->SourceItemTypes().size();
    for (std::size_t i = 0; i < kinds; ++i)
        if (At(state->stock.sources, i) <= 0) return false;
    const Stock max = factory->MaxStock();
    if (state->stock.processing >= max.processing) return false;
    // Sets in processing reserve room for their products. With a limit of 5, 3 waiting and 2 in
    // processing, no new set starts.
    return state->stock.processing + state->stock.distributions < max.distributions;
}

void FactoryController::MoveSourceToDistribution() {
    if (!CanMoveSourceToDistribution()) return;
    // Counts from the start of processing, not its end, so several sets can overlap up to the
    // processing limit.
    _processingTimeout = factory->ProcessingCoolTime();
    BaseFactoryState* state = factory->State();
    const std::size_t n = std::min(factory->SourceItemTypes().size(), state->stock.sources.size());
    // No count drops below 0, because the check above found at least one of each kind.
    for (std::size_t i = 0; i < n; ++i) --state->stock.sources[i];
    ++state->stock.processing;
    engine::Ref<BaseFactory> target = factory;
    // Captures the factory and not the controller, so a set that is under way is still settled if
    // the controller goes first.
    factory->PlayMotionSourcesToDistribution([target] {
        if (!target) return;
        if (BaseFactoryState* s = target->State()) {
            --s->stock.processing;
            ++s->stock.distributions;
        }
    });
}

void FactoryController::OnPlayerEnterReceiveSourceArea() {
    for (auto& balloon : sourceCountBalloons)
        if (balloon) balloon->Expand();
}

void FactoryController::OnPlayerExitReceiveSourceArea() {
    for (auto& balloon : sourceCountBalloons)
        if (balloon) balloon->Shrink();
}

}  // namespace game
