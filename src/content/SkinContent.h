#pragma once
// The ball skins of the shop, built in code as templates: each a look for a ball of the given radius
// (patterned spheres, and shapes added to the ball: a planet's ring, an eye, an eight, spikes).
// Ids count from 0 in catalogue order; prices rise with how striking a skin is.
#include <cstdint>
#include <string>
#include <vector>

class Engine;
class SceneObject;
class Transform;

struct SkinDesc {
  uint8_t Skin = 0;
  std::string Name;
  int32_t Price = 0;
  SceneObject* Item = nullptr;
};

namespace SkinContent {
// Builds every skin under `kept` (an inactive parent), in catalogue order.
std::vector<SkinDesc> BuildSkins(Engine& engine, Transform& kept, float radius);
}  // namespace SkinContent
