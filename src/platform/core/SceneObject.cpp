/*
 * Attaches components and keeps each object's cached active-in-hierarchy flag in step with its own
 * flag and its ancestors'. A toggle and a parent change both recompute the subtree first, then
 * tell the engine, passing the flag's previous value.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

SceneObject::SceneObject(Engine& engine, std::string name) : Name(std::move(name)), _engine(&engine), _transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) { _layer = std::clamp(layer, 0, 31); }

ComponentBase* SceneObject::Attach(std::unique_ptr<ComponentBase> component) {
  ComponentBase* raw = component.get();
  raw->_owner = this;
  _components.push_back(std::move(component));
  _engine->RegisterComponent(*raw);
  return raw;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  bool wasActive = _activeInHierarchy;
  _activeSelf = active;
  RefreshActiveInHierarchy();
  _engine->OnActiveChanged(*this, wasActive);
}

void SceneObject::OnParentChanged() {
  bool wasActive = _activeInHierarchy;
  RefreshActiveInHierarchy();
  _engine->OnActiveChanged(*this, wasActive);
}

void SceneObject::RefreshActiveInHierarchy() {
  Transform* parent = _transform.Parent();
  // Reads the parent's cached flag rather than walking up, so the refresh must run from the top
  // down, parents before children.
  _activeInHierarchy = _activeSelf && (!parent || parent->GetSceneObject()._activeInHierarchy);
  for (Transform* child : _transform.Children()) child->GetSceneObject().RefreshActiveInHierarchy();
}
