/*
 * Keeps each transform's local pose as the truth and derives the world pose from it on demand.
 * Setters write local values and call MarkDirty, which flags the subtree; the next world read goes
 * through UpdateWorld, which brings the ancestors up to date first and caches the result. World
 * setters convert into the parent's space and then take the same path. Changes to the hierarchy
 * also raise content numbers up the parent chain, all drawn from one shared counter.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

void Transform::MarkDirty() {
    // Cleaning a transform cleans its ancestors first, so below a dirty transform everything is dirty already,
    // and nobody has read a pose there since it last changed number. (A root's pose is read without
    // cleaning it, but a root changes only through its own setters, which reach this line.)
    _poseVersion = ++_changes;
    if (_dirty) return;
    _dirty = true;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::NoteContentChanged() {
    const std::uint64_t version = ++_changes;
    for (Transform* t = this; t; t = t->_parent) t->_contentVersion = version;
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    // A point is scaled first, then turned, then moved: with scale 2, no rotation and position
    // (1,0,0), the local point (1,0,0) lands on (3,0,0).
    Matrix4 local = glm::translate(Matrix4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(Matrix4(1.0f), _localScale);
    if (_parent) {
        // Reading the parent's matrix cleans the parent first, recursively up to the root.
        // MarkDirty's early return relies on this: no clean transform may sit below a dirty one.
        _world = _parent->LocalToWorldMatrix() * local;
        _worldRotation = _parent->Rotation() * _localRotation;
    } else {
        _world = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return _world;
}

Vector3 Transform::Position() const {
    if (!_parent) return _localPosition;  // a root's pose is its local one; no matrix needed
    UpdateWorld();
    return Vector3(_world[3]);
}

Quaternion Transform::Rotation() const {
    if (!_parent) return _localRotation;
    UpdateWorld();
    return _worldRotation;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = _localScale;
    // Multiplies scales axis by axis and ignores rotations between levels, so under a turned,
    // unevenly scaled parent it is only an approximation of the matrix's scale.
    for (Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    if (_parent) {
        // The inverse takes the world point into the parent's space: under an unrotated parent at
        // (10,0,0) with scale 2, world (14,0,0) becomes local (2,0,0).
        _localPosition = Vector3(glm::inverse(_parent->LocalToWorldMatrix()) * Vector4(p, 1.0f));
    } else {
        _localPosition = p;
    }
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    // Takes the parent's turn off the front: a parent yawed 30 degrees and a wanted world yaw of
    // 90 leave a local yaw of 60.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    Vector3 d = worldTarget - Position();
    // The limit is on the squared length, so a target within about a millionth of a unit gives no
    // usable direction and the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, up));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

// Searches the parent's list, so the cost grows with the number of siblings; a root reports 0.
int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    _parent->NoteContentChanged();
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, when the list is one shorter, so the size itself is a valid place
    // at the end. Moving a in [a,b,c] to index 5 clamps to 2 and gives [b,c,a].
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// Descends one name per step: "a/b" looks for a here, then for b below it. The first child with a
// matching name is taken without going back to a later namesake, and an empty path gives this
// transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children) {
            if (c->gameObject.Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    // Must come before the link is cut, since the old ancestors are reached through it.
    _parent->NoteContentChanged();
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf counts a transform as its own child, so this also refuses making it its own
    // parent.
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle; engines refuse it too
    Vector3 worldPos;
    Quaternion worldRot;
    Vector3 worldScale;
    // The world pose is read through the current parent, so it has to be captured before
    // detaching.
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    DetachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            _localPosition = Vector3(glm::inverse(parent->LocalToWorldMatrix()) * Vector4(worldPos, 1.0f));
            _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
            Vector3 ps = parent->LossyScale();
            // World scale 6 under a parent scale of 3 gives local 2; an axis the parent flattens
            // to zero gets 0 instead of a division by zero.
            _localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                                  ps.z != 0 ? worldScale.z / ps.z : 0.0f);
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    // Needed even when the world pose is kept, because the cached matrix must be rebuilt from the
    // new parent and a clean subtree may now hang below a dirty one.
    MarkDirty();
    NoteContentChanged();
    gameObject.OnParentChanged();
}

}  // namespace engine
