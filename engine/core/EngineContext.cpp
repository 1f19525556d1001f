/*
 * Keeps the current-context pointer as a chain: construction remembers the context it replaces,
 * and destruction makes that one current again.
 */
#include "engine/core/EngineContext.h"

#include "engine/core/Log.h"

namespace engine {

void FailWithoutContext(const char* message) {
    Log::Error("{}", message);
    throw MissingContextError(message);
}

EngineContext::EngineContext(const Pieces& p)
    : scene(p.scene),
      scenes(p.scenes),
      scheduler(p.scheduler),
      tweens(p.tweens),
      time(p.time),
      input(p.input),
      physics(p.physics),
      ui(p.ui),
      screen(p.screen),
      renderStats(p.renderStats),
      _previous(_current) {
    // _previous was already set in the initialiser list, so the older pointer is not lost.
    _current = this;
}

EngineContext::~EngineContext() {
    if (_current == this) _current = _previous;
}

}  // namespace engine
