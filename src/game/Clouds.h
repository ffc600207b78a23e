#pragma once
// Scenery: a stream of cloud copies drifting along -z across the sky. The whole path is filled at
// start so the sky is never empty; clouds move on real time (slow motion does not slow them), a new
// one comes at the spawn line after each cooldown of game time, and those past the far end go.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class SceneObject;
class Transform;

class Clouds : public Component<Clouds> {
 public:
  // The most clouds the start fills the path with; the map data is refused beyond it.
  static constexpr int MaxFill = 256;

  Ref<SceneObject> Cloud;
  float SpeedZ = 0;        // world units per real second, towards -z
  float SpawnPosZ = 0;     // local z of the spawn line
  float DespawnPosZ = 0;   // world z at or below which a cloud goes
  float SpawnCooldown = 0; // game seconds between two new clouds
  float SpawnPosXMin = 0, SpawnPosXMax = 0;
  Vector3 MinSize, MaxSize;

  // How many clouds the start makes: the crossing time over the cooldown, truncated (0 when either
  // setting would make the count undefined, at most MaxFill).
  static int FillCount(float speedZ, float spawnPosZ, float despawnPosZ, float spawnCooldown);

  const std::vector<Ref<Transform>>& Live() const { return _clouds; }

  void Start() override;
  void Update() override;

 private:
  void MakeCloud();

  std::vector<Ref<Transform>> _clouds;
  float _lastSpawn = 0;
};
