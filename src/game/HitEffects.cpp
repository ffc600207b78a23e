/*
 * Turns each scored hit into particles and, for heavy hits, a camera knock. The constructor fills
 * the two presets, Start hooks OnHit to the scoring's HitScored callback, and OnDestroy unhooks
 * it. The vehicle's type scales the particles, while the points set how hard the knock is.
 */
#include "game/HitEffects.h"

#include <algorithm>

#include "game/CameraEffects.h"
#include "scoring/Scoring.h"

namespace {
float SizeOf(VehicleType type) {
  switch (type) {
    case VehicleType::Large:
      return 1.4f;
    case VehicleType::Special:
      return 1.6f;
    default:
      return 1.0f;
  }
}
}  // namespace

HitEffects::HitEffects() {
  Sparks.Count = 14;
  Sparks.Blend = ParticleBlend::Additive;
  Sparks.SpeedMin = 6;
  Sparks.SpeedMax = 14;
  Sparks.Spread = 0.7f;
  Sparks.LifetimeMin = 0.25f;
  Sparks.LifetimeMax = 0.5f;
  Sparks.Sizes = {0.3f, 0.18f, 0};
  // The last colour has zero alpha, so sparks fade out as they shrink.
  Sparks.Colors = {Color::White(), Color::Hex(0xFFD46A), Color::Hex(0xFF7A1A, 0)};
  Sparks.Gravity = -20;
  Sparks.Spin = 720;

  Dust.Count = 6;
  Dust.Shape = ParticleShape::Ball;
  Dust.Blend = ParticleBlend::Lit;
  Dust.SpeedMin = 1;
  Dust.SpeedMax = 3.5f;
  Dust.Spread = 0.5f;
  Dust.StartOffset = 0.4f;
  Dust.LifetimeMin = 0.5f;
  Dust.LifetimeMax = 0.9f;
  Dust.Sizes = {0.5f, 1.3f, 0};
  Dust.Colors = {Color::Hex(0xB9AE9F), Color::Hex(0xD8D0C4)};
  Dust.Gravity = 1;
  Dust.Drag = 2;
}

void HitEffects::Start() {
  if (!Scoring::Instance) return;
  Scoring::Instance->HitScored = [this](VehicleType vehicle, HitType hit, Vector3 position, int32_t points) {
    OnHit(vehicle, hit, position, points);
  };
  _hooked = true;
}

void HitEffects::OnDestroy() {
  // The callback holds a bare pointer to this component, so it must not outlive it. _hooked keeps
  // an instance that never hooked from clearing another's callback.
  if (_hooked && Scoring::Instance) Scoring::Instance->HitScored = nullptr;
}

void HitEffects::OnHit(VehicleType vehicle, HitType hit, Vector3 position, int32_t points) {
  ParticleSystem& particles = ParticleSystem::Of(GetEngine());
  float size = SizeOf(vehicle);
  // A vehicle's position is at its wheels: the hit shows at about its middle.
  Vector3 at = position + Vector3{0, 1, 0};
  particles.Emit(Dust, at, size);
  if (hit == HitType::Effect) return;
  particles.Emit(Sparks, at, size);
  bool heavy = vehicle != VehicleType::Simple || points >= HeavyPoints;
  if (!heavy || !CameraEffects::Instance) return;
  // With the defaults, 90 points give 0.5 × 1.5 = 0.75, and 120 or more reach the cap of 1. A
  // large vehicle worth 20 still gets 0.5. The inner max prevents a division by zero.
  float strength = HeavyStrength * std::max(1.0f, static_cast<float>(points) / static_cast<float>(std::max(HeavyPoints, 1)));
  CameraEffects::Instance->Impulse(std::min(strength, 1.0f));
}
