#pragma once
// Shows 3D objects inside a UI rectangle (shop slots, unlock pop-up): everything under Stage is
// drawn by the renderer into this element's rectangle, seen by a perspective camera at the stage's
// position + its rotation * CameraOffset (world units), looking at the stage's position, with the
// stage's up. Placing, turning or scaling a child of the stage (a preset) thus changes the view. The UI only records the slot (UiDrawList::Previews); the renderer draws it.
// Objects under a stage belong to their slot: the renderer leaves them out of the main 3D view.
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"

class UiPreviewSlot final : public Component<UiPreviewSlot> {
 public:
  Ref<Transform> Stage;
  Vector3 CameraOffset{0, 0, -4};
  float FieldOfView = 30;
};
