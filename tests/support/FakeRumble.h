#pragma once
// A stand-in for a game controller's motors: every rumble it is asked for lands in a list the test
// keeps, so it can be handed over to a GamepadRumble and still be read.
#include <cstdint>
#include <vector>

#include "platform/sdk/GamepadRumble.h"

struct PlayedRumble {
  uint16_t Low = 0, High = 0;
  uint32_t Milliseconds = 0;
  bool operator==(const PlayedRumble&) const = default;
};

inline PlayedRumble Played(RumbleStrength strength) { return {strength.Low, strength.High, strength.Milliseconds}; }

class FakeRumble : public RumbleDevice {
 public:
  explicit FakeRumble(std::vector<PlayedRumble>& played) : _played(played) {}
  void Rumble(uint16_t low, uint16_t high, uint32_t milliseconds) override { _played.push_back({low, high, milliseconds}); }

 private:
  std::vector<PlayedRumble>& _played;
};
