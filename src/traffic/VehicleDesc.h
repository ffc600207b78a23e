#pragma once
// One vehicle kind: the model template (visual and colliders) and its scoring category.
#include "common/Common.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

struct VehicleDesc {
  Ref<SceneObject> Vehicle;
  VehicleType Type = VehicleType::Simple;
};
