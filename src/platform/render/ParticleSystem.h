#pragma once
// Short-lived particles for effects (sparks, dust, debris, smoke, fireballs): a fixed pool, advanced
// on game time after the frame hooks (slow motion slows them, a pause stops them), drawn as at most
// one instanced batch per shape and blend. They are pictures only: no physics bodies, and their
// randomness comes from their own generator, so emitting never moves the game's random stream or
// its physics. Headless runs simulate the pool the same way; nothing is drawn without a device.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/FramePlan.h"

class Engine;

enum class ParticleShape : uint8_t { Cube, Ball, Count };
// Lit: shaded by the sun like any opaque mesh (debris, smoke). Additive: glows, adds its colour
// (times its alpha) to what is behind it, writes no depth (fire, sparks, flashes).
enum class ParticleBlend : uint8_t { Lit, Additive, Count };

// How one burst looks and moves. Colours and sizes are keys spread evenly over a particle's life.
struct ParticlePreset {
  int Count = 16;
  ParticleShape Shape = ParticleShape::Cube;
  ParticleBlend Blend = ParticleBlend::Additive;
  // Launch speed range (world units per second) along a direction within Spread of Direction:
  // Spread 0 is along Direction, 1 any way at all. Ring: evenly round the horizontal circle instead.
  float SpeedMin = 2, SpeedMax = 6;
  Vector3 Direction = Vector3::Up();
  float Spread = 1;
  bool Ring = false;
  // Particles start this far from the burst's centre, along their direction.
  float StartOffset = 0;
  float LifetimeMin = 0.5f, LifetimeMax = 1;
  // Edge length (a ball's diameter), by life; each particle's sizes times 1 ± SizeJitter.
  std::vector<float> Sizes = std::vector<float>(1, 0.4f);
  float SizeJitter = 0.3f;
  // Per-axis stretch of the shape (flat slabs for a ground ring).
  Vector3 Stretch = Vector3::One();
  std::vector<Color> Colors = std::vector<Color>(1, Color::White());
  // Vertical acceleration (negative falls) and speed lost per second (velocity × (1 − Drag × dt)).
  float Gravity = 0;
  float Drag = 0;
  // Largest tumbling speed, degrees per second.
  float Spin = 0;

  bool operator==(const ParticlePreset&) const = default;
};

class ParticleSystem : public EngineSystem {
 public:
  static constexpr int Capacity = 2048;

  // The engine's particle system, made on first use.
  static ParticleSystem& Of(Engine& engine);

  // Emits `preset.Count × scale` particles (the scale also multiplies speeds, sizes and offsets) at
  // `position`. When the pool is full the oldest particles make way.
  void Emit(const ParticlePreset& preset, Vector3 position, float scale = 1);
  // Ages and moves every particle by `dt` seconds; the dead are freed.
  void Advance(float dt);
  void Clear() { _particles.clear(); }
  int LiveCount() const { return static_cast<int>(_particles.size()); }

  // Appends the live particles to `plan` as instanced batches (lit ones to Opaque, additive ones
  // to Particles) with their tints; at most one batch per shape and blend.
  void AppendTo(FramePlan& plan) const;

  void OnAnimate() override;
  // A scene load ends the previous scene's effects and restarts the generator, so the same scene
  // shows the same effects.
  void OnSceneLoaded(int buildIndex) override;

  struct Particle {
    Vector3 Position, Velocity;
    Quaternion Rotation;
    Vector3 SpinAxis;
    float SpinSpeed = 0;  // degrees per second
    float Age = 0, Lifetime = 1;
    float SizeScale = 1;
    // Shared by the particles of equal bursts, kept while one of them lives.
    std::shared_ptr<const ParticlePreset> Look;
  };
  const std::vector<Particle>& Particles() const { return _particles; }

 private:
  float NextFloat();  // [0, 1)
  float Between(float min, float max) { return min + (max - min) * NextFloat(); }
  Vector3 DirectionFor(const ParticlePreset& preset, int index, int count);

  static constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
  uint64_t _state = kSeed;
  std::vector<Particle> _particles;
  // A copy of each preset seen, so a burst's look outlives whoever asked for it.
  std::shared_ptr<const ParticlePreset> LookFor(const ParticlePreset& preset);
  std::vector<std::shared_ptr<const ParticlePreset>> _looks;
};

// The colour or size of a key list at life fraction t (0..1), linearly between evenly spread keys.
Color ParticleColorAt(const std::vector<Color>& keys, float t);
float ParticleSizeAt(const std::vector<float>& keys, float t);
