/*
 * Builds a bare Bullet world from plain descriptions of boxes, spheres and velocities, and steps
 * it by exact time steps. Both constructors fill an Impl with the static boxes first and then the
 * moving bodies through AddBody, in the caller's order, which is the order the drive list and
 * Position index by. Only the constructor taking a scene installs the layer filter. Bullet keeps
 * raw pointers to shapes, bodies and the filter, so Impl owns them for as long as the world lives.
 */
#include "reference/BulletReference.h"

#include <btBulletDynamicsCommon.h>

namespace {
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

// The layer table's verdict on a pair, as our physics layer asks it when the broadphase finds one.
struct LayerTable : btOverlapFilterCallback {
  uint32_t Collides[32];
  // Once installed, this replaces Bullet's own group and mask test. A refused pair never enters
  // the pair cache, so it costs no contact work.
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    auto* objectA = static_cast<btCollisionObject*>(a->m_clientObject);
    auto* objectB = static_cast<btCollisionObject*>(b->m_clientObject);
    // The mask keeps the array index and the shift within 0 to 31. Only layer a's row is read and
    // either object may come first, so the table must be symmetric. With Collides[2] = 9 (bits 0
    // and 3), layers 2 and 3 give (9 >> 3) & 1 = 1 and collide.
    int layerA = objectA->getUserIndex() & 31, layerB = objectB->getUserIndex() & 31;
    return (Collides[layerA] >> layerB) & 1u;
  }
};

struct BulletReferenceWorld::Impl {
  btDefaultCollisionConfiguration Config;
  btCollisionDispatcher Dispatcher{&Config};
  btDbvtBroadphase Broadphase;
  btSequentialImpulseConstraintSolver Solver;
  btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};
  // Declared after World and so destroyed before it, but after the bodies that point to these
  // shapes.
  std::vector<std::unique_ptr<btCollisionShape>> Shapes;
  std::unique_ptr<btRigidBody> Floor;
  std::vector<std::unique_ptr<btRigidBody>> Statics;
  std::vector<std::unique_ptr<btRigidBody>> Bodies;
  LayerTable Table;

  // Bodies must leave while they still exist: the world's destructor walks the objects it still
  // holds.
  ~Impl() {
    for (auto& body : Bodies) World.removeRigidBody(body.get());
    for (auto& body : Statics) World.removeRigidBody(body.get());
    if (Floor) World.removeRigidBody(Floor.get());
  }

  void AddBody(const ReferenceBody& reference, float angularDamping) {
    std::unique_ptr<btCollisionShape> shape;
    if (reference.SphereRadius > 0) {
      shape = std::make_unique<btSphereShape>(reference.SphereRadius);
    } else {
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(reference.Boxes.size()));
      for (const ReferenceBox& box : reference.Boxes) {
        auto child = std::make_unique<btBoxShape>(ToBt(box.HalfExtents));
        btTransform local;
        local.setIdentity();
        local.setOrigin(ToBt(box.Center));
        compound->addChildShape(local, child.get());
        // The compound stores only a raw pointer to its child, so the child is kept here.
        Shapes.push_back(std::move(child));
      }
      shape = std::move(compound);
    }
    btVector3 inertia;
    // Without an inertia Bullet would never let the body turn. For a compound it is that of the
    // box around all the children, and the centre of mass stays at the body's origin.
    shape->calculateLocalInertia(reference.Mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(reference.Mass, nullptr, shape.get(), inertia);
    // With no motion state the body takes its starting pose from here, so it must be set before
    // the body is made.
    info.m_startWorldTransform = btTransform(ToBt(reference.Rotation), ToBt(reference.Position));
    info.m_angularDamping = angularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    // Resting bodies would otherwise fall asleep and drop out of the step, making it cheaper as
    // the run goes on.
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setLinearVelocity(ToBt(reference.Velocity));
    body->setAngularVelocity(ToBt(reference.AngularVelocity));
    // Set before the body is added, since adding it can already look for overlaps and ask the
    // layer table.
    body->setUserIndex(reference.Layer);
    World.addRigidBody(body.get());
    Bodies.push_back(std::move(body));
    Shapes.push_back(std::move(shape));
  }
};

BulletReferenceWorld::BulletReferenceWorld(ReferenceBox floor, const std::vector<ReferenceBody>& bodies,
                                           Vector3 gravity, float angularDamping)
    : _impl(std::make_unique<Impl>()) {
  Impl& w = *_impl;
  w.World.setGravity(ToBt(gravity));
  auto floorShape = std::make_unique<btBoxShape>(ToBt(floor.HalfExtents));
  // Mass 0 makes the body static, so it needs no inertia.
  btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, floorShape.get());
  floorInfo.m_startWorldTransform.setOrigin(ToBt(floor.Center));
  w.Floor = std::make_unique<btRigidBody>(floorInfo);
  w.World.addRigidBody(w.Floor.get());
  w.Shapes.push_back(std::move(floorShape));

  // No filter is installed here, so the bodies' Layer values have no effect.
  for (const ReferenceBody& reference : bodies) w.AddBody(reference, angularDamping);
}

BulletReferenceWorld::BulletReferenceWorld(const ReferenceScene& scene) : _impl(std::make_unique<Impl>()) {
  Impl& w = *_impl;
  std::copy(std::begin(scene.Collides), std::end(scene.Collides), std::begin(w.Table.Collides));
  w.World.getPairCache()->setOverlapFilterCallback(&w.Table);
  w.World.setGravity(ToBt(scene.Gravity));
  for (const ReferenceStatic& fixed : scene.Statics) {
    auto shape = std::make_unique<btBoxShape>(ToBt(fixed.Box.HalfExtents));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    info.m_startWorldTransform = btTransform(ToBt(fixed.Rotation), ToBt(fixed.Box.Center));
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(fixed.Layer);
    // Added to the existing flags, because the zero mass has already set the static one. Contacts
    // are still generated, so TouchingPairs counts them.
    if (fixed.Trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    w.World.addRigidBody(body.get());
    w.Statics.push_back(std::move(body));
    w.Shapes.push_back(std::move(shape));
  }
  for (const ReferenceBody& reference : scene.Bodies) w.AddBody(reference, scene.AngularDamping);
}

BulletReferenceWorld::~BulletReferenceWorld() = default;

void BulletReferenceWorld::Step(float step, const std::vector<Vector3>& drive) {
  // Stops at the shorter list: with five bodies and three entries, the last two keep their own
  // velocities.
  for (size_t i = 0; i < _impl->Bodies.size() && i < drive.size(); ++i) {
    btRigidBody& body = *_impl->Bodies[i];
    btVector3 v = body.getLinearVelocity();
    body.setLinearVelocity(btVector3(drive[i].x, v.y(), drive[i].z));
  }
  // Zero substeps makes Bullet advance once by the whole step. With its default 1/60 s substeps,
  // 0.02 s would simulate 0.0167 and carry 0.0033 over.
  _impl->World.stepSimulation(step, 0, step);
}

void BulletReferenceWorld::Step(float step) { _impl->World.stepSimulation(step, 0, step); }

size_t BulletReferenceWorld::BodyCount() const { return _impl->Bodies.size(); }

Vector3 BulletReferenceWorld::Position(size_t body) const {
  return FromBt(_impl->Bodies.at(body)->getWorldTransform().getOrigin());
}

int BulletReferenceWorld::TouchingPairs() const {
  int touching = 0;
  for (int i = 0; i < _impl->Dispatcher.getNumManifolds(); ++i) {
    // Bullet keeps a manifold while bounding boxes overlap, even when the shapes do not touch, so
    // empty ones are skipped.
    if (_impl->Dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
  }
  return touching;
}
