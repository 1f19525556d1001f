/*
 * Takes rotations apart into Euler degrees, builds them from a direction, and measures signed
 * angles.
 */
#include "engine/core/Math.h"

namespace engine::math {

Vector3 EulerAngles(const Quaternion& q) {
    // Matrix columns of the rotation; decompose as Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    // glm indexes column first. For Ry * Rx * Rz this entry is minus the sine of x.
    float sx = -m[2][1];  // row 1, column 2
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
        // carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        if (r < 0) r += 360.0f;
        if (r >= 360.0f - 1e-4f) r = 0.0f;
        return r;
    };
    return {wrap(x * Rad2Deg), wrap(y * Rad2Deg), wrap(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Identity;
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1) == f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-15f || lt < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    float d = std::clamp(glm::dot(from, to) / (lf * lt), -1.0f, 1.0f);
    float angle = std::acos(d) * Rad2Deg;
    // From +x to +y about +z the cross product is +z, so s is 1 and the result is +90.
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -angle : angle;
}

}  // namespace engine::math
