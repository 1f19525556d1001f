// Spaces frames to a target rate, for displays where vsync does not (or cannot) hold the loop back.
#pragma once

namespace engine {

// Works on a clock the caller reads (seconds); the caller sleeps for what Wait says. Frames keep to a
// steady cadence: a frame that starts a little late is made up by the next, one that starts more than a
// whole period late starts a new cadence instead of a burst of catch-up frames.
class FramePacer {
public:
    explicit FramePacer(double framesPerSecond = 60.0) { SetTarget(framesPerSecond); }

    // 0 (or less) is uncapped. A new rate starts a new cadence.
    void SetTarget(double framesPerSecond);
    double Target() const { return _fps; }

    // Seconds to wait from `now` before the next frame may begin; 0 when it may begin at once.
    double Wait(double now) const;
    // A frame begins at `now`.
    void FrameBegins(double now);

private:
    double _fps = 0.0;
    double _period = 0.0;
    double _next = 0.0;
    bool _started = false;
};

}  // namespace engine
