#pragma once
// The spikes burst: its animation calls AnimStep once per step; the camera shakes at steps 2, 3, 4,
// 6, 7 and 8 (through Shake, wired to the camera effects), and the burst is gone after step 9.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/Component.h"

class BonusSpikes : public Component<BonusSpikes> {
 public:
  std::function<void()> Shake;

  void AnimStep();
  int32_t CurrentStep() const { return _currentStep; }

  void Awake() override;

 private:
  int32_t _currentStep = 0;
  std::array<int32_t, 6> _shakeSteps{};
};
