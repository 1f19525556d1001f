/*
 * Publishes one set of SDK objects as the engine's current one for its own lifetime and ticks it
 * every frame. The slot's former holder is remembered on construction and put back on destruction.
 */
#include "engine/platform/sdk/Sdks.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/sdk/SdkOverlay.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"

namespace engine::sdk {

namespace {

JsonLines RecordIn(const std::filesystem::path& dir, const char* file) {
    // An empty directory must stay an empty path, since joining would leave a bare file name.
    return JsonLines(dir.empty() ? std::filesystem::path() : dir / file);
}
}  // namespace

Sdks::Sdks(Engine& engine, SdkOptions options)
    : _engine(engine),
      _options(std::move(options)),
      _ads(_options.ads),
      _attribution(RecordIn(_options.dataDir, AttributionFile)),
      _analytics(RecordIn(_options.dataDir, AnalyticsFile)),
      _previous(engine.sdks) {
    if (_options.overlay) _overlay = std::make_unique<SdkOverlay>(_ads);
    _engine.sdks = this;
    _engine.AddSystem(*this);
}

Sdks::~Sdks() {
    _engine.RemoveSystem(*this);
    if (_engine.sdks == this) _engine.sdks = _previous;
}

Sdks* Sdks::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->sdks : nullptr;
}

void Sdks::BeginFrame() {
    // Ads move first, so the overlay draws this frame's state.
    _ads.Update(Time::unscaledTimeAsDouble());
    if (_overlay) _overlay->Refresh();
}

}  // namespace engine::sdk
