#pragma once
// Shows 3D objects inside a UI rectangle (shop slots, unlock pop-up): everything under Stage is
// drawn by the renderer into this element's rectangle, seen by a camera placed at
// Stage.TransformPoint-like offset CameraOffset (in the stage's rotated frame, world units) looking
// at the stage's origin. The UI only records the slot (UiDrawList::Previews); the renderer draws it.
// Objects under a stage belong to their slot: the renderer leaves them out of the main 3D view.
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"

class UiPreviewSlot : public Component<UiPreviewSlot> {
 public:
  Ref<Transform> Stage;
  Vector3 CameraOffset{0, 0, -4};
  float FieldOfView = 30;
};
