/*
 * Holds one object's components and finds them by type, either on the object itself or by walking
 * the Transform tree up or down. The searches are templates that test components with dynamic_cast
 * in list order, and the tree versions recurse through SceneObject, using Transform only for the
 * links. ComponentBase's own lookups are defined at the end because they call into SceneObject,
 * which must be complete by then.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform and components. Created and destroyed
// through the Engine, which owns it.
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class Engine;

class SceneObject final : public Object {
 public:
  SceneObject(Engine& engine, std::string name);
  // Neither copied nor moved: _transform is a direct member that points back to its owner, and
  // other Transforms hold its address in their parent and child links.
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  std::string Name;
  // Compared by exact, case-sensitive equality.
  std::string Tag;

  int Layer() const { return _layer; }
  // 0 to 31; other values are clamped.
  void SetLayer(int layer);
  bool CompareTag(std::string_view tag) const { return Tag == tag; }

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  Engine& GetEngine() const { return *_engine; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  // Destruction was asked for and takes effect at the end of the frame.
  bool DestroyRequested() const { return _destroyRequested; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants depth-first; inactive objects only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<ComponentBase>>& Components() const { return _components; }

 private:
  friend class Engine;
  friend class Transform;
  ComponentBase* Attach(std::unique_ptr<ComponentBase> component);
  void OnParentChanged();
  void RefreshActiveInHierarchy();

  Engine* _engine;
  Transform _transform;
  // Sole owner of the components; every pointer the lookups return is borrowed and dies with its
  // entry here.
  std::vector<std::unique_ptr<ComponentBase>> _components;
  int _layer = 0;
  bool _activeSelf = true;
  // Read directly by the child searches, so it must be current before they run.
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
  bool _survivesLoads = false;
  size_t _slot = 0;
};

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  // The component is fully constructed from args before Attach receives it, so T's constructor
  // runs while it is not yet in _components.
  return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& component : _components) {
    // Matches T itself and anything derived from it, so T may be a base class; the earliest match
    // in the list wins.
    if (auto* match = dynamic_cast<T*>(component.get())) return match;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : _components) {
    if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
  }
  return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object ends the search for its whole subtree, not just for itself.
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : _transform.Children()) {
    // With children A and B, a match on A's child is returned before one on B.
    if (T* found = child->GetSceneObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !_activeInHierarchy) return found;
  for (T* own : GetComponents<T>()) found.push_back(own);
  for (Transform* child : _transform.Children()) {
    for (T* below : child->GetSceneObject().GetComponentsInChildren<T>(includeInactive)) found.push_back(below);
  }
  return found;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  // Unlike the child searches, this ignores the active flags.
  for (const Transform* t = &_transform; t; t = t->Parent()) {
    if (T* found = t->GetSceneObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* ComponentBase::GetComponent() const {
  // _owner is dereferenced unchecked, so it must be set before any of these three lookups is
  // called.
  return _owner->GetComponent<T>();
}

template <class T>
T* ComponentBase::GetComponentInChildren(bool includeInactive) const {
  return _owner->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* ComponentBase::GetComponentInParent() const {
  return _owner->GetComponentInParent<T>();
}
