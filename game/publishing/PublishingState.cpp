/*
 * Finds the state through the game context and reads the configuration when it is first asked for.
 */
#include "game/publishing/PublishingState.h"

#include "game/core/GameContext.h"
#include "game/publishing/AdTimer.h"
#include "game/publishing/VelkaPublishing.h"

namespace game {

PublishingState::PublishingState(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)) {}

PublishingState::~PublishingState() = default;

PublishingState& PublishingState::Current() {
    return GameContext::Get().Publishing();
}

const PublishingConfig& PublishingState::Config() {
    // The returned reference lasts until SetDataDir clears the cached value.
    if (!_config) _config = PublishingConfig::Load(_dataDir);
    return *_config;
}

}  // namespace game
