#include "game/publishing/PublishingState.h"

#include "game/publishing/AdTimer.h"
#include "game/publishing/VelkaPublishing.h"

namespace game {

namespace {
PublishingState* g_current = nullptr;
}

PublishingState::PublishingState(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)), _previous(g_current) {
    g_current = this;
}

PublishingState::~PublishingState() {
    if (g_current == this) g_current = _previous;
}

PublishingState& PublishingState::Current() {
    if (g_current) return *g_current;
    static PublishingState fallback;  // leaves g_current pointing at it, so it stays the one
    return fallback;
}

const PublishingConfig& PublishingState::Config() {
    if (!_config) _config = PublishingConfig::Load(_dataDir);
    return *_config;
}

}  // namespace game
