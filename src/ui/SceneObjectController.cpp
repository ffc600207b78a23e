/*
 * Forwards simple calls to SetActive, with both index methods sharing one bounds-checked helper.
 */
#include "ui/SceneObjectController.h"

#include "platform/core/SceneObject.h"

void SceneObjectController::Enable() { GetSceneObject().SetActive(true); }
void SceneObjectController::Disable() { GetSceneObject().SetActive(false); }
void SceneObjectController::EnableSceneObjectIndex(int index) { SetIndexActive(index, true); }
void SceneObjectController::DisableSceneObjectIndex(int index) { SetIndexActive(index, false); }

void SceneObjectController::SetIndexActive(int index, bool active) {
  // Negative values are refused before the cast to size_t, which would turn them into huge
  // indices. An unset entry is skipped below.
  if (index < 0 || index >= static_cast<int>(SceneObjects.size())) return;
  if (SceneObject* object = SceneObjects[static_cast<size_t>(index)].Get()) object->SetActive(active);
}
