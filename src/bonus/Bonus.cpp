#include "bonus/Bonus.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "services/Vibrations.h"

void Bonus::OnTriggerEnter(Collider& other) {
  // The ball's colliders may enter in one step: the pick-up is taken once.
  if (_taken || !other.GetSceneObject().CompareTag(Tags::Ball)) return;
  _taken = true;
  if (Taken) Taken(Type, _rarity);
  Vibrations::Vibrate(VibrationMode::Tiny);
  GetEngine().Destroy(&GetSceneObject());
}
