#pragma once
// Switches scene objects on and off for controls and animation events: its own object, or one of
// SceneObjects by index (an index outside the list does nothing).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class SceneObjectController : public Component<SceneObjectController> {
 public:
  std::vector<Ref<SceneObject>> SceneObjects;

  void Enable();
  void Disable();
  void EnableSceneObjectIndex(int index);
  void DisableSceneObjectIndex(int index);

 private:
  void SetIndexActive(int index, bool active);
};
