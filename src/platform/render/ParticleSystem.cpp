/*
 * Simulates and draws bursts of short-lived particles. Emit appends new particles to the end of
 * one pool, so the pool stays ordered from oldest to newest; Advance ages and moves them and
 * removes the expired, and AppendTo turns the survivors into instanced batches for the frame plan.
 * Each particle holds a shared copy of its preset, which both later steps read. Each random draw
 * advances one generator state, so adding or reordering draws changes the effects that follow.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderMath.h"
#include "platform/time/GameClock.h"

namespace {
constexpr float kTwoPi = 6.2831853f;

// The meshes are built once and kept, because batches store plain pointers to them.
const Mesh& ShapeMesh(ParticleShape shape) {
  // Low-poly on purpose: hundreds of them at once, and they are on screen for a second.
  static const MeshPtr cube = Primitives::Box(Vector3::One());
  static const MeshPtr ball = Primitives::Sphere(0.5f, 8, 5);
  return shape == ParticleShape::Ball ? *ball : *cube;
}

const Material& BlendMaterial(ParticleBlend blend) {
  static const Material lit = [] { return Material("Particles Lit", Color::White()); }();
  static const Material additive = [] {
    Material m("Particles Additive", Color::White());
    m.Unlit = true;
    return m;
  }();
  return blend == ParticleBlend::Additive ? additive : lit;
}

template <class T>
T KeyAt(const std::vector<T>& keys, float t, T none) {
  if (keys.empty()) return none;
  if (keys.size() == 1) return keys.front();
  float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
  // Capping i at the second-to-last key keeps keys[i + 1] in range. With three keys, t = 0.75
  // gives x = 1.5 and blends keys 1 and 2 equally; t = 1 gives i = 1, f = 1, the last key.
  size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
  float f = x - static_cast<float>(i);
  return keys[i] * (1 - f) + keys[i + 1] * f;
}
}  // namespace

Color ParticleColorAt(const std::vector<Color>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (keys.size() == 1) return keys.front();
  float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
  size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
  return Color::Lerp(keys[i], keys[i + 1], x - static_cast<float>(i));
}

float ParticleSizeAt(const std::vector<float>& keys, float t) { return KeyAt(keys, t, 0.0f); }

ParticleSystem& ParticleSystem::Of(Engine& engine) { return engine.Require<ParticleSystem>(); }

float ParticleSystem::NextFloat() {
  // xorshift64*: small, fast and entirely this system's own.
  _state ^= _state >> 12;
  _state ^= _state << 25;
  _state ^= _state >> 27;
  // A float holds 24 bits exactly, so the division cannot round up to 1.
  uint64_t bits = (_state * 0x2545F4914F6CDD1Dull) >> 40;  // 24 bits
  return static_cast<float>(bits) / 16777216.0f;
}

// Compares presets by value, so equal bursts share one copy.
std::shared_ptr<const ParticlePreset> ParticleSystem::LookFor(const ParticlePreset& preset) {
  for (const auto& look : _looks) {
    if (*look == preset) return look;
  }
  // Looks no particle uses any more go before a new one is kept.
  std::erase_if(_looks, [](const auto& look) { return look.use_count() == 1; });
  return _looks.emplace_back(std::make_shared<const ParticlePreset>(preset));
}

Vector3 ParticleSystem::DirectionFor(const ParticlePreset& preset, int index, int count) {
  if (preset.Ring) {
    // Each particle strays at most 0.3 of a slot, so neighbours never swap. With 8 particles,
    // index 2 lands at 90 degrees, give or take 13.5.
    float angle = (static_cast<float>(index) + Between(-0.3f, 0.3f)) / static_cast<float>(std::max(count, 1)) * kTwoPi;
    return {std::cos(angle), 0, std::sin(angle)};
  }
  // Uniform over the cap of directions within Spread of the axis (1: the whole sphere).
  float spread = std::clamp(preset.Spread, 0.0f, 1.0f);
  // Equal steps in cosine cover equal areas of a sphere, so directions do not bunch at the axis.
  // Spread 0.5 gives cosines from 1 down to 0, a half sphere.
  float cosTheta = 1 - 2 * spread * NextFloat();
  float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  float phi = NextFloat() * kTwoPi;
  Vector3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
  Vector3 axis = preset.Direction.Normalized();
  if (axis == Vector3::Zero()) axis = Vector3::Up();
  return Quaternion::FromToRotation(Vector3::Up(), axis) * local;
}

void ParticleSystem::Emit(const ParticlePreset& preset, Vector3 position, float scale) {
  // Written as a negation so that a NaN scale is refused too.
  if (!(scale > 0) || preset.Count <= 0) return;
  // A tiny scale still emits one particle. The upper limit also keeps overflow from exceeding the
  // live count.
  int count = std::clamp(static_cast<int>(std::lround(static_cast<float>(preset.Count) * scale)), 1, Capacity);
  // The oldest make way: the pool never grows past its bound.
  int overflow = LiveCount() + count - Capacity;
  // The front holds the oldest: 2040 live plus 16 new drops the first 8.
  if (overflow > 0) _particles.erase(_particles.begin(), _particles.begin() + overflow);
  std::shared_ptr<const ParticlePreset> look = LookFor(preset);
  for (int i = 0; i < count; ++i) {
    Particle p;
    Vector3 dir = DirectionFor(preset, i, count);
    p.Position = position + dir * (preset.StartOffset * scale);
    p.Velocity = dir * (Between(preset.SpeedMin, preset.SpeedMax) * scale);
    p.Rotation = Quaternion::Euler(Between(0, 360), Between(0, 360), Between(0, 360));
    p.SpinAxis = Vector3{Between(-1, 1), Between(-1, 1), Between(-1, 1)}.Normalized();
    if (p.SpinAxis == Vector3::Zero()) p.SpinAxis = Vector3::Up();
    p.SpinSpeed = Between(-preset.Spin, preset.Spin);
    // The floor keeps AppendTo's division of age by lifetime finite.
    p.Lifetime = std::max(Between(preset.LifetimeMin, preset.LifetimeMax), 1e-3f);
    p.SizeScale = scale * (1 + Between(-preset.SizeJitter, preset.SizeJitter));
    p.Look = look;
    _particles.push_back(std::move(p));
  }
}

void ParticleSystem::Advance(float dt) {
  if (!(dt > 0)) return;
  for (Particle& p : _particles) {
    p.Age += dt;
    const ParticlePreset& look = *p.Look;
    p.Velocity.y += look.Gravity * dt;
    // Without the floor at zero, a long step would reverse the motion: drag 2 over 0.6 s gives a
    // factor of -0.2.
    p.Velocity = p.Velocity * std::max(0.0f, 1 - look.Drag * dt);
    p.Position = p.Position + p.Velocity * dt;
  }
  // Keeps the survivors' order, which Emit relies on to find the oldest.
  std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
}

void ParticleSystem::OnAnimate() { Advance(Time::DeltaTime()); }

void ParticleSystem::OnSceneLoaded(int) {
  Clear();
  _state = kSeed;
}

void ParticleSystem::AppendTo(FramePlan& plan) const {
  constexpr size_t kShapes = static_cast<size_t>(ParticleShape::Count);
  constexpr size_t kBlends = static_cast<size_t>(ParticleBlend::Count);
  std::array<std::vector<const Particle*>, kShapes * kBlends> groups;
  for (const Particle& p : _particles) {
    // Packs shape and blend into one index, undone below by division and remainder: an additive
    // ball is 1 * 2 + 1 = 3.
    size_t key = static_cast<size_t>(p.Look->Shape) * kBlends + static_cast<size_t>(p.Look->Blend);
    groups[key].push_back(&p);
  }
  glm::vec3 camera = RenderMath::ToGlm(plan.CameraPosition);
  for (size_t key = 0; key < groups.size(); ++key) {
    if (groups[key].empty()) continue;
    auto shape = static_cast<ParticleShape>(key / kBlends);
    auto blend = static_cast<ParticleBlend>(key % kBlends);
    DrawBatch batch;
    batch.MeshData = &ShapeMesh(shape);
    batch.MaterialData = &BlendMaterial(blend);
    batch.FirstInstance = static_cast<uint32_t>(plan.Instances.size());
    batch.InstanceCount = static_cast<uint32_t>(groups[key].size());
    batch.Instanced = true;
    batch.ReceiveShadows = false;
    // Tints need their own offset, since PlanView adds instances without tints.
    batch.FirstTint = static_cast<int32_t>(plan.Tints.size());
    float nearest = plan.FarClip;
    for (const Particle* p : groups[key]) {
      const ParticlePreset& look = *p->Look;
      float t = p->Age / p->Lifetime;
      // Size jitter above 1 can make the scale negative, hence the clamp.
      float size = std::max(ParticleSizeAt(look.Sizes, t) * p->SizeScale, 0.0f);
      Quaternion rotation = Quaternion::AngleAxis(p->SpinSpeed * p->Age, p->SpinAxis) * p->Rotation;
      plan.Instances.push_back(RenderMath::Trs(p->Position, rotation, look.Stretch * size));
      Color c = ParticleColorAt(look.Colors, t);
      plan.Tints.emplace_back(c.r, c.g, c.b, c.a);
      nearest = std::min(nearest, glm::length(RenderMath::ToGlm(p->Position) - camera));
    }
    batch.NearestFar = nearest;
    auto& pass = blend == ParticleBlend::Additive ? plan.Particles : plan.Opaque;
    pass.push_back(batch);
    // PlanView has already totalled its own batches, so particles add theirs here.
    ++plan.Stats.DrawCalls;
    if (batch.InstanceCount > 1) ++plan.Stats.Batches;
    plan.Stats.Triangles += batch.MeshData->TriangleCount(0) * batch.InstanceCount;
  }
}
