/*
 * Moves a camera rig after its follow target, frame by frame, keeping the view inside a floor
 * rectangle. UpdateRig samples the target to update the lead, takes the confined sum of target,
 * lead and offset from DesiredPosition, and damps each axis toward it. Angles, exponentials and
 * the confined position are remembered with their inputs, so const methods write to mutable
 * members too and one rig must not be queried from two threads at once.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The camera's view as the frustum's edges need it, worked out once for the four of them.
struct Lens {
    Quaternion rotation;
    float halfHeight;  // orthographic: half the view's height; perspective: the tangent of half the angle
    float aspect;
    bool orthographic;
};

// Where the ray through normalised screen point (sx, sy) in [-1, 1] meets the plane y = height.
std::optional<Vector3> HitPlane(const Lens& lens, const Vector3& position, float sx, float sy, float height) {
    const Quaternion& rot = lens.rotation;
    const float aspect = lens.aspect;
    Vector3 origin = position, dir;
    if (lens.orthographic) {
        const float h = lens.halfHeight;
        // Orthographic rays are parallel: the screen point moves the ray's start and leaves its
        // direction alone.
        origin += rot * Vector3(sx * h * aspect, sy * h, 0.0f);
        dir = rot * math::Forward;
    } else {
        const float t = lens.halfHeight;
        // Perspective rays share the start and differ in direction. The length need not be 1,
        // because the distance below is measured in multiples of dir.
        dir = rot * Vector3(sx * t * aspect, sy * t, 1.0f);
    }
    // A level or rising ray never comes down to the floor, and a nearly level one would divide by
    // almost zero.
    if (dir.y > -1e-4f) return std::nullopt;
    const float along = (height - origin.y) / dir.y;
    if (along <= 0.0f) return std::nullopt;
    return origin + dir * along;
}

// How far to move [lo, hi] so it lies within [min, max]; centred on it when it does not fit.
float Fit(float lo, float hi, float min, float max) {
    // Too long to fit, so the middles are lined up: [2, 14] in [0, 10] gives (0 + 10 - 2 - 14) / 2
    // = -3, hence [-1, 11].
    if (hi - lo >= max - min) return (min + max - lo - hi) * 0.5f;
    if (lo < min) return min - lo;
    if (hi > max) return max - hi;
    return 0.0f;
}

}  // namespace

float VirtualCamera::VerticalFieldOfView(float aspect) const {
    if (minHorizontalFieldOfView <= 0.0f || aspect <= 0.0f) return fieldOfView;
    return _verticalFieldOfView.Of(fieldOfView, minHorizontalFieldOfView, aspect, [&] {
        // The cap keeps the tangent finite as the angle nears 180. For 60 degrees across at aspect
        // 0.5, tan 30 = 0.577 is divided by 0.5 to 1.155, which makes about 98 degrees vertical.
        const float across = std::tan(std::min(minHorizontalFieldOfView, 170.0f) * Deg2Rad * 0.5f);
        return std::max(fieldOfView, 2.0f * std::atan(across / aspect) * Rad2Deg);
    });
}

void VirtualCamera::SetFollow(Transform* target) {
    follow = Ref<Transform>(target);
    // Drops the old target's sample, so the distance between the two targets is not taken for
    // speed. Clearing _placed below makes the next UpdateRig jump.
    _tracking = false;
    _lead = Vector3(0.0f);
    _placed = false;
}

Vector3 VirtualCamera::Confine(const Vector3& position, float aspect) const {
    if (!confiner.enabled) return position;
    const float g = confiner.groundHeight;
    float half = orthographicSize;
    if (!orthographic) {
        const float angle = VerticalFieldOfView(aspect);
        // The tangent depends on the angle alone; the two zeros just fill the unused keys.
        half = _halfHeight.Of(angle, 0.0f, 0.0f, [angle] { return std::tan(angle * Deg2Rad * 0.5f); });
    }
    const Lens lens{transform.Rotation(), half, aspect, orthographic};
    // Everything the result depends on has to be listed here, or a change to it would return a
    // stale position. A new input also needs ConfineInputs raised.
    const std::array<float, ConfineInputs> inputs{position.x,
                                                  position.y,
                                                  position.z,
                                                  lens.rotation.w,
                                                  lens.rotation.x,
                                                  lens.rotation.y,
                                                  lens.rotation.z,
                                                  half,
                                                  aspect,
                                                  orthographic ? 1.0f : 0.0f,
                                                  g,
                                                  confiner.farHeight,
                                                  confiner.min.x,
                                                  confiner.min.y,
                                                  confiner.max.x,
                                                  confiner.max.y};
    // Comparing bytes is stricter than comparing values: 0 and -0 differ, which merely costs a
    // recalculation.
    if (_hasConfined && std::memcmp(inputs.data(), _confinedFor.data(), sizeof inputs) == 0) return _confined;
    Vector3 shift(0.0f);
    const auto left = HitPlane(lens, position, -1.0f, 0.0f, g);
    const auto right = HitPlane(lens, position, 1.0f, 0.0f, g);
    // Sliding the camera in x or z slides its floor hits by the same amount, so one shift is
    // enough. A view from -6 to 4 against a minimum of -5 moves by 1.
    if (left && right)
        shift.x = Fit(std::min(left->x, right->x), std::max(left->x, right->x), confiner.min.x, confiner.max.x);
    const auto nearEdge = HitPlane(lens, position, 0.0f, -1.0f, g);
    const auto farEdge = HitPlane(lens, position, 0.0f, 1.0f, std::max(g, confiner.farHeight));
    if (nearEdge && farEdge) {
        shift.z =
            Fit(std::min(nearEdge->z, farEdge->z), std::max(nearEdge->z, farEdge->z), confiner.min.y, confiner.max.y);
    } else if (nearEdge) {
        // The far edge looks over the horizon: only the near side can be held.
        shift.z = std::max(0.0f, confiner.min.y - nearEdge->z);
    }
    _confinedFor = inputs;
    _confined = position + shift;
    _hasConfined = true;
    return _confined;
}

Vector3 VirtualCamera::DesiredPosition() const {
    Transform* t = follow.Get();
    // Without a target the rig wants to be where it already is, so damping moves nothing and the
    // confiner is not applied.
    if (!t) return transform.Position();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return Confine(t->Position() + _lead + followOffset, h > 0.0f ? w / h : 1.0f);
}

void VirtualCamera::UpdateLead(float deltaTime) {
    Transform* t = follow.Get();
    if (!t || lookAheadTime <= 0.0f || lookAheadMax <= 0.0f) {
        _lead = Vector3(0.0f);
        _tracking = false;
        return;
    }
    const Vector3 at = t->Position();
    // One sample gives no speed, and a zero step cannot be divided by: the position is stored and
    // the lead stays as it was.
    if (!_tracking || deltaTime <= 0.0f) {
        _lastTarget = at;
        _tracking = true;
        return;
    }
    // At 3 units a second and a lookAheadTime of 0.5 the wanted lead is 1.5. A lookAheadMax of 1
    // shortens that to 1, and anything beyond 4 counts as a jump.
    Vector3 velocity = (at - _lastTarget) / deltaTime;
    _lastTarget = at;
    // Zeroed before the length is taken, so climbing or falling neither raises the lead nor uses
    // up its limit.
    velocity.y = 0.0f;
    Vector3 want = velocity * lookAheadTime;
    const float length = glm::length(want);
    // A jump of the target (a ladder's top, a respawn) is not a walk: the lead does not chase it.
    if (length > lookAheadMax * 4.0f)
        want = Vector3(0.0f);
    else if (length > lookAheadMax)
        want *= lookAheadMax / length;
    const float k = lookAheadDamping > 0.0f
                        ? _leadApproach.Of(deltaTime, lookAheadDamping, 0.0f,
                                           [&] { return 1.0f - std::exp(-4.6f * deltaTime / lookAheadDamping); })
                        : 1.0f;
    _lead += (want - _lead) * k;
}

void VirtualCamera::UpdateRig(float deltaTime) {
    // Comes first because DesiredPosition adds the lead as it stands.
    UpdateLead(deltaTime);
    Vector3 want = DesiredPosition();
    if (!_placed && follow) {
        _placed = true;
        transform.SetPosition(want);
        return;
    }
    Vector3 current = transform.Position();
    Vector3 next;
    for (int axis = 0; axis < 3; ++axis) {
        float d = damping[axis];
        if (d <= 0.0f || deltaTime <= 0.0f) {
            next[axis] = want[axis];
        } else {
            // Exponential approach: about 99% of the way after `d` seconds, frame-rate independent.
            const float k = _approach[static_cast<std::size_t>(axis)].Of(
                deltaTime, d, 0.0f, [&] { return 1.0f - std::exp(-4.6f * deltaTime / d); });
            // With d = 1 and a step of 1/60, k is 1 - exp(-0.077), so the frame closes about 7% of
            // the remaining gap.
            next[axis] = current[axis] + (want[axis] - current[axis]) * k;
        }
    }
    transform.SetPosition(next);
}

// Uses the current lead without sampling the target again. With a target set, _placed becomes true
// and the next UpdateRig damps as usual; without one it stays false, so a target assigned later is
// still jumped to.
void VirtualCamera::SnapToTarget() {
    transform.SetPosition(DesiredPosition());
    _placed = static_cast<bool>(follow);
}

}  // namespace engine
