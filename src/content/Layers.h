#pragma once
// The physics layers of the maps, in one place. Which pairs collide is decided by the game (the
// controller ignores vehicle contacts until the launch); everything else collides.
#include <cstdint>

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int Ball = 8;
inline constexpr int Vehicle = 9;
inline constexpr int Environment = 10;

constexpr uint32_t Mask(int layer) { return uint32_t{1} << layer; }
}  // namespace Layers
