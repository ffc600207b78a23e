/*
 * Keeps a stream of clouds drifting towards negative z. Start spreads a first set along the route
 * so the sky is not empty, and Update moves the clouds, removes those past DespawnPosZ and adds
 * one per SpawnCooldown.
 */
#include "game/Clouds.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/random/Random.h"
#include "platform/time/GameClock.h"

int Clouds::FillCount(float speedZ, float spawnPosZ, float despawnPosZ, float spawnCooldown) {
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(speedZ > 0) || !(spawnCooldown > 0)) return 0;
  double crossing = std::fabs(static_cast<double>(despawnPosZ) - spawnPosZ) / speedZ;
  double count = std::trunc(crossing / spawnCooldown);
  if (!(count > 0)) return 0;
  // The limit is applied before the cast, because converting a double too large for int is
  // undefined.
  return count >= MaxFill ? MaxFill : static_cast<int>(count);
}

void Clouds::MakeCloud() {
  if (!Cloud) return;
  Vector3 scale;
  scale.x = Random::Range(MinSize.x, MaxSize.x);
  scale.y = Random::Range(MinSize.y, MaxSize.y);
  scale.z = Random::Range(MinSize.z, MaxSize.z);
  SceneObject* cloud = GetEngine().Instantiate(*Cloud, &GetTransform(), false);
  Transform& t = cloud->GetTransform();
  t.SetLocalScale(scale);
  t.SetLocalPosition({Random::Range(SpawnPosXMin, SpawnPosXMax), 0, SpawnPosZ});
  _clouds.emplace_back(&t);
}

void Clouds::Start() {
  _clouds.clear();
  _lastSpawn = 0;
  int count = FillCount(SpeedZ, SpawnPosZ, DespawnPosZ, SpawnCooldown);
  for (int i = 0; i < count; ++i) MakeCloud();
  // Leaving here also guards the divisions below: a count above zero means SpeedZ is positive.
  if (count == 0) return;
  float crossing = std::fabs(DespawnPosZ - SpawnPosZ) / SpeedZ;
  float spacing = crossing / static_cast<float>(count);
  for (size_t i = 0; i < _clouds.size(); ++i) {
    Transform& t = *_clouds[i];
    // A route of 100 at speed 5 with a cooldown of 4 gives 5 clouds, 4 seconds apart, moved on by
    // 0, 20, 40, 60 and 80.
    t.SetLocalPosition(t.LocalPosition() + Vector3(0, 0, -SpeedZ) * (static_cast<float>(i) * spacing));
  }
}

void Clouds::Update() {
  float step = Time::RealDeltaTime();
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = _clouds.size(); i-- > 0;) {
    Transform* cloud = _clouds[i].Get();
    if (!cloud) {
      _clouds.erase(_clouds.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    cloud->Translate({0, 0, -SpeedZ * step});
    if (cloud->Position().z <= DespawnPosZ) {
      GetEngine().Destroy(&cloud->GetSceneObject());
      _clouds.erase(_clouds.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  float now = Time::GameTime();
  if (now >= _lastSpawn + SpawnCooldown) {
    MakeCloud();
    _lastSpawn = now;
  }
}
