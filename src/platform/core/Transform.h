#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and the
// ordered children. World values are derived from the parent chain on demand.
#include <cstdint>
#include <vector>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class SceneObject;

class Transform final : public Object {
 public:
  explicit Transform(SceneObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& GetSceneObject() const { return *_owner; }

  Vector3 LocalPosition() const { return _localPosition; }
  Quaternion LocalRotation() const { return _localRotation; }
  Vector3 LocalScale() const { return _localScale; }
  Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalPosition(Vector3 position);
  void SetLocalRotation(Quaternion rotation);
  void SetLocalScale(Vector3 scale);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  // Product of the scales up the chain (exact without rotated non-uniform scales).
  Vector3 LossyScale() const;
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  // Turns so that forward points at `target` (world), with up as close to `worldUp` as it can be.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());
  void Translate(Vector3 worldOffset) { SetPosition(Position() + worldOffset); }
  void Rotate(Vector3 localEulerDegrees) { SetLocalRotation(_localRotation * Quaternion::Euler(localEulerDegrees)); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }

  Transform* Parent() const { return _parent; }
  // keepWorld: the world placement stays and the local values change; otherwise the local values stay.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& Children() const { return _children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();
  // Depth-first search of the descendants for an exact name; nullptr when none has it.
  Transform* Find(std::string_view name) const;

  // Changes whenever this transform's local values change (not its parents').
  uint64_t ChangeStamp() const { return _changeStamp; }

 private:
  friend class SceneObject;
  friend class Engine;
  Vector3 ApplyLocal(Vector3 p) const { return _localRotation * Vector3::Scale(_localScale, p) + _localPosition; }
  Vector3 UnapplyLocal(Vector3 p) const;
  void Touch() { ++_changeStamp; }
  void DetachFromParent();

  SceneObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale = Vector3::One();
  uint64_t _changeStamp = 0;
};
