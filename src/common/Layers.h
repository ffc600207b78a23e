#pragma once
// The physics layers of the maps and which of their pairs collide when, in one place.
// Every pair collides, except those of GameContactPairs while no game is under way: in the menu the
// vehicles pass through each other and the scenery, and the ball through them.
#include <array>
#include <cstdint>
#include <utility>

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int Ball = 8;
inline constexpr int Vehicle = 9;
inline constexpr int Environment = 10;

constexpr uint32_t Mask(int layer) { return uint32_t{1} << layer; }

// The index of the one layer set in `mask`; 0 when the mask has no bit or several.
constexpr int IndexOf(uint32_t mask) {
  for (int i = 0; i < 32; ++i) {
    if (mask == Mask(i)) return i;
  }
  return 0;
}

// The pairs switched off until the launch and on from it, for the given ball, vehicle and
// environment layers.
constexpr std::array<std::pair<int, int>, 3> GameContactPairs(int ball, int vehicle, int environment) {
  return {{{vehicle, vehicle}, {vehicle, environment}, {ball, vehicle}}};
}

// The same pairs on the maps' own layers.
inline constexpr std::array<std::pair<int, int>, 3> MapGameContactPairs = GameContactPairs(Ball, Vehicle, Environment);
}  // namespace Layers
