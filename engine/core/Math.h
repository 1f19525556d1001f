// Vector and rotation types (glm) with the handful of helpers the game's rules are written in.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

namespace math {

inline const Vector3 Zero{0.0f, 0.0f, 0.0f};
inline const Vector3 One{1.0f, 1.0f, 1.0f};
inline const Vector3 Up{0.0f, 1.0f, 0.0f};
inline const Vector3 Forward{0.0f, 0.0f, 1.0f};
inline const Vector3 Right{1.0f, 0.0f, 0.0f};
inline const Quaternion Identity{1.0f, 0.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied z, then x, then y (the usual game-engine convention).
inline Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // Most turns are about one or two axes. A zero angle (+0, not -0) gives exactly the identity, with
    // every bit as the sine and cosine would have, so those need not be worked out.
    auto turn = [](float deg, const Vector3& axis) {
        if (std::bit_cast<std::uint32_t>(deg) == 0u) return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        return glm::angleAxis(deg * Deg2Rad, axis);
    };
    Quaternion qy = turn(yDeg, Up);
    Quaternion qx = turn(xDeg, Right);
    Quaternion qz = turn(zDeg, Forward);
    return qy * qx * qz;
}
inline Quaternion Euler(const Vector3& deg) {
    return Euler(deg.x, deg.y, deg.z);
}

// Inverse of Euler(): degrees in [0, 360).
Vector3 EulerAngles(const Quaternion& q);

// Rotation whose forward (+z) looks along `forward`, with `up` as the up hint.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);

// Signed angle in degrees from `from` to `to` about `axis` (positive is counter-clockwise seen from +axis).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}
// Equal within a millionth of the larger magnitude, or within eight of the smallest float near zero, as
// game engines compare floats.
// A well-mixed integer hash mapped to [0, 1): a fixed scatter for looks (the same every time), which draws
// nothing from the game's random sequence.
inline float Scatter(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace math
}  // namespace engine
