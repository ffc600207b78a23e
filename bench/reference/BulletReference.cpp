#include "reference/BulletReference.h"

#include <btBulletDynamicsCommon.h>

namespace {
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

struct BulletReferenceWorld::Impl {
  btDefaultCollisionConfiguration Config;
  btCollisionDispatcher Dispatcher{&Config};
  btDbvtBroadphase Broadphase;
  btSequentialImpulseConstraintSolver Solver;
  btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};
  std::vector<std::unique_ptr<btCollisionShape>> Shapes;
  std::unique_ptr<btRigidBody> Floor;
  std::vector<std::unique_ptr<btRigidBody>> Bodies;

  ~Impl() {
    for (auto& body : Bodies) World.removeRigidBody(body.get());
    if (Floor) World.removeRigidBody(Floor.get());
  }
};

BulletReferenceWorld::BulletReferenceWorld(ReferenceBox floor, const std::vector<ReferenceBody>& bodies,
                                           Vector3 gravity, float angularDamping)
    : _impl(std::make_unique<Impl>()) {
  Impl& w = *_impl;
  w.World.setGravity(ToBt(gravity));
  auto floorShape = std::make_unique<btBoxShape>(ToBt(floor.HalfExtents));
  btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, floorShape.get());
  floorInfo.m_startWorldTransform.setOrigin(ToBt(floor.Center));
  w.Floor = std::make_unique<btRigidBody>(floorInfo);
  w.World.addRigidBody(w.Floor.get());
  w.Shapes.push_back(std::move(floorShape));

  for (const ReferenceBody& reference : bodies) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(reference.Boxes.size()));
    for (const ReferenceBox& box : reference.Boxes) {
      auto child = std::make_unique<btBoxShape>(ToBt(box.HalfExtents));
      btTransform local;
      local.setIdentity();
      local.setOrigin(ToBt(box.Center));
      compound->addChildShape(local, child.get());
      w.Shapes.push_back(std::move(child));
    }
    btVector3 inertia;
    compound->calculateLocalInertia(reference.Mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(reference.Mass, nullptr, compound.get(), inertia);
    info.m_startWorldTransform = btTransform(ToBt(reference.Rotation), ToBt(reference.Position));
    info.m_angularDamping = angularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    body->setActivationState(DISABLE_DEACTIVATION);
    w.World.addRigidBody(body.get());
    w.Bodies.push_back(std::move(body));
    w.Shapes.push_back(std::move(compound));
  }
}

BulletReferenceWorld::~BulletReferenceWorld() = default;

void BulletReferenceWorld::Step(float step, const std::vector<Vector3>& drive) {
  for (size_t i = 0; i < _impl->Bodies.size() && i < drive.size(); ++i) {
    btRigidBody& body = *_impl->Bodies[i];
    btVector3 v = body.getLinearVelocity();
    body.setLinearVelocity(btVector3(drive[i].x, v.y(), drive[i].z));
  }
  _impl->World.stepSimulation(step, 0, step);
}

size_t BulletReferenceWorld::BodyCount() const { return _impl->Bodies.size(); }

Vector3 BulletReferenceWorld::Position(size_t body) const {
  return FromBt(_impl->Bodies.at(body)->getWorldTransform().getOrigin());
}

int BulletReferenceWorld::TouchingPairs() const {
  int touching = 0;
  for (int i = 0; i < _impl->Dispatcher.getNumManifolds(); ++i) {
    if (_impl->Dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
  }
  return touching;
}
