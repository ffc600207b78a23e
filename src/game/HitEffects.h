#pragma once
// Makes every scoring hit felt: sparks and a puff of dust where it happened, bigger for heavier
// vehicles, and a short knock of the camera on heavy hits (a large or special vehicle, or a hit
// worth HeavyPoints or more). The blast's own hits get dust only: it has its explosion and shake.
// Pictures only: nothing here touches the physics or the game's random numbers.
#include <cstdint>

#include "common/Common.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/ParticleSystem.h"

class HitEffects : public Component<HitEffects> {
 public:
  ParticlePreset Sparks;
  ParticlePreset Dust;
  int32_t HeavyPoints = 60;
  // The knock's strength for a heavy hit worth HeavyPoints, growing with the points up to 1.
  float HeavyStrength = 0.5f;

  HitEffects();
  // What a scoring hit shows (also called by the scoring hook once it is wired at start).
  void OnHit(VehicleType vehicle, HitType hit, Vector3 position, int32_t points);

  void Start() override;
  void OnDestroy() override;

 private:
  bool _hooked = false;
};
