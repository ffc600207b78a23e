#pragma once
// Keeps its object's world orientation whatever its parent does (the rolling ball's effects stay
// upright): remembered when it first becomes active, optionally reset to identity first, and put
// back every frame.
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"

class FreezeRotation : public Component<FreezeRotation> {
 public:
  bool InitIdentity = false;

  void Start() override;
  void Update() override;

 private:
  Quaternion _rotation;
};
