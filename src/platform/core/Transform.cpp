/*
 * Derives world placement by recursing up the parent chain and converts world-space setters into
 * local values. No world value is cached, so moving a parent moves its descendants without
 * touching them or their change stamps. Reparenting takes a transform out of its old parent's
 * child list, or the engine's root list, appends it to the new one and then notifies the owning
 * scene object.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {
// A zero scale cannot be inverted, so that axis yields 0 instead of infinity or NaN.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
}  // namespace

void Transform::SetLocalPosition(Vector3 position) {
  _localPosition = position;
  Touch();
}

void Transform::SetLocalRotation(Quaternion rotation) {
  // Rotate feeds the stored rotation back in, so normalizing here stops rounding errors from
  // building up over many turns.
  _localRotation = rotation.Normalized();
  Touch();
}

void Transform::SetLocalScale(Vector3 scale) {
  _localScale = scale;
  Touch();
}

Vector3 Transform::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

Quaternion Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

Vector3 Transform::LossyScale() const {
  return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vector3 position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
  // World rotation is parent * local, so the local one is inverse(parent) * world; the order
  // matters because quaternion products do not commute.
  SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 direction = target - Position();
  // Closer than about 1e-6 units there is no usable direction, so the current rotation is kept.
  if (direction.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 inParent = ApplyLocal(local);
  return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::UnapplyLocal(Vector3 p) const {
  // Undoes ApplyLocal in reverse order. Unrotated, with x position 1 and x scale 2, local 3 maps
  // to 7, and here (7 - 1) / 2 gives 3 again.
  Vector3 unrotated = Quaternion::Inverse(_localRotation) * (p - _localPosition);
  return {SafeDivide(unrotated.x, _localScale.x), SafeDivide(unrotated.y, _localScale.y),
          SafeDivide(unrotated.z, _localScale.z)};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return UnapplyLocal(_parent ? _parent->InverseTransformPoint(world) : world);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : _children) {
    if (child->GetSceneObject().Name == name) return child;
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a second child of that name.
    if (Transform* found = child->Find(name)) return found;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& siblings =
      _parent ? _parent->_children : _owner->GetEngine().RootTransforms();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& siblings = _parent ? _parent->_children : _owner->GetEngine().MutableRootTransforms();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  siblings.erase(it);
  // Clamped against the list without this transform: among four siblings, index 9 becomes 3, the
  // last place. SetAsLastSibling depends on this.
  size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::DetachFromParent() {
  std::vector<Transform*>& siblings = _parent ? _parent->_children : _owner->GetEngine().MutableRootTransforms();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle

  // World values are computed through the current parent, so they must be read before detaching.
  Vector3 worldPosition = Position();
  Quaternion worldRotation = Rotation();
  Vector3 worldScale = LossyScale();

  DetachFromParent();
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
  } else {
    _owner->GetEngine().MutableRootTransforms().push_back(this);
  }

  if (keepWorld) {
    Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
    // Per axis, world scale 6 under parent scale 2 becomes local 3; under parent scale 0 it
    // becomes 0.
    _localScale = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                   SafeDivide(worldScale.z, parentScale.z)};
    SetRotation(worldRotation);
    SetPosition(worldPosition);
  }
  Touch();
  // Comes last because the owner reads the new parent to recompute its active flag.
  _owner->OnParentChanged();
}
