// Position, rotation and scale of a GameObject within its parent; world pose cached and recomputed on demand.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject(owner) {}

    GameObject& gameObject;

    // --- Local pose
    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(math::Euler(deg)); }

    // --- World pose
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& deg) { SetRotation(math::Euler(deg)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    Vector3 Forward() const { return Rotation() * math::Forward; }
    Vector3 Right() const { return Rotation() * math::Right; }
    Vector3 Up() const { return Rotation() * math::Up; }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = math::Up);

    // --- Change numbers. A reader keeps the number it last saw; while it is the same, what it covers is the
    // same. Numbers are never reused, not even by another transform.
    // The world pose: changes when this transform or one above it moves, turns or scales, or is reparented.
    std::uint64_t PoseVersion() const { return _poseVersion; }
    // What the subtree holds: changes here and on every transform above when an object in the subtree is
    // switched on or off, gains or loses a component or a child, has its children reordered, or when one of
    // its components says what it shows changed.
    std::uint64_t ContentVersion() const { return _contentVersion; }
    void NoteContentChanged();

    // --- Hierarchy
    Transform* Parent() const { return _parent; }
    // Keeps the world pose by default, as engines do; false keeps the local values instead.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // Room for `count` children, for a parent that is given its children during play.
    void ReserveChildren(std::size_t count) { _children.reserve(count); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_parent ? _parent->_children.size() : 0) - 1); }
    // Direct child by name, or a "a/b/c" path below this transform.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    static inline std::uint64_t _changes = 0;
    std::uint64_t _poseVersion = ++_changes;
    std::uint64_t _contentVersion = ++_changes;
    mutable bool _dirty = true;
    mutable Matrix4 _world{1.0f};
    mutable Quaternion _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
