// Box2D stays behind this file: the rest of the engine sees PhysicsWorld, Rigidbody and Collider only.
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/EngineContext.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float MinExtent = 0.005f;
// A kinematic body asked to cover more than this in one step is put there, not swept through the scene.
constexpr float KinematicTeleportDistance = 1.0f;
constexpr float PoseTolerance = 1e-4f;
// Walls, counters and walkers on a flat floor settle in fewer iterations than stacks of crates.
constexpr int VelocityIterations = 6;
constexpr int PositionIterations = 2;

// Heading on the floor plane as a Box2D angle (radians, counter-clockwise seen from +y in x–z space).
float PlaneAngle(const Quaternion& q) {
    Vector3 r = q * math::Right;
    if (r.x * r.x + r.z * r.z < 1e-12f) return 0.0f;
    return std::atan2(r.z, r.x);
}

float WrapAngle(float a) {
    constexpr float Pi = 3.14159265358979f;
    while (a > Pi) a -= 2.0f * Pi;
    while (a < -Pi) a += 2.0f * Pi;
    return a;
}

b2Vec2 Rotate(b2Vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

struct Pair {
    Collider* a;  // the one created first
    Collider* b;
    std::uint64_t ka;
    std::uint64_t kb;
    bool entered;
    bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool SameAs(const Pair& o) const { return ka == o.ka && kb == o.kb; }
};

}  // namespace

// --- Internal state

struct PhysicsWorld::Impl : b2ContactFilter, b2ContactListener, b2QueryCallback {
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::array<std::uint32_t, LayerCount> matrix;
    std::vector<Collider*> colliders;  // simulated, in registration order
    // Enabled since the last step and not yet given to Box2D, in the order they were enabled. A pool
    // filled in advance switches hundreds of copies on and straight off again; built at once, each would
    // leave Box2D's allocators holding the room for all of them for as long as the world lives.
    std::vector<Collider*> unbuilt;
    std::vector<Collider*> grounds;
    std::vector<Rigidbody*> bodies;
    std::vector<Pair> live;    // sorted by creation order of (a, b)
    std::vector<Pair> found;   // this step's overlaps, reused
    std::vector<Pair> events;  // this step's enters and stays, reused
    std::vector<Pair> pendingExits;
    std::vector<Pair> exitBatch;  // the exits being delivered; the two trade buffers so neither reallocates
    Collider* querying = nullptr;
    bool matrixChanged = false;

    // Static shapes near a moving collider, found with some room around it: while it stays inside that
    // room, the same few are all it can meet, and the step tests just those instead of searching the whole
    // tree again. A static shape that moves into the room joins the list; one made or dropped anywhere
    // sends every list to be gathered again, so no list outlives the fixtures in it.
    struct Nearby {
        Collider* collider = nullptr;
        b2AABB room{};
        std::uint64_t shapes = 0;  // `shapesVersion` when `fixtures` was gathered
        std::vector<b2Fixture*> fixtures;
    };
    std::vector<Nearby> nearby;
    std::vector<Collider*> moving;  // the colliders that ride a body, in registration order
    std::uint64_t shapesVersion = 1;
    std::uint64_t movingVersion = 0;         // `shapesVersion` when `moving` was listed
    std::vector<Collider*> statics;          // the colliders on a static body of their own, in registration order
    std::uint64_t staticsVersion = 0;        // `shapesVersion` when `statics` was listed
    std::uint64_t seenLayerChanges = ~0ull;  // GameObject::LayerChanges() when layers were last read
    struct Gatherer : b2QueryCallback {
        b2AABB room{};
        std::vector<b2Fixture*>* out = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            // Shapes on bodies move every step and are tested directly.
            if (fixture->GetBody()->GetType() == b2_staticBody && b2TestOverlap(fixture->GetAABB(0), room))
                out->push_back(fixture);
            return true;
        }
    } gatherer;
    void FindTriggers(Collider& c);
    void StaticMoved(const Collider& c);

    Impl() {
        matrix.fill(~0u);
        world.SetContactFilter(this);
        world.SetContactListener(this);
        world.SetAllowSleeping(true);
        // Bodies here are moved by velocity only and never given a force, so there is none to clear.
        world.SetAutoClearForces(false);
        // `found` and `live` trade buffers every step, so both need the room.
        for (std::vector<Pair>* pairs : {&live, &found, &events, &pendingExits, &exitBatch}) pairs->reserve(256);
        unbuilt.reserve(256);
        moving.reserve(16);
        statics.reserve(256);
        nearby.reserve(16);
    }

    bool Collides(int a, int b) const { return (matrix[a] >> b) & 1u; }

    // Solids collide by layer; sensors never make Box2D contacts, triggers are found by our own query.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        if (fa->IsSensor() || fb->IsSensor()) return false;
        const Collider* ca = ColliderOf(fa);
        const Collider* cb = ColliderOf(fb);
        return Collides(LayerOf(*ca), LayerOf(*cb));
    }

    static int LayerOf(const Collider& c);

    // Box2D sees the floor plan only; shapes at different heights (a counter under a bridge) let each
    // other pass.
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        if (!VerticalOverlap(*ColliderOf(contact->GetFixtureA()), *ColliderOf(contact->GetFixtureB())))
            contact->SetEnabled(false);
    }
    static bool VerticalOverlap(const Collider& a, const Collider& b);

    bool ReportFixture(b2Fixture* fixture) override;
    static bool Overlap(const Collider& a, const Collider& b);
    static bool Sees(const Impl& impl, const Collider& a, const Collider& b);
};

int PhysicsWorld::Impl::LayerOf(const Collider& c) {
    return c._layer;
}

namespace {
// The collider's extent along y in world units: a box's height, a circle's diameter, a capsule's length
// when upright.
Vector2 VerticalRange(const Collider& c) {
    const float scale = std::fabs(c.transform.LossyScale().y);
    const float mid = c.transform.Position().y + c.center.y * scale;
    float half = 0.0f;
    switch (c.shape) {
        case ColliderShape::Box:
            half = c.size.y * 0.5f * scale;
            break;
        case ColliderShape::Circle:
            half = c.radius * scale;
            break;
        case ColliderShape::Capsule:
            half = (c.direction == 1 ? std::max(c.height * 0.5f, c.radius) : c.radius) * scale;
            break;
        case ColliderShape::Outline:
            half = c.size.y * 0.5f * scale;
            break;
    }
    return {mid - half, mid + half};
}
}  // namespace

bool PhysicsWorld::Impl::VerticalOverlap(const Collider& a, const Collider& b) {
    const Vector2 ra = VerticalRange(a);
    const Vector2 rb = VerticalRange(b);
    return ra.x <= rb.y && rb.x <= ra.y;
}

bool PhysicsWorld::Impl::Overlap(const Collider& a, const Collider& b) {
    for (b2Fixture* fa : a._fixtures)
        for (b2Fixture* fb : b._fixtures)
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                              fb->GetBody()->GetTransform()))
                return true;
    return false;
}

bool PhysicsWorld::Impl::Sees(const Impl& impl, const Collider& a, const Collider& b) {
    if (&a == &b) return false;
    if (!a._rigidbody && !b._rigidbody) return false;                // two static colliders never meet
    if (a._rigidbody && a._rigidbody == b._rigidbody) return false;  // parts of one body
    return impl.Collides(a._layer, b._layer);
}

bool PhysicsWorld::Impl::ReportFixture(b2Fixture* fixture) {
    Collider* other = ColliderOf(fixture);
    Collider* self = querying;
    if (!self->isTrigger && !other->isTrigger) return true;
    if (!Sees(*this, *self, *other)) return true;
    if (!VerticalOverlap(*self, *other)) return true;
    // The shape test runs from the trigger's side; between two triggers either side finding it counts.
    // A pair of two moving colliders is found from both sides and kept once after sorting.
    const bool overlap = (self->isTrigger && Overlap(*self, *other)) || (other->isTrigger && Overlap(*other, *self));
    if (!overlap) return true;
    Pair p = self->_order < other->_order ? Pair{self, other, self->_order, other->_order, false}
                                          : Pair{other, self, other->_order, self->_order, false};
    found.push_back(p);
    return true;
}

namespace {
// Room around a moving collider's box in which the static shapes near it are gathered: a walker crosses
// it in a dozen steps or so, and it holds only a handful of shapes.
constexpr float NearbyRoom = 0.5f;
// Box2D counts shapes as touching a hair before they meet, so a shape is tested once its box comes this
// close.
constexpr float TouchMargin = 0.01f;

bool Contains(const b2AABB& outer, const b2AABB& inner) {
    return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
           inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}

b2AABB Grown(const b2AABB& box, float by) {
    b2AABB out;
    out.lowerBound = box.lowerBound - b2Vec2(by, by);
    out.upperBound = box.upperBound + b2Vec2(by, by);
    return out;
}
}  // namespace

void PhysicsWorld::Impl::FindTriggers(Collider& c) {
    b2AABB box = c._fixtures.front()->GetAABB(0);
    for (b2Fixture* f : c._fixtures) box.Combine(f->GetAABB(0));
    const b2AABB reach = Grown(box, TouchMargin);
    querying = &c;

    auto entry = std::find_if(nearby.begin(), nearby.end(), [&c](const Nearby& n) { return n.collider == &c; });
    if (entry == nearby.end()) {
        nearby.emplace_back();
        entry = nearby.end() - 1;
        entry->collider = &c;
        entry->fixtures.reserve(32);
    }
    if (entry->shapes != shapesVersion || !Contains(entry->room, reach)) {
        entry->room = Grown(reach, NearbyRoom);
        entry->shapes = shapesVersion;
        entry->fixtures.clear();
        gatherer.room = entry->room;
        gatherer.out = &entry->fixtures;
        world.QueryAABB(&gatherer, entry->room);
    }
    for (b2Fixture* f : entry->fixtures)
        if (b2TestOverlap(f->GetAABB(0), reach)) ReportFixture(f);
    // The other moving shapes, which no gathered list holds.
    for (Collider* other : moving) {
        if (other == &c || other->_rigidbody == c._rigidbody) continue;
        for (b2Fixture* f : other->_fixtures)
            if (b2TestOverlap(f->GetAABB(0), reach)) ReportFixture(f);
    }
}

void PhysicsWorld::Impl::StaticMoved(const Collider& c) {
    // A list may keep a shape that has since moved away; it is tested and found apart.
    for (Nearby& n : nearby) {
        if (n.shapes != shapesVersion) continue;
        for (b2Fixture* f : c._fixtures)
            if (b2TestOverlap(f->GetAABB(0), n.room) &&
                std::find(n.fixtures.begin(), n.fixtures.end(), f) == n.fixtures.end())
                n.fixtures.push_back(f);
    }
}

// --- Construction

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Objects may outlive the world (a test's engine goes after it): they are simply no longer simulated.
    for (Collider* c : _impl->colliders) {
        c->_world = nullptr;
        c->_body = nullptr;
        c->_rigidbody = nullptr;
        c->_fixtures.clear();
    }
    for (Collider* c : _impl->grounds) c->_world = nullptr;
    for (Rigidbody* rb : _impl->bodies) {
        rb->_world = nullptr;
        rb->_body = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    EngineContext* context = EngineContext::Current();
    return context ? context->physics : nullptr;
}

// --- Layers

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= LayerCount) ThrowArgumentOutOfRange("layerA", "layers are 0 to 31");
    if (layerB < 0 || layerB >= LayerCount) ThrowArgumentOutOfRange("layerB", "layers are 0 to 31");
    auto set = [&](int a, int b) {
        if (collide)
            _impl->matrix[a] |= (1u << b);
        else
            _impl->matrix[a] &= ~(1u << b);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    _impl->matrixChanged = true;
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= LayerCount) ThrowArgumentOutOfRange("layerA", "layers are 0 to 31");
    if (layerB < 0 || layerB >= LayerCount) ThrowArgumentOutOfRange("layerB", "layers are 0 to 31");
    return _impl->Collides(layerA, layerB);
}

// --- Ground

float PhysicsWorld::GroundHeightAt(const Vector3& point) const {
    float best = floorHeight;
    for (const Collider* g : _impl->grounds) {
        const Transform& t = g->transform;
        Vector3 local = t.InverseTransformPoint(point) - g->center;
        bool inside = false;
        if (g->shape == ColliderShape::Box) {
            inside = std::fabs(local.x) <= g->size.x * 0.5f && std::fabs(local.z) <= g->size.z * 0.5f;
        } else {
            inside = local.x * local.x + local.z * local.z <= g->radius * g->radius;
        }
        if (!inside) continue;
        float halfHeight = g->shape == ColliderShape::Box ? g->size.y * 0.5f : 0.0f;
        float top = t.TransformPoint(g->center + Vector3(0.0f, halfHeight, 0.0f)).y;
        if (top <= point.y + stepHeight && top > best) best = top;
    }
    return best;
}

// --- Queries

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
    Pair key = a._order < b._order ? Pair{nullptr, nullptr, a._order, b._order, false}
                                   : Pair{nullptr, nullptr, b._order, a._order, false};
    auto it = std::lower_bound(_impl->live.begin(), _impl->live.end(), key);
    return it != _impl->live.end() && it->SameAs(key);
}
std::size_t PhysicsWorld::LiveTriggerPairCount() const {
    return _impl->live.size();
}
std::size_t PhysicsWorld::ColliderCount() const {
    return _impl->colliders.size() + _impl->grounds.size();
}
std::size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size();
}
std::size_t PhysicsWorld::WorldBodyCount() const {
    return static_cast<std::size_t>(_impl->world.GetBodyCount());
}

// --- Shapes

namespace {

// The nearest simulated body at or above the collider.
Rigidbody* FindRigidbody(const Collider& c) {
    for (const Transform* t = &c.transform; t; t = t->Parent()) {
        if (Rigidbody* rb = t->gameObject.GetComponent<Rigidbody>())
            if (rb->IsActiveAndEnabled() && rb->IsSimulated()) return rb;
    }
    return nullptr;
}

void AddFixtures(b2Body* body, Collider& c, b2Vec2 offset, float angle, std::vector<b2Fixture*>& out) {
    Vector3 scale = glm::abs(c.transform.LossyScale());
    b2FixtureDef fd;
    fd.isSensor = c.isTrigger;
    fd.friction = std::max(0.0f, c.friction);
    fd.restitution = 0.0f;
    fd.density = 1.0f;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    auto addCircle = [&](b2Vec2 p, float r) {
        b2CircleShape s;
        s.m_p = p;
        s.m_radius = std::max(r, MinExtent);
        fd.shape = &s;
        out.push_back(body->CreateFixture(&fd));
    };
    auto addBox = [&](float hx, float hy, b2Vec2 p, float a) {
        b2PolygonShape s;
        s.SetAsBox(std::max(hx, MinExtent), std::max(hy, MinExtent), p, a);
        fd.shape = &s;
        out.push_back(body->CreateFixture(&fd));
    };
    const float planeScale = std::max(scale.x, scale.z);
    switch (c.shape) {
        case ColliderShape::Box:
            addBox(c.size.x * scale.x * 0.5f, c.size.z * scale.z * 0.5f, offset, angle);
            break;
        case ColliderShape::Circle:
            addCircle(offset, c.radius * planeScale);
            break;
        case ColliderShape::Capsule: {
            float r = c.radius * planeScale;
            if (c.direction != 0 && c.direction != 2) {  // upright: its footprint is a circle
                addCircle(offset, r);
                break;
            }
            float axisScale = c.direction == 0 ? scale.x : scale.z;
            float half = std::max(c.height * axisScale * 0.5f - r, 0.0f);
            float axisAngle = angle + (c.direction == 0 ? 0.0f : 1.5707963f);
            b2Vec2 axis = Rotate(b2Vec2(1.0f, 0.0f), axisAngle);
            if (half > MinExtent) addBox(half, r, offset, axisAngle);
            addCircle(offset + half * axis, r);
            addCircle(offset - half * axis, r);
            break;
        }
        case ColliderShape::Outline: {
            // A chain has no inside for overlap tests, so an outline only ever blocks.
            fd.isSensor = false;
            std::vector<b2Vec2> points;
            for (const std::vector<Vector2>& loop : c.outline) {
                points.clear();
                for (const Vector2& p : loop) {
                    b2Vec2 q = offset + Rotate(b2Vec2(p.x * scale.x, p.y * scale.z), angle);
                    // Box2D refuses chain points closer than its linear slop.
                    if (!points.empty() && b2DistanceSquared(points.back(), q) <= b2_linearSlop * b2_linearSlop)
                        continue;
                    points.push_back(q);
                }
                while (points.size() > 1 &&
                       b2DistanceSquared(points.back(), points.front()) <= b2_linearSlop * b2_linearSlop)
                    points.pop_back();
                if (points.size() < 3) continue;
                b2ChainShape s;
                s.CreateLoop(points.data(), static_cast<int>(points.size()));
                fd.shape = &s;
                out.push_back(body->CreateFixture(&fd));
            }
            break;
        }
    }
}

// How many fixtures AddFixtures makes at most for the collider's shape.
std::size_t FixtureCountOf(const Collider& c) {
    switch (c.shape) {
        case ColliderShape::Capsule:
            return c.direction != 0 && c.direction != 2 ? 1 : 3;
        case ColliderShape::Outline:
            return std::max<std::size_t>(c.outline.size(), 1);
        default:
            return 1;
    }
}

void ResetMass(Rigidbody& rb, b2Body* body) {
    if (body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    float k = md.mass > 0.0f ? rb.Mass() / md.mass : 1.0f;
    md.mass = rb.Mass();
    md.I *= k;
    body->SetMassData(&md);
}

}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._world) return;
    c._world = this;
    c._layer = c.gameObject.Layer();
    if (c.isGround) {
        _impl->grounds.push_back(&c);
        return;
    }
    _impl->colliders.push_back(&c);
    _impl->unbuilt.push_back(&c);
    // The room for its fixtures is taken when it is first switched on, as when it was built at once: a
    // pooled copy switched on during play then builds without allocating.
    if (c._fixtures.capacity() == 0) c._fixtures.reserve(FixtureCountOf(c));
}

void PhysicsWorld::BuildPending() {
    // A collider's shapes take its transform and its body as they are now, which is what they would have
    // become by the step anyway: a static shape follows its transform, a body's shapes are placed from it.
    std::vector<Collider*>& unbuilt = _impl->unbuilt;
    for (std::size_t i = 0; i < unbuilt.size(); ++i) {
        Collider* c = unbuilt[i];
        if (c->_world == this && !c->_body) RebuildCollider(*c);
    }
    unbuilt.clear();
}

// Takes the collider's shapes out of Box2D: off its rigidbody's body, or its own static body away.
void PhysicsWorld::DropShapes(Collider& c) {
    ++_impl->shapesVersion;
    if (c._body) {
        if (c._rigidbody) {
            for (b2Fixture* f : c._fixtures) c._body->DestroyFixture(f);
            ResetMass(*c._rigidbody, c._body);
        } else {
            _impl->world.DestroyBody(c._body);
        }
    }
    c._fixtures.clear();
    c._body = nullptr;
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    // Drop the old shapes first; the pairs they were in stay live until the next overlap test.
    DropShapes(c);
    c._rigidbody = FindRigidbody(c);

    const Vector3 position = c.transform.Position();
    const float angle = PlaneAngle(c.transform.Rotation());
    if (c._rigidbody) {
        b2Body* body = c._rigidbody->_body;
        const b2Vec2 bodyPos = body->GetPosition();
        const float bodyAngle = body->GetAngle();
        Vector3 centre = c.transform.TransformPoint(c.center);
        b2Vec2 offset = Rotate(b2Vec2(centre.x, centre.z) - bodyPos, -bodyAngle);
        c._body = body;
        AddFixtures(body, c, offset, WrapAngle(angle - bodyAngle), c._fixtures);
        ResetMass(*c._rigidbody, body);
    } else {
        b2BodyDef bd;
        bd.type = b2_staticBody;
        bd.position.Set(position.x, position.z);
        bd.angle = angle;
        c._body = _impl->world.CreateBody(&bd);
        Vector3 scale = c.transform.LossyScale();
        AddFixtures(c._body, c, b2Vec2(c.center.x * scale.x, c.center.z * scale.z), 0.0f, c._fixtures);
        c._staticPosition = position;
        c._staticYaw = angle;
        c._seenPose = 0;
    }
}

void PhysicsWorld::ForgetCollider(Collider& c) {
    std::erase_if(_impl->pendingExits, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    if (c._world != this) return;
    std::erase_if(_impl->live, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    RemoveCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c._world != this) return;
    if (c.isGround) {
        std::erase(_impl->grounds, &c);
        c._world = nullptr;
        return;
    }
    // Every overlap the collider was in ends now; the exits go out with the next trigger dispatch.
    auto& live = _impl->live;
    for (auto it = live.begin(); it != live.end();) {
        if (it->a == &c || it->b == &c) {
            if (it->entered) _impl->pendingExits.push_back(*it);
            it = live.erase(it);
        } else {
            ++it;
        }
    }
    if (!c._body) std::erase(_impl->unbuilt, &c);
    DropShapes(c);
    c._rigidbody = nullptr;
    c._world = nullptr;
    std::erase(_impl->colliders, &c);
    std::erase_if(_impl->nearby, [&c](const Impl::Nearby& n) { return n.collider == &c; });
}

void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
    if (rb._world) return;
    b2BodyDef bd;
    bd.type = rb._isKinematic ? b2_kinematicBody : b2_dynamicBody;
    const Vector3 p = rb.transform.Position();
    bd.position.Set(p.x, p.z);
    bd.angle = PlaneAngle(rb.transform.Rotation());
    bd.fixedRotation = HasAny(rb._constraints, RigidbodyConstraints::FreezeRotationY);
    bd.linearDamping = rb.linearDamping;
    bd.linearVelocity.Set(rb._velocity.x, rb._velocity.z);
    bd.bullet = false;
    rb._body = _impl->world.CreateBody(&bd);
    rb._world = this;
    rb._writtenPosition = p;
    rb._writtenYaw = bd.angle;
    ResetMass(rb, rb._body);
    _impl->bodies.push_back(&rb);
    // Colliders enabled before their body joined were static until now.
    // (Colliders not yet built find their body when they are.)
    for (Collider* c : std::vector<Collider*>(_impl->colliders))
        if (c->_body && c->_rigidbody != &rb && FindRigidbody(*c) == &rb) RebuildCollider(*c);
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
    if (rb._world != this) return;
    ++_impl->shapesVersion;
    const b2Vec2 v = rb._body->GetLinearVelocity();
    rb._velocity.x = v.x;
    rb._velocity.z = v.y;
    std::vector<Collider*> attached;
    for (Collider* c : _impl->colliders)
        if (c->_rigidbody == &rb) attached.push_back(c);
    for (Collider* c : attached) {
        for (b2Fixture* f : c->_fixtures) rb._body->DestroyFixture(f);
        c->_fixtures.clear();
        c->_body = nullptr;
        c->_rigidbody = nullptr;
    }
    _impl->world.DestroyBody(rb._body);
    rb._body = nullptr;
    rb._world = nullptr;
    std::erase(_impl->bodies, &rb);
    // What is left of the object still stands in the way, as static shapes.
    for (Collider* c : attached) RebuildCollider(*c);
}

void PhysicsWorld::RefreshRigidbody(Rigidbody& rb) {
    if (rb._world != this) return;
    b2Body* body = rb._body;
    body->SetType(rb._isKinematic ? b2_kinematicBody : b2_dynamicBody);
    body->SetFixedRotation(HasAny(rb._constraints, RigidbodyConstraints::FreezeRotationY));
    body->SetLinearDamping(rb.linearDamping);
    ResetMass(rb, body);
}

// --- Trigger delivery

namespace {

enum class TriggerKind { Enter, Stay, Exit };

void DeliverTo(GameObject& receiver, Collider& other, TriggerKind kind) {
    const auto& components = receiver.Components();
    // By index: a callback may add components, which hear from the next event on.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.IsAlive() || !c.IsActiveAndEnabled()) continue;
        switch (kind) {
            case TriggerKind::Enter:
                Scene::Guard(c, "OnTriggerEnter", [&c, &other] { c.OnTriggerEnter(other); });
                break;
            case TriggerKind::Stay:
                Scene::Guard(c, "OnTriggerStay", [&c, &other] { c.OnTriggerStay(other); });
                break;
            case TriggerKind::Exit:
                Scene::Guard(c, "OnTriggerExit", [&c, &other] { c.OnTriggerExit(other); });
                break;
        }
    }
}

// The collider's own object hears of it, and so does the object of the body it moves with.
void DeliverSide(Collider& self, Rigidbody* body, Collider& other, TriggerKind kind) {
    GameObject& own = self.gameObject;
    if (own.IsAlive()) DeliverTo(own, other, kind);
    if (body && body->IsAlive() && &body->gameObject != &own && body->gameObject.IsAlive())
        DeliverTo(body->gameObject, other, kind);
}

}  // namespace

void PhysicsWorld::ColliderDestroyed(Collider& c) {
    // Between steps a destroyed collider's memory goes at the end of the frame, so its exits cannot
    // wait for the next step: they are delivered now, while both sides are still there to be told.
    auto& pending = _impl->pendingExits;
    if (pending.empty()) return;
    std::vector<Pair> mine;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->a == &c || it->b == &c) {
            mine.push_back(*it);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    if (mine.empty()) return;
    Time::FixedStepScope scope;
    for (Pair& p : mine) {
        DeliverSide(*p.a, p.a->gameObject.GetComponentInParent<Rigidbody>(), *p.b, TriggerKind::Exit);
        DeliverSide(*p.b, p.b->gameObject.GetComponentInParent<Rigidbody>(), *p.a, TriggerKind::Exit);
    }
}

// --- The step

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    Impl& im = *_impl;

    // 1. Carry game-code changes into the world. Layers are read again only after one changed somewhere;
    // until then only the static colliders are looked at, in the same order.
    const bool relayer = im.matrixChanged || GameObject::LayerChanges() != im.seenLayerChanges;
    im.seenLayerChanges = GameObject::LayerChanges();
    auto follow = [&im](Collider* c) {
        if (c->transform.PoseVersion() == c->_seenPose) return;
        c->_seenPose = c->transform.PoseVersion();
        const Vector3 p = c->transform.Position();
        const Quaternion q = c->transform.Rotation();
        // Most static colliders never move: an unchanged rotation needs no angle worked out.
        if (q == c->_staticRotation && glm::distance(p, c->_staticPosition) <= PoseTolerance) return;
        const float a = PlaneAngle(q);
        c->_staticRotation = q;
        if (glm::distance(p, c->_staticPosition) > PoseTolerance || std::fabs(a - c->_staticYaw) > PoseTolerance) {
            c->_body->SetTransform(b2Vec2(p.x, p.z), a);
            im.StaticMoved(*c);
            c->_staticPosition = p;
            c->_staticYaw = a;
        }
    };
    if (relayer) {
        for (Collider* c : im.colliders) {
            const int layer = c->gameObject.Layer();
            if (layer != c->_layer || im.matrixChanged) {
                c->_layer = layer;
                for (b2Fixture* f : c->_fixtures) f->Refilter();
            }
            if (!c->_rigidbody && c->_body) follow(c);
        }
    } else {
        // Which colliders stand on their own static body changes only with their shapes.
        if (im.staticsVersion != im.shapesVersion) {
            im.staticsVersion = im.shapesVersion;
            im.statics.clear();
            for (Collider* c : im.colliders)
                if (!c->_rigidbody && c->_body) im.statics.push_back(c);
        }
        for (Collider* c : im.statics) follow(c);
    }
    if (relayer)
        for (Collider* g : im.grounds) g->_layer = g->gameObject.Layer();
    im.matrixChanged = false;

    for (Rigidbody* rb : im.bodies) {
        b2Body* body = rb->_body;
        const Vector3 p = rb->transform.Position();
        const Quaternion q = rb->transform.Rotation();
        if (std::memcmp(&q, &rb->_headingFor, sizeof q) != 0) {
            rb->_headingFor = q;
            rb->_heading = PlaneAngle(q);
        }
        const float a = rb->_heading;
        if (rb->_isKinematic) {
            b2Vec2 delta = b2Vec2(p.x, p.z) - body->GetPosition();
            float turn = WrapAngle(a - body->GetAngle());
            if (delta.Length() > KinematicTeleportDistance) {
                body->SetTransform(b2Vec2(p.x, p.z), a);
                body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                body->SetAngularVelocity(0.0f);
            } else {
                body->SetLinearVelocity((1.0f / dt) * delta);
                body->SetAngularVelocity(turn / dt);
            }
            continue;
        }
        const bool moved = std::fabs(p.x - rb->_writtenPosition.x) > PoseTolerance ||
                           std::fabs(p.z - rb->_writtenPosition.z) > PoseTolerance;
        const bool turned = std::fabs(WrapAngle(a - rb->_writtenYaw)) > PoseTolerance;
        if (moved || turned) body->SetTransform(b2Vec2(p.x, p.z), a);
        b2Vec2 v = body->GetLinearVelocity();
        if (HasAny(rb->_constraints, RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
        if (HasAny(rb->_constraints, RigidbodyConstraints::FreezePositionZ)) v.y = 0.0f;
        body->SetLinearVelocity(v);
        rb->_writtenPosition = p;  // the vertical base for this step
    }

    // Shapes enabled since the last step join now that every body stands where its transform says, so a
    // shape is placed from its body exactly as its transform places it.
    BuildPending();

    // 2. Step, then write dynamic bodies back.
    im.world.Step(dt, VelocityIterations, PositionIterations);

    for (Rigidbody* rb : im.bodies) {
        b2Body* body = rb->_body;
        if (rb->_isKinematic) {
            const b2Vec2 v = body->GetLinearVelocity();
            rb->_velocity = Vector3(v.x, 0.0f, v.y);
            rb->_writtenPosition = rb->transform.Position();
            rb->_writtenYaw = body->GetAngle();
            continue;
        }
        const Vector3 before = rb->_writtenPosition;
        b2Vec2 pos = body->GetPosition();
        if (HasAny(rb->_constraints, RigidbodyConstraints::FreezePositionX)) pos.x = before.x;
        if (HasAny(rb->_constraints, RigidbodyConstraints::FreezePositionZ)) pos.y = before.z;
        if (pos.x != body->GetPosition().x || pos.y != body->GetPosition().y) body->SetTransform(pos, body->GetAngle());
        const b2Vec2 v = body->GetLinearVelocity();
        float y = before.y;
        float vy = rb->_velocity.y;
        if (HasAny(rb->_constraints, RigidbodyConstraints::FreezePositionY)) {
            vy = 0.0f;
        } else {
            const float ground = GroundHeightAt(Vector3(pos.x, before.y, pos.y));
            y = before.y + vy * dt;
            if (y <= ground) {
                y = ground;
                if (vy < 0.0f) vy = 0.0f;
            }
        }
        rb->_velocity = Vector3(v.x, vy, v.y);
        const Vector3 next(pos.x, y, pos.y);
        if (next != before) rb->transform.SetPosition(next);
        const float bodyAngle = body->GetAngle();
        const float turn = WrapAngle(bodyAngle - rb->_writtenYaw);
        if (!HasAny(rb->_constraints, RigidbodyConstraints::FreezeRotationY) && std::fabs(turn) > 1e-6f)
            rb->transform.SetRotation(glm::angleAxis(-turn, math::Up) * rb->transform.Rotation());
        rb->_writtenPosition = next;
        rb->_writtenYaw = bodyAngle;
    }

    // 3. Triggers: find this step's overlaps and compare them with the live ones.
    // Two static colliders never meet, so every overlap has a collider moving with a body on one side: only
    // those few search the world (most triggers are static, and most of what is near them is static too).
    im.found.clear();
    // Which colliders ride a body changes only with their shapes.
    if (im.movingVersion != im.shapesVersion) {
        im.movingVersion = im.shapesVersion;
        im.moving.clear();
        for (Collider* c : im.colliders)
            if (c->_rigidbody && !c->_fixtures.empty()) im.moving.push_back(c);
    }
    for (Collider* c : im.moving) im.FindTriggers(*c);
    im.querying = nullptr;
    std::sort(im.found.begin(), im.found.end());
    im.found.erase(
        std::unique(im.found.begin(), im.found.end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
        im.found.end());

    // Merge: what left the set exits now, what joined enters, what stayed stays.
    im.events.clear();
    {
        auto o = im.live.begin();
        auto n = im.found.begin();
        while (o != im.live.end() || n != im.found.end()) {
            if (n == im.found.end() || (o != im.live.end() && *o < *n)) {
                if (o->entered) im.pendingExits.push_back(*o);
                ++o;
            } else if (o == im.live.end() || *n < *o) {
                im.events.push_back(*n);  // entered = false: an enter
                ++n;
            } else {
                n->entered = o->entered;
                if (o->entered) im.events.push_back(*n);  // a stay
                ++o;
                ++n;
            }
        }
    }
    im.live.swap(im.found);
    // The buffer that will collect the next step's overlaps grows along with the one it traded with, so a
    // new high in overlaps costs one allocation, not one at every other step.
    if (im.found.capacity() < im.live.capacity()) im.found.reserve(im.live.capacity());

    auto liveFind = [&im](const Pair& p) -> Pair* {
        auto it = std::lower_bound(im.live.begin(), im.live.end(), p);
        return it != im.live.end() && it->SameAs(p) ? &*it : nullptr;
    };
    auto drainExits = [&im] {
        // Exits may disable more colliders; those exits join the queue and go out in this loop too.
        while (!im.pendingExits.empty()) {
            im.exitBatch.clear();
            im.exitBatch.swap(im.pendingExits);
            for (Pair& p : im.exitBatch) {
                DeliverSide(*p.a, p.a->gameObject.GetComponentInParent<Rigidbody>(), *p.b, TriggerKind::Exit);
                DeliverSide(*p.b, p.b->gameObject.GetComponentInParent<Rigidbody>(), *p.a, TriggerKind::Exit);
            }
        }
    };

    drainExits();
    // Enters first (in pair order), then stays: a pair removed by an earlier callback is skipped.
    for (int pass = 0; pass < 2; ++pass) {
        const TriggerKind kind = pass == 0 ? TriggerKind::Enter : TriggerKind::Stay;
        for (const Pair& e : im.events) {
            if ((kind == TriggerKind::Enter) == e.entered) continue;
            Pair* p = liveFind(e);
            if (!p) continue;
            if (kind == TriggerKind::Enter) {
                if (p->entered) continue;
                p->entered = true;
            }
            Collider* a = p->a;
            Collider* b = p->b;
            // Both sides hear it even if a's callbacks end the pair; the exit then follows for both.
            Rigidbody* bodyB = b->_rigidbody;
            DeliverSide(*a, a->_rigidbody, *b, kind);
            DeliverSide(*b, bodyB, *a, kind);
        }
        drainExits();
    }
}

void PhysicsWorld::OnSceneUnload() {
    // The teardown disables every collider of the old scene; nobody is left to hear those exits.
    _impl->pendingExits.clear();
}

}  // namespace engine

// Box2D times every step and every island with gettimeofday for a profile we never read: at the thousands
// of steps a second of a fast headless run, those clock reads were a twentieth of all its work. These take
// the place of the library's own (it calls them through the dynamic linker, which finds the executable's
// first), so b2World::GetProfile reads zeros.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
