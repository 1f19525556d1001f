/*
 * Holds one due time for the next frame, which FrameBegins moves on and Wait only reads.
 */
#include "engine/runtime/FramePacer.h"

namespace engine {

void FramePacer::SetTarget(double framesPerSecond) {
    const double fps = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
    if (fps == _fps) return;
    _fps = fps;
    _period = fps > 0.0 ? 1.0 / fps : 0.0;
    _started = false;
}

double FramePacer::Wait(double now) const {
    if (_period <= 0.0 || !_started) return 0.0;
    return _next > now ? _next - now : 0.0;
}

void FramePacer::FrameBegins(double now) {
    if (_period <= 0.0) return;
    // At 50 fps with a frame due at 1.00, a start at 1.01 sets 1.02, one at 1.03 sets 1.05.
    if (!_started || now > _next + _period) {
        _next = now + _period;
        _started = true;
        return;
    }
    _next += _period;
}

}  // namespace engine
