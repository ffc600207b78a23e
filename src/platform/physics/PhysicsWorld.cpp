/*
 * Keeps a Bullet world in line with the Rigidbody and Collider components and turns Bullet's
 * contacts back into component events. Registering or changing a component mostly sets flags;
 * Prepare, which Step and both queries run first, does the work behind them. Solid colliders under
 * a body become parts of that body's shape, while triggers and colliders without a body get a
 * collision object of their own. After simulating, Step writes poses back and gathers the new
 * contacts into a list before it calls any handler, so handlers do not run during the walk over
 * Bullet's manifolds.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletWorld.h"

namespace {
// Spreads each input bit over the whole result. Every step can be undone (xor with a shifted copy,
// multiplication by an odd number), so different inputs give different outputs.
uint64_t Mix(uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

// Changes whenever a transform between `t` and `stop` (exclusive) changes or is re-parented.
uint64_t ChainStamp(const Transform* t, const Transform* stop) {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  // When `stop` is not among the ancestors the walk runs on to the root. DetectBodyChanges relies
  // on this: a part moved out from under its body gets a different stamp.
  for (; t && t != stop; t = t->Parent()) {
    // The address is mixed in beside the stamp, so a new parent that happens to have the same
    // stamp still changes the result.
    h = Mix(h ^ reinterpret_cast<uintptr_t>(t));
    h = Mix(h ^ t->ChangeStamp());
  }
  return h;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// Scales are kept away from zero so that a squashed object never hands Bullet a degenerate shape.
Vector3 SafeScale(Vector3 v) {
  // The sign is dropped too: a scale of (-2, 1, 0) becomes (2, 1, 0.0001).
  Vector3 a = Abs(v);
  constexpr float kMin = 1e-4f;
  return {std::max(a.x, kMin), std::max(a.y, kMin), std::max(a.z, kMin)};
}

// The smaller id goes into the upper half, so the order of the arguments does not matter: (7, 3)
// and (3, 7) both give 3 * 2^32 + 7.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

btTransform MakeTransform(Vector3 position, Quaternion rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// Bullet's shape for one collider at the given (absolute) scale; appends meshes to `shapes`.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, Vector3 scale, ShapeSet& shapes,
                                            float& innerRadius) {
  Vector3 s = SafeScale(scale);
  switch (collider.Shape()) {
    case ColliderShape::Box: {
      Vector3 half = Vector3::Scale(static_cast<const BoxCollider&>(collider).Size(), s) * 0.5f;
      float smallest = std::min({half.x, half.y, half.z});
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet's collision margin lies inside the box, so it must shrink with thin ones: a
      // smallest half extent of 0.05 gives a margin of 0.01, while 0.2 and above give the full
      // 0.04.
      box->setMargin(std::min(0.04f, 0.2f * smallest));
      // The radius of the largest ball that fits inside the shape. Rebuild takes its continuous
      // collision limits from it.
      innerRadius = smallest;
      return box;
    }
    case ColliderShape::Sphere: {
      // Bullet's sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2,
      // 3) becomes 1.5.
      float r = static_cast<const SphereCollider&>(collider).Radius() * std::max({s.x, s.y, s.z});
      innerRadius = r;
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      int axis = capsule.Direction();
      float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
      // The radius follows the larger of the two scales across the axis, since the cross-section
      // has to stay round.
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = capsule.Radius() * across;
      // Bullet's capsule height leaves out the two round caps: height 2 with radius 0.5 gives a
      // cylinder of 1. A height below the diameter gives 0, which is a plain sphere.
      float cylinder = std::max(0.0f, capsule.Height() * along - 2 * r);
      innerRadius = r;
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderShape::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      auto triangles = std::make_unique<btTriangleMesh>();
      const auto& v = mesh.Vertices();
      const auto& t = mesh.Triangles();
      // Up to two indices left over at the end are ignored: seven indices give two triangles.
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        triangles->addTriangle(ToBt(Vector3::Scale(v[static_cast<size_t>(t[i])], s)),
                               ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 1])], s)),
                               ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 2])], s)));
      }
      auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
      // The Bullet shape only points to the triangle data, so the ShapeSet must own it for as long
      // as the shape lives.
      shapes.Meshes.push_back(std::move(triangles));
      // A mesh is a surface with no inside. Zero also turns off continuous collision in Rebuild,
      // which asks for a radius above 0.
      innerRadius = 0;
      return shape;
    }
  }
  return nullptr;
}

// Attach gives a collider that fails this neither a place in a body nor an object of its own, so
// MakeShape is not asked for an empty mesh.
bool HasGeometry(const Collider& collider) {
  if (!collider.Valid()) return false;
  if (collider.Shape() == ColliderShape::Mesh) return !static_cast<const MeshCollider&>(collider).Triangles().empty();
  return true;
}

const char* ShapeName(ColliderShape shape) {
  switch (shape) {
    case ColliderShape::Box: return "BoxCollider";
    case ColliderShape::Sphere: return "SphereCollider";
    case ColliderShape::Capsule: return "CapsuleCollider";
    case ColliderShape::Mesh: return "MeshCollider";
  }
  return "Collider";
}

// Sends to every component of the object, enabled or not (a switched-off component still hears its
// contacts), index by index because a handler may add components.
template <class Send>
void SendToComponents(SceneObject& object, Send send) {
  // Checked once, before the first call: components later in the list still get the event if an
  // earlier one deactivates the object.
  if (!object.ActiveInHierarchy()) return;
  for (size_t i = 0; i < object.Components().size(); ++i) send(*object.Components()[i]);
}
}  // namespace

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  auto* a = static_cast<btCollisionObject*>(proxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(proxy1->m_clientObject);
  auto* infoA = a ? static_cast<const PhysicsObject*>(a->getUserPointer()) : nullptr;
  auto* infoB = b ? static_cast<const PhysicsObject*>(b->getUserPointer()) : nullptr;
  // An object without our user pointer has no layer to judge by, so its pair is kept.
  // CollectEvents skips such pairs.
  if (!infoA || !infoB) return true;
  return World->Allowed(*infoA, *infoB);
}

PhysicsWorld::PhysicsWorld() {
  // Every bit of every row is set, so all layers collide until told otherwise.
  std::fill(std::begin(Collides), std::end(Collides), ~0u);
  Filter.World = this;
  World.getPairCache()->setOverlapFilterCallback(&Filter);
  // Gravity, forces and drag are integrated by us before each step (see Integrate).
  World.setGravity(btVector3(0, 0, 0));
  // Static objects sleep; their bounds are updated when their transforms move.
  World.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Bullet holds plain pointers to the objects, so they leave its world before their owners free
  // them. Clearing _state tells components that outlive this world that they are no longer
  // registered.
  for (auto& body : Bodies) {
    RemoveFromWorld(body->Info);
    body->Owner->_state = nullptr;
  }
  for (auto& collider : Colliders) {
    RemoveFromWorld(collider->Info);
    collider->Owner->_state = nullptr;
  }
}

bool PhysicsWorld::Allowed(const PhysicsObject& a, const PhysicsObject& b) const {
  if (!LayersCollide(a.Layer, b.Layer)) return false;
  // Keeps a body from meeting the triggers it carries itself.
  if (a.Body && a.Body == b.Body) return false;
  bool trigger = a.Type == PhysicsObject::Kind::Trigger || b.Type == PhysicsObject::Kind::Trigger;
  // A kinematic body is enough to enter a trigger, but a solid pair needs a dynamic side:
  // kinematic against static passes here with a trigger and fails without one.
  if (trigger) return a.HasBody() || b.HasBody();
  return a.Dynamic || b.Dynamic;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Register(Rigidbody& body) {
  if (body._state) return;
  auto state = std::make_unique<BodyState>();
  state->World = this;
  state->Owner = &body;
  state->Index = Bodies.size();
  body._state = state.get();
  Bodies.push_back(std::move(state));
  // Colliders below now may belong to this body.
  for (Collider* collider : body.GetSceneObject().GetComponentsInChildren<Collider>(true)) {
    // Only flagged here; ProcessPending looks up the owning body again. Colliders that are not
    // registered yet are left alone.
    if (collider->_state) MarkChanged(*collider);
  }
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  BodyState* state = body._state;
  if (!state) return;
  // Bullet holds the current velocity at this point. It is copied to the component so that
  // registering the body again can carry on from it.
  if (body.SimulationOwnsVelocity()) {
    body._velocity = FromBt(state->Body->getLinearVelocity());
    body._angularVelocity = FromBt(state->Body->getAngularVelocity());
  }
  RemoveFromWorld(state->Info);
  // Covers carried triggers as well as solid parts. The link is cut before the state is freed,
  // because Detach would follow it later, and the mark makes each collider look for another body
  // further up.
  for (auto& collider : Colliders) {
    if (collider->Attached == &body) {
      collider->PartOfBody = false;
      collider->Attached = nullptr;
      MarkChanged(*collider->Owner);
    }
  }
  size_t index = state->Index;
  body._state = nullptr;
  // The last entry fills the gap, so removal does not shift the rest: taking index 1 out of four
  // moves index 3 there. Its Index must be updated with it. The order of Bodies is therefore not
  // stable.
  if (index + 1 != Bodies.size()) {
    Bodies[index] = std::move(Bodies.back());
    Bodies[index]->Index = index;
  }
  Bodies.pop_back();
}

void PhysicsWorld::Register(Collider& collider) {
  if (collider._state) return;
  auto state = std::make_unique<ColliderState>();
  state->World = this;
  state->Owner = &collider;
  // Ids count upwards and are not handed back on Unregister, so a pair key remembered from the
  // last step is not taken over by a newcomer. Sorting by Id gives registration order.
  state->Id = NextColliderId++;
  state->Index = Colliders.size();
  collider._state = state.get();
  Colliders.push_back(std::move(state));
  AnyPending = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
  ColliderState* state = collider._state;
  if (!state) return;
  // Must come first, while the state still exists: it takes the collider out of its body's parts
  // and its object out of Bullet.
  Detach(*state);
  size_t index = state->Index;
  collider._state = nullptr;
  if (index + 1 != Colliders.size()) {
    Colliders[index] = std::move(Colliders.back());
    Colliders[index]->Index = index;
  }
  Colliders.pop_back();
}

void PhysicsWorld::MarkChanged(Collider& collider) {
  if (!collider._state) return;
  collider._state->Pending = true;
  AnyPending = true;
}

void PhysicsWorld::MarkChanged(Rigidbody& body) {
  if (!body._state) return;
  // Rebuild makes a new Bullet body that starts from the component's velocity. Without this copy,
  // a moving body would fall back to an old velocity whenever its settings or parts change.
  if (body.SimulationOwnsVelocity()) {
    body._velocity = FromBt(body._state->Body->getLinearVelocity());
    body._angularVelocity = FromBt(body._state->Body->getAngularVelocity());
  }
  body._state->Dirty = true;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
  // Starts at the collider's own object, so the nearest registered body wins. Bodies that are not
  // registered, or belong to another world, are passed over and the search goes on upwards.
  for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
    for (Rigidbody* body : t->GetSceneObject().GetComponents<Rigidbody>()) {
      if (body->_state && body->_state->World == this) return body;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bringing Bullet up to date

void PhysicsWorld::ProcessPending() {
  while (AnyPending) {
    // Cleared before the pass, so that a collider marked while it runs leads to another pass.
    AnyPending = false;
    for (size_t i = 0; i < Colliders.size(); ++i) {
      ColliderState& state = *Colliders[i];
      if (!state.Pending) continue;
      state.Pending = false;
      Detach(state);
      Attach(state);
    }
  }
}

void PhysicsWorld::Detach(ColliderState& state) {
  if (state.PartOfBody && state.Attached && state.Attached->_state) {
    BodyState& body = *state.Attached->_state;
    std::erase(body.Parts, state.Owner);
    // The body's Info.Parts still lists this collider until Rebuild runs. The dirty flag set here
    // keeps DetectBodyChanges from following that pointer in the meantime.
    MarkChanged(*state.Attached);
  }
  state.PartOfBody = false;
  state.Attached = nullptr;
  // The order matters: Bullet lets go of the object first, then the object is freed, then the
  // shape it points to.
  RemoveFromWorld(state.Info);
  state.Object.reset();
  state.Shapes.Clear();
  state.Info = PhysicsObject{};
}

void PhysicsWorld::Attach(ColliderState& state) {
  Collider& collider = *state.Owner;
  Rigidbody* body = FindBody(collider);
  // Recorded for triggers and for colliders without geometry too: trigger events name this body,
  // and unregistering the body uses it to find its colliders.
  state.Attached = body;
  if (!HasGeometry(collider)) return;
  // A solid collider gets no object of its own. It only joins the list, and the body's rebuild
  // makes its shape.
  if (body && !collider.IsTrigger()) {
    state.PartOfBody = true;
    body->_state->Parts.push_back(&collider);
    MarkChanged(*body);
    return;
  }
  BuildOwnObject(state);
}

void PhysicsWorld::BuildOwnObject(ColliderState& state) {
  Collider& collider = *state.Owner;
  Transform& transform = collider.GetTransform();
  Vector3 position = transform.TransformPoint(collider.Center());
  Quaternion rotation = transform.Rotation();
  state.PoseStamp = ChainStamp(&transform, nullptr);
  state.Scale = transform.LossyScale();
  if (!Finite(position) || !Finite(rotation) || !Finite(state.Scale)) {
    Log::Error("{} on '{}' left out of the physics: its transform is not finite", ShapeName(collider.Shape()),
               collider.GetSceneObject().Name);
    return;
  }
  float inner = 0;
  state.Shapes.Root = MakeShape(collider, state.Scale, state.Shapes, inner);
  state.Object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *state.Object;
  object.setCollisionShape(state.Shapes.Root.get());
  object.setWorldTransform(MakeTransform(position, rotation));
  object.setInterpolationWorldTransform(object.getWorldTransform());
  bool trigger = collider.IsTrigger();
  // Bullet still reports contacts for such an object but does not push anything, and CollectEvents
  // needs just the report.
  int flags = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  // A trigger carried by a body moves with it, so it must stay awake like a kinematic body.
  if (trigger && state.Attached) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    object.setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    object.setActivationState(ISLAND_SLEEPING);
  }
  object.setCollisionFlags(flags);
  state.Info.Type = trigger ? PhysicsObject::Kind::Trigger : PhysicsObject::Kind::Static;
  state.Info.Body = trigger ? state.Attached : nullptr;
  state.Info.Parts = {&collider};
  state.Info.Compound = false;
  state.Info.Dynamic = false;
  state.Info.Layer = collider.GetSceneObject().Layer();
  state.Info.Object = &object;
  // The info must be complete before AddToWorld, because the layer filter reads it through this
  // pointer when Bullet looks for pairs.
  object.setUserPointer(&state.Info);
  AddToWorld(state.Info);
}

void PhysicsWorld::SyncOwnObject(ColliderState& state) {
  if (!state.Object) return;
  Collider& collider = *state.Owner;
  Transform& transform = collider.GetTransform();
  uint64_t stamp = ChainStamp(&transform, nullptr);
  if (stamp == state.PoseStamp) return;
  // The scale is built into the shape, so a change needs a new object. A plain move only needs a
  // new pose.
  if (!(transform.LossyScale() == state.Scale)) {
    Detach(state);
    Attach(state);
    return;
  }
  Vector3 position = transform.TransformPoint(collider.Center());
  Quaternion rotation = transform.Rotation();
  if (!Finite(position) || !Finite(rotation)) {
    Log::Error("{} on '{}': a transform that is not finite was refused", ShapeName(collider.Shape()),
               collider.GetSceneObject().Name);
    // The object stays at its last good pose. Storing the stamp makes the error appear once per
    // bad change, not on every Prepare.
    state.PoseStamp = stamp;
    return;
  }
  state.PoseStamp = stamp;
  state.Object->setWorldTransform(MakeTransform(position, rotation));
  // The world does not refresh the bounds of all objects by itself, so without this the broadphase
  // would keep looking for a moved static collider in its old place.
  if (state.Info.InWorld) World.updateSingleAabb(state.Object.get());
}

void PhysicsWorld::DetectBodyChanges(BodyState& state) {
  Rigidbody& owner = *state.Owner;
  Transform& transform = owner.GetTransform();
  // Parts on other objects: their placement relative to the body shapes the compound.
  for (size_t i = 0; i < state.Info.Parts.size() && !state.Dirty; ++i) {
    Transform& partTransform = state.Info.Parts[i]->GetTransform();
    if (&partTransform == &transform) continue;
    // The chain stops below the body, so moving the whole body leaves these stamps alone and only
    // a shift relative to it counts. PartStamps runs parallel to Info.Parts.
    if (ChainStamp(&partTransform, &transform) != state.PartStamps[i]) {
      // Possibly re-parented away from the body: resolve every part again.
      for (Collider* part : state.Parts) MarkChanged(*part);
      // Also ends the loop. The velocity is saved when the second ProcessPending detaches the
      // parts and marks the body.
      state.Dirty = true;
    }
  }
  if (state.Dirty || !state.Body) return;
  uint64_t stamp = ChainStamp(&transform, nullptr);
  // WriteBack stores the stamp after its own writes, so a difference here means that something
  // else moved the object.
  if (stamp == state.PoseStamp) return;
  Vector3 position = transform.Position();
  Quaternion rotation = transform.Rotation();
  if (!Finite(position) || !Finite(rotation)) {
    Log::Error("Rigidbody on '{}': a transform that is not finite was refused", owner.GetSceneObject().Name);
    const btTransform& current = state.Body->getWorldTransform();
    // The component goes back to the pose Bullet last held. The stamp is taken after this write,
    // or the write itself would look like a move next time.
    transform.SetPositionAndRotation(FromBt(current.getOrigin()), FromBt(current.getRotation()));
    state.PoseStamp = ChainStamp(&transform, nullptr);
    return;
  }
  if (!(transform.LossyScale() == state.Scale)) {
    MarkChanged(owner);
    return;
  }
  state.PoseStamp = stamp;
  btTransform pose = MakeTransform(position, rotation);
  state.Body->setWorldTransform(pose);
  // A kinematic body keeps its previous pose as the interpolation start: Bullet derives the velocity it
  // pushes with from the move.
  if (state.Info.Dynamic) state.Body->setInterpolationWorldTransform(pose);
  if (state.Info.InWorld) World.updateSingleAabb(state.Body.get());
}

void PhysicsWorld::Rebuild(BodyState& state) {
  Rigidbody& owner = *state.Owner;
  RemoveFromWorld(state.Info);
  state.Body.reset();
  state.Shapes.Clear();
  // Cleared ahead of the early return below, so a body with a bad transform is not rebuilt and
  // reported again on every Prepare.
  state.Dirty = false;

  Transform& transform = owner.GetTransform();
  Vector3 position = transform.Position();
  Quaternion rotation = transform.Rotation();
  if (!Finite(position) || !Finite(rotation)) {
    Log::Error("Rigidbody on '{}' left out of the physics: its transform is not finite", owner.GetSceneObject().Name);
    state.Info = PhysicsObject{};
    return;
  }
  state.Scale = transform.LossyScale();
  bool kinematic = owner._isKinematic;

  // Parts arrive in the order they were processed, which removals shuffle. Sorting makes the child
  // order in the compound repeatable.
  std::sort(state.Parts.begin(), state.Parts.end(),
            [](const Collider* a, const Collider* b) { return a->_state->Id < b->_state->Id; });
  state.Info.Parts.clear();
  state.PartStamps.clear();
  Quaternion inverse = Quaternion::Inverse(rotation);
  struct Child {
    std::unique_ptr<btCollisionShape> Shape;
    btTransform Local;
    bool Identity;
  };
  std::vector<Child> children;
  float inner = 0;
  bool hasMesh = false;
  for (Collider* part : state.Parts) {
    // A skipped mesh stays in Parts, so a later rebuild of the body as kinematic takes it in.
    if (part->Shape() == ColliderShape::Mesh && !kinematic) {
      Log::Error("MeshCollider on '{}' left out of the dynamic body of '{}': meshes are for static scenery",
                 part->GetSceneObject().Name, owner.GetSceneObject().Name);
      continue;
    }
    Transform& partTransform = part->GetTransform();
    Vector3 center = partTransform.TransformPoint(part->Center());
    Quaternion partRotation = partTransform.Rotation();
    // World positions already include all scales, so only the body's position and rotation are
    // undone: with an unrotated body at (10, 0, 0), a centre at (10, 2, 0) becomes (0, 2, 0).
    Vector3 localPosition = inverse * (center - position);
    Quaternion localRotation = inverse * partRotation;
    float partInner = 0;
    auto shape = MakeShape(*part, partTransform.LossyScale(), state.Shapes, partInner);
    // The smallest part decides. The first part is taken as it is, because the starting value 0
    // would win every comparison.
    inner = state.Info.Parts.empty() ? partInner : std::min(inner, partInner);
    hasMesh = hasMesh || part->Shape() == ColliderShape::Mesh;
    // The limit applies to the squared distance, so it means an offset below one millionth of a
    // unit.
    bool identity = localPosition.SqrMagnitude() < 1e-12f && localRotation == Quaternion::Identity();
    children.push_back({std::move(shape), MakeTransform(localPosition, localRotation), identity});
    // Grows in step with `children`, so a child index that Bullet reports for the compound also
    // finds the collider here. Skipped meshes would break that match, which is why Parts is not
    // used.
    state.Info.Parts.push_back(part);
    state.PartStamps.push_back(ChainStamp(&partTransform, &transform));
  }
  state.Shapes.InnerRadius = inner;
  // A single centred shape is used directly. A body without parts gets an empty compound, so it
  // still falls and moves.
  if (children.size() == 1 && children[0].Identity) {
    state.Shapes.Root = std::move(children[0].Shape);
    state.Info.Compound = false;
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    for (Child& child : children) {
      // The compound stores plain pointers, so the shape is added before its ownership moves to
      // the ShapeSet; afterwards child.Shape is null.
      compound->addChildShape(child.Local, child.Shape.get());
      state.Shapes.Children.push_back(std::move(child.Shape));
    }
    state.Shapes.Root = std::move(compound);
    state.Info.Compound = true;
  }

  btScalar mass = kinematic ? 0 : owner._mass;
  btVector3 inertia(0, 0, 0);
  // `children` keeps its size even though its shapes were moved out. Without parts the inertia
  // stays zero, which Bullet treats as a body that impulses cannot turn.
  if (!kinematic && !children.empty() && !hasMesh) state.Shapes.Root->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, state.Shapes.Root.get(), inertia);
  info.m_startWorldTransform = MakeTransform(position, rotation);
  // Drag is applied in Integrate; damping here would slow the body a second time.
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  state.Body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *state.Body;
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(btVector3(0, 0, 0));
  if (kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  body.setActivationState(DISABLE_DEACTIVATION);
  unsigned c = owner._constraints;
  using namespace RigidbodyConstraints;
  // A factor of 0 locks an axis: FreezePositionY alone gives (1, 0, 1). Bullet applies the factors
  // to impulses but not to velocities set directly, so code that sets a velocity multiplies by
  // them itself.
  body.setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
  body.setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
  if (owner._continuous && inner > 0) {
    // Movement beyond the inner radius in one step is swept with a slightly smaller ball. With an
    // inner radius of 0.5 and a step of 0.02 s this begins above 25 units per second, with a ball
    // of radius 0.45.
    body.setCcdMotionThreshold(inner);
    body.setCcdSweptSphereRadius(0.9f * inner);
  }
  if (!kinematic) {
    body.setLinearVelocity(ToBt(owner._velocity) * body.getLinearFactor());
    body.setAngularVelocity(ToBt(owner._angularVelocity) * body.getAngularFactor());
  }
  state.Info.Type = PhysicsObject::Kind::Body;
  state.Info.Body = &owner;
  state.Info.Dynamic = !kinematic;
  state.Info.Layer = owner.GetSceneObject().Layer();
  state.Info.Object = &body;
  body.setUserPointer(&state.Info);
  AddToWorld(state.Info);
  // Marks the pose just used as known, so the next DetectBodyChanges does not take it for a move.
  state.PoseStamp = ChainStamp(&transform, nullptr);
}

void PhysicsWorld::AddToWorld(PhysicsObject& info) {
  if (info.InWorld || !info.Object) return;
  if (info.Type == PhysicsObject::Kind::Body) {
    // Bullet's own group masks are left fully open, because LayerFilter decides about the pairs.
    World.addRigidBody(static_cast<btRigidBody*>(info.Object), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  } else {
    World.addCollisionObject(info.Object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  }
  info.InWorld = true;
}

void PhysicsWorld::RemoveFromWorld(PhysicsObject& info) {
  // Makes a second removal harmless, so callers need not know whether the object was ever added.
  if (!info.InWorld || !info.Object) return;
  if (info.Type == PhysicsObject::Kind::Body) {
    World.removeRigidBody(static_cast<btRigidBody*>(info.Object));
  } else {
    World.removeCollisionObject(info.Object);
  }
  info.InWorld = false;
}

// A pair's filter verdict is taken when the broadphase first finds it, so objects whose layer or whose
// layers' row changed are taken out and put back: their pairs are found again under the new table.
void PhysicsWorld::ApplyLayerChanges() {
  auto refresh = [this](PhysicsObject& info, int layer) {
    if (!info.InWorld) return;
    bool moved = info.Layer != layer;
    // An object whose own layer is unchanged still has to go out and back in if that layer's row
    // in the table changed.
    if (!moved && !(LayersChanged & (1u << (info.Layer & 31)))) return;
    info.Layer = layer;
    RemoveFromWorld(info);
    AddToWorld(info);
  };
  // A body is filtered by the layer of its own object, whatever layers its parts are on. The
  // queries look at the layer of each collider's object.
  for (auto& body : Bodies) refresh(body->Info, body->Owner->GetSceneObject().Layer());
  for (auto& collider : Colliders) refresh(collider->Info, collider->Owner->GetSceneObject().Layer());
  LayersChanged = 0;
}

// The first pass settles which parts belong to which body, so the change check sees current lists.
// That check may mark parts again, hence the second pass before bodies are rebuilt. Layers come
// last, so objects built on the way are covered too.
void PhysicsWorld::Prepare() {
  ProcessPending();
  for (auto& body : Bodies) DetectBodyChanges(*body);
  ProcessPending();
  for (auto& body : Bodies) {
    if (body->Dirty) Rebuild(*body);
  }
  for (auto& collider : Colliders) SyncOwnObject(*collider);
  ApplyLayerChanges();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Integrate(float step) {
  btVector3 gravity = ToBt(Gravity);
  for (auto& state : Bodies) {
    Rigidbody& owner = *state->Owner;
    btVector3 force = ToBt(owner._force);
    // Cleared before the checks, so forces on a kinematic body do not pile up and act at once when
    // it turns dynamic.
    owner._force = Vector3::Zero();
    if (!state->Body || !state->Info.Dynamic) continue;
    btRigidBody& body = *state->Body;
    btVector3 v = body.getLinearVelocity();
    // Gravity is an acceleration and ignores mass, while a force is divided by it. From rest, a
    // 0.02 s step at -9.81 gives -0.1962.
    if (owner._useGravity) v += gravity * step;
    v += force * (step / owner._mass);
    // Dividing, unlike subtracting a share, cannot reverse the motion however large a positive
    // drag is: with drag 5 and a step of 0.02, -0.1962 is divided by 1.1 and becomes about -0.178.
    v /= 1 + owner._drag * step;
    body.setLinearVelocity(v * body.getLinearFactor());
    btVector3 w = body.getAngularVelocity() / (1 + owner._angularDrag * step);
    body.setAngularVelocity(w * body.getAngularFactor());
  }
}

void PhysicsWorld::WriteBack() {
  for (auto& state : Bodies) {
    // Kinematic bodies are led by their transforms, so nothing is written back for them.
    if (!state->Body || !state->Info.Dynamic) continue;
    const btTransform& pose = state->Body->getWorldTransform();
    Transform& transform = state->Owner->GetTransform();
    transform.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Without the new stamp the next Prepare would take this write for a move from outside and set
    // the body's pose again.
    state->PoseStamp = ChainStamp(&transform, nullptr);
  }
}

void PhysicsWorld::Step(float step) {
  Prepare();
  Integrate(step);
  // Exactly one fixed step of `step` seconds: no sub-steps, no interpolation.
  World.stepSimulation(step, 0, step);
  // Comes before the events, so handlers see the objects where the step left them.
  WriteBack();
  CollectEvents();
  DeliverEvents();
}

void PhysicsWorld::CollectEvents() {
  // The last step's pairs become the ones to compare with, and the older set is emptied for reuse.
  Touching.Swap(TouchingBefore);
  Touching.Clear();
  Overlapping.Swap(OverlappingBefore);
  Overlapping.Clear();
  Events.clear();
  int count = Dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* manifold = Dispatcher.getManifoldByIndexInternal(i);
    int points = manifold->getNumContacts();
    // A manifold can outlive its contact points while the bounds still overlap, and that is no
    // touch.
    if (points == 0) continue;
    auto* a = static_cast<const PhysicsObject*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<const PhysicsObject*>(manifold->getBody1()->getUserPointer());
    if (!a || !b) continue;
    // The first point names the two colliders for the whole manifold.
    const btManifoldPoint& first = manifold->getContactPoint(0);
    Collider* colliderA = a->PartAt(first.m_index0);
    Collider* colliderB = b->PartAt(first.m_index1);
    if (!colliderA || !colliderB || !colliderA->_state || !colliderB->_state) continue;
    // Keys use collider ids, not Bullet objects, so a pair that stays in contact while its body is
    // rebuilt does not begin again.
    uint64_t key = PairKey(colliderA->_state->Id, colliderB->_state->Id);
    bool trigger = a->Type == PhysicsObject::Kind::Trigger || b->Type == PhysicsObject::Kind::Trigger;
    if (trigger) {
      if (!a->HasBody() && !b->HasBody()) continue;
      // Insert has to run even for a known pair, since the next step compares with this set. A
      // pair touching in steps 1 to 3 and again in step 5 gives events in steps 1 and 5. A second
      // manifold of the same pair is dropped.
      if (!Overlapping.Insert(key) || OverlappingBefore.Contains(key)) continue;
    } else {
      if (!a->Dynamic && !b->Dynamic) continue;
      if (!Touching.Insert(key) || TouchingBefore.Contains(key)) continue;
    }
    PendingEvent event;
    event.Trigger = trigger;
    event.A = colliderA;
    event.B = colliderB;
    event.BodyA = trigger ? colliderA->_state->Attached : a->Body;
    event.BodyB = trigger ? colliderB->_state->Attached : b->Body;
    if (!trigger) {
      for (int p = 0; p < points; ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        Vector3 onA = FromBt(point.getPositionWorldOnA());
        Vector3 onB = FromBt(point.getPositionWorldOnB());
        // The point lies midway between the two surfaces. Bullet's normal on B points towards A,
        // which is what A's side receives; DeliverEvents turns it round for B.
        event.PointsOnA.push_back({(onA + onB) * 0.5f, FromBt(point.m_normalWorldOnB), point.getDistance()});
        event.Impulse = std::max(event.Impulse, static_cast<float>(point.getAppliedImpulse()));
      }
    }
    Events.push_back(std::move(event));
  }
}

void PhysicsWorld::DeliverEvents() {
  std::vector<PendingEvent> events;
  // Taken into a local list, so the walk does not depend on the member while handlers run.
  events.swap(Events);
  for (PendingEvent& event : events) {
    Collider* a = event.A.Get();
    Collider* b = event.B.Get();
    // A handler called for an earlier event may have destroyed one of the colliders.
    if (!a || !b) continue;
    Rigidbody* bodyA = event.BodyA.Get();
    Rigidbody* bodyB = event.BodyB.Get();
    if (event.Trigger) {
      auto enter = [](Collider& self, Rigidbody* selfBody, Collider& other) {
        SendToComponents(self.GetSceneObject(), [&](ComponentBase& c) { c.OnTriggerEnter(other); });
        // A trigger event goes to the collider's own object and to its body's object. When they
        // are the same, the event is sent once.
        if (selfBody && &selfBody->GetSceneObject() != &self.GetSceneObject()) {
          SendToComponents(selfBody->GetSceneObject(), [&](ComponentBase& c) { c.OnTriggerEnter(other); });
        }
      };
      enter(*a, bodyA, *b);
      // Everything is looked up again, because A's handlers have run in the meantime.
      if (Collider* stillB = event.B.Get(); stillB && event.A.Get()) enter(*stillB, event.BodyB.Get(), *event.A.Get());
      continue;
    }
    Collision forA;
    forA.Other = bodyB ? &bodyB->GetSceneObject() : &b->GetSceneObject();
    forA.OtherCollider = b;
    forA.OtherRigidbody = bodyB;
    forA.ThisCollider = a;
    forA.Contacts = event.PointsOnA;
    Collision forB;
    forB.Other = bodyA ? &bodyA->GetSceneObject() : &a->GetSceneObject();
    forB.OtherCollider = a;
    forB.OtherRigidbody = bodyA;
    forB.ThisCollider = b;
    forB.Contacts = event.PointsOnA;
    for (ContactPoint& point : forB.Contacts) point.Normal = -point.Normal;
    // Unlike a trigger event, a contact goes to one object per side: the body's if there is one,
    // else the collider's.
    SceneObject& receiverA = bodyA ? bodyA->GetSceneObject() : a->GetSceneObject();
    SceneObject& receiverB = bodyB ? bodyB->GetSceneObject() : b->GetSceneObject();
    if (Observer) Observer({&receiverA, &receiverB, event.PointsOnA.empty() ? Vector3() : event.PointsOnA.front().Point, event.Impulse});
    SendToComponents(receiverA, [&](ComponentBase& c) { c.OnContactBegin(forA); });
    SendToComponents(receiverB, [&](ComponentBase& c) { c.OnContactBegin(forB); });
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
struct NearestRay : btCollisionWorld::RayResultCallback {
  uint32_t LayerMask = ~0u;
  Collider* Hit = nullptr;
  btVector3 Normal;

  // Layers are tested per collider in addSingleResult, because the parts of one body may be on
  // different layers.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    auto* info = static_cast<const PhysicsObject*>(result.m_collisionObject->getUserPointer());
    // For a compound, Bullet reports the child's index in m_triangleIndex. A plain convex shape
    // comes without this info.
    int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = info ? info->PartAt(index) : nullptr;
    // Returning the current fraction leaves the ray's length as it was, so a masked-out collider
    // does not hide what is behind it.
    if (!collider || !(LayerMask & (1u << (collider->GetSceneObject().Layer() & 31)))) return m_closestHitFraction;
    // Shortens the search: from here on only nearer hits matter. Bullet reports hits in no fixed
    // order.
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    Hit = collider;
    Normal = normalInWorldSpace ? result.m_hitNormalLocal
                                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    return result.m_hitFraction;
  }
};

struct BoxOverlap : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* Query = nullptr;
  uint32_t LayerMask = ~0u;
  std::vector<Collider*> Found;

  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                           const btCollisionObjectWrapper* wrap1, int, int index1) override {
    // Bullet also reports points where the shapes are close but apart. A distance of exactly 0
    // counts as overlap.
    if (point.getDistance() > 0) return 0;
    // Bullet may pass the query box on either side, so the side decides which object and which
    // index belong to the collider.
    bool queryFirst = wrap0->getCollisionObject() == Query;
    const btCollisionObject* other = queryFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
    auto* info = static_cast<const PhysicsObject*>(other->getUserPointer());
    Collider* collider = info ? info->PartAt(queryFirst ? index1 : index0) : nullptr;
    if (!collider || !(LayerMask & (1u << (collider->GetSceneObject().Layer() & 31)))) return 0;
    // One collider can report several contact points but is listed once.
    if (std::find(Found.begin(), Found.end(), collider) == Found.end()) Found.push_back(collider);
    return 0;
  }
};
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  // An infinite distance is allowed, as it is the default, and is cut to a finite length below;
  // Bullet needs a finite end point.
  if (!Finite(ray.Origin) || !Finite(ray.Direction) || std::isnan(maxDistance)) {
    Log::Error("Raycast refused: the ray or its distance is not finite");
    return false;
  }
  constexpr float kFarthest = 1e6f;
  float distance = std::min(maxDistance, kFarthest);
  if (!(distance > 0) || ray.Direction.SqrMagnitude() < 0.5f) return false;
  // Brings moved transforms and pending changes into Bullet first. The refusals above come
  // earlier, so a useless ray does not cost this work.
  Prepare();
  btVector3 from = ToBt(ray.Origin);
  btVector3 to = ToBt(ray.GetPoint(distance));
  NearestRay nearest;
  nearest.LayerMask = layerMask;
  World.rayTest(from, to, nearest);
  // On a miss `hit` keeps what the caller had in it.
  if (!nearest.Hit) return false;
  hit.Collider = nearest.Hit;
  // The fraction refers to the shortened length: 0.25 on a ray of 40 units gives 10.
  hit.Distance = nearest.m_closestHitFraction * distance;
  hit.Point = ray.GetPoint(hit.Distance);
  hit.Normal = FromBt(nearest.Normal.normalized());
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                                uint32_t layerMask) {
  if (!Finite(center) || !Finite(halfExtents) || !Finite(rotation)) {
    Log::Error("OverlapBox refused: its box is not finite");
    return {};
  }
  // A box that is flat or negative on one axis finds nothing.
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
  Prepare();
  btBoxShape box(ToBt(halfExtents));
  box.setMargin(std::min(0.04f, 0.2f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
  // A temporary object that is not added to the world, so it leaves no pairs behind and causes no
  // events.
  btCollisionObject query;
  query.setCollisionShape(&box);
  query.setWorldTransform(MakeTransform(center, rotation.Normalized()));
  BoxOverlap overlap;
  overlap.Query = &query;
  overlap.LayerMask = layerMask;
  World.contactTest(&query, overlap);
  // Bullet finds colliders in an order that depends on its broadphase; sorting by id makes the
  // result repeatable.
  std::sort(overlap.Found.begin(), overlap.Found.end(),
            [](const Collider* a, const Collider* b) { return a->_state->Id < b->_state->Id; });
  return overlap.Found;
}
