/*
 * Starts one endless tween whose far end is fixed from the object's position at Start.
 */
#include "bonus/BonusTween.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void BonusTween::Start() {
  Transform& t = GetTransform();
  Tween::Move(t, t.Position() + PositionOffset, AnimDuration).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::PingPong);
}
