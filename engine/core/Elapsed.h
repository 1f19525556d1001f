// When a wait measured in frames is over, without ending it a frame late.
#pragma once

namespace engine {

// Frame deltas and durations are floats, and their sums miss by a few units in the last place: ten frames of
// 0.02f come to 0.1999999955 s while 0.2f is 0.2000000030 s, so a plain comparison ends a 0.2 s wait on the
// eleventh frame. A wait is over once what is left of it is under a millionth of its length: far below any
// frame, and far above what rounding a sum of float frames can lose (clocks sum them in double).
inline constexpr double ElapsedSlack = 1e-6;

constexpr bool HasElapsed(double elapsed, double span) {
    return elapsed >= span - span * ElapsedSlack;
}

}  // namespace engine
