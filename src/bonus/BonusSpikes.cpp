/*
 * Counts animation steps, asks for a shake on the listed ones and destroys its own scene object on
 * the tenth call.
 */
#include "bonus/BonusSpikes.h"

#include <algorithm>

#include "platform/core/Engine.h"

void BonusSpikes::Awake() { _shakeSteps = {2, 3, 4, 6, 7, 8}; }

void BonusSpikes::AnimStep() {
  ++_currentStep;
  if (std::find(_shakeSteps.begin(), _shakeSteps.end(), _currentStep) != _shakeSteps.end() && Shake) Shake();
  if (_currentStep > 9) GetEngine().Destroy(&GetSceneObject());
}
