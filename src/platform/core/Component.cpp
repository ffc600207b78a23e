/*
 * Reaches the owner's transform and engine, and turns changes of a component's enabled flag into
 * paired OnEnable and OnDisable calls.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

Transform& ComponentBase::GetTransform() const { return _owner->GetTransform(); }

Engine& ComponentBase::GetEngine() const { return _owner->GetEngine(); }

bool ComponentBase::IsActiveAndEnabled() const { return _enabled && _owner && _owner->ActiveInHierarchy(); }

void ComponentBase::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Before Awake only the flag changes; ActivateComponents reads it later to decide on OnEnable.
  if (!_owner || !_created) return;
  if (enabled && _owner->ActiveInHierarchy() && !_enableHookOn && !_destroyRequested) {
    _enableHookOn = true;
    OnEnable();
  } else if (!enabled && _enableHookOn) {
    _enableHookOn = false;
    OnDisable();
  }
}
