#pragma once
// The spikes burst: its animation calls AnimStep once per step; the camera shakes at steps 2, 3, 4,
// 6, 7 and 8 (through Shake, wired to the camera effects), and the burst is gone after step 9.
//
// The spikes spear the traffic they rise under. They spread from the centre outwards over the first
// RisingSteps steps: at step s every direct child of VehiclesParent within Reach × s / RisingSteps
// of the burst (measured across the ground) that the burst has not thrown yet leaves the traffic, is
// thrown up at ThrowSpeed (and outwards at half of it) and scores one Effect hit. Without a parent,
// a reach or a throw speed the burst only shows.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class SceneObject;

class BonusSpikes : public Component<BonusSpikes> {
 public:
  std::function<void()> Shake;
  Ref<SceneObject> VehiclesParent;
  float Reach = 0;
  int32_t RisingSteps = 1;
  float ThrowSpeed = 0;

  void AnimStep();
  int32_t CurrentStep() const { return _currentStep; }

  void Awake() override;

 private:
  void Spear();

  int32_t _currentStep = 0;
  std::array<int32_t, 6> _shakeSteps{};
  std::vector<Ref<SceneObject>> _thrown;
};
