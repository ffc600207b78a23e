#pragma once
// The rule for managers that outlive scene loads: the first instance stays and survives every load;
// a later copy (carried by a later scene) destroys its own scene object.
#include "platform/core/Engine.h"

// Call from the manager's Awake with its static `Instance`. Returns whether `self` is the instance;
// when it returns false the caller should do nothing more, its object is going away.
template <class T>
bool AdoptSurvivingInstance(T& self, Ref<T>& instance) {
  if (instance && instance.Get() != &self) {
    self.GetEngine().Destroy(&self.GetSceneObject());
    return false;
  }
  instance = &self;
  self.GetEngine().KeepAcrossLoads(&self.GetSceneObject());
  return true;
}
