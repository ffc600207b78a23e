#pragma once
// The ball skins of the shop, built in code as templates: each a look for a ball of the given radius
// (patterned spheres, and shapes added to the ball: a planet's ring, an eye, an eight, spikes, a face).
// The catalogue is in display order, prices rising with how striking a skin is; a skin's id is what a
// save holds, so each look keeps its id and a new look takes the next one (ids stay below 255, which
// a save reads as no skin).
#include <cstdint>
#include <string>
#include <vector>

class Engine;
class SceneObject;
class Transform;
struct Save;

struct SkinDesc {
  uint8_t Skin = 0;
  // The skin's own name, for logs and object names; players see the text of NameKey.
  std::string Name;
  std::string NameKey;
  int32_t Price = 0;
  SceneObject* Item = nullptr;
};

namespace SkinContent {
// Builds every skin under `kept` (an inactive parent), in catalogue order.
std::vector<SkinDesc> BuildSkins(Engine& engine, Transform& kept, float radius);
// The text-table keys of the skins' names, in catalogue order.
std::vector<std::string> NameKeys();
// Refuses, with a DataFileError naming `file`, a record that owns a skin the shop does not sell (the
// record's own check keeps the worn skin among the owned ones).
void CheckSave(const std::string& file, const Save& save);
}  // namespace SkinContent
