/*
 * Captures one world rotation in Start and writes it back in each Update.
 */
#include "ui/FreezeRotation.h"

#include "platform/core/Transform.h"

void FreezeRotation::Start() {
  if (InitIdentity) GetTransform().SetRotation(Quaternion::Identity());
  _rotation = GetTransform().Rotation();
}

void FreezeRotation::Update() { GetTransform().SetRotation(_rotation); }
