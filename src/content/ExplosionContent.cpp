/*
 * Makes the template of a map's explosion and plays each copy of it. BuildExplosion turns the
 * map's data into a flash of two spheres and a BlastBurst component, which holds the particle
 * presets from MakeLooks and the mesh and material of the shock ring. A copy needs its position
 * and scale set before its Start runs, since Start reads both once, sets off the particles and the
 * ring, then tweens the flash. Flash and ring are separate objects with their own lifetimes, and
 * each is destroyed when its own tween ends.
 */
#include "content/ExplosionContent.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/Layers.h"
#include "content/JsonValues.h"
#include "platform/core/Engine.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/tween/Tween.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// The particle bursts of one explosion, in the map's flame and core colours.
struct BlastLooks {
  ParticlePreset Fireball, Sparks, Debris, Smoke, GroundFlash, Dust;
};

BlastLooks MakeLooks(Color core, Color flame, float reach) {
  BlastLooks l;
  Color ember = Color::Lerp(flame, Color::Hex(0x5A1A08), 0.55f);

  l.Fireball.Count = 30;
  l.Fireball.Shape = ParticleShape::Ball;
  l.Fireball.Blend = ParticleBlend::Additive;
  l.Fireball.SpeedMin = 5;
  l.Fireball.SpeedMax = 14;
  l.Fireball.Spread = 0.75f;
  l.Fireball.StartOffset = 1.0f;
  l.Fireball.LifetimeMin = 0.55f;
  l.Fireball.LifetimeMax = 1.0f;
  l.Fireball.Sizes = {5.0f, 8.0f, 6.5f, 0};
  l.Fireball.Colors = {core.WithAlpha(0.8f), flame.WithAlpha(0.75f), ember.WithAlpha(0.5f), ember.WithAlpha(0)};
  // Positive gravity lifts: the fireball, the smoke and the dust drift up, while sparks and debris
  // have negative values and fall.
  l.Fireball.Gravity = 5;
  l.Fireball.Drag = 2.2f;

  l.Sparks.Count = 70;
  l.Sparks.Blend = ParticleBlend::Additive;
  l.Sparks.SpeedMin = 18;
  l.Sparks.SpeedMax = 40;
  l.Sparks.Spread = 0.6f;
  l.Sparks.LifetimeMin = 0.45f;
  l.Sparks.LifetimeMax = 1.0f;
  l.Sparks.Sizes = {0.9f, 0.6f, 0};
  l.Sparks.Colors = {Color::White(), core, flame.WithAlpha(0)};
  l.Sparks.Gravity = -22;
  l.Sparks.Drag = 0.6f;
  l.Sparks.Spin = 720;

  // Shaded chunks in the road's and the vehicles' greys, tumbling and falling back.
  l.Debris.Count = 40;
  l.Debris.Blend = ParticleBlend::Lit;
  l.Debris.SpeedMin = 12;
  l.Debris.SpeedMax = 30;
  l.Debris.Spread = 0.55f;
  l.Debris.StartOffset = 0.5f;
  l.Debris.LifetimeMin = 1.4f;
  l.Debris.LifetimeMax = 2.4f;
  l.Debris.Sizes = {1.5f, 1.3f, 1.0f, 0};
  l.Debris.SizeJitter = 0.45f;
  // These colours, like those of the smoke and the dust, carry no alpha down to 0, so all three
  // bursts end their size list at 0 and shrink out of sight instead.
  l.Debris.Colors = {Color::Hex(0x5A5E66), Color::Hex(0x3A3F4A)};
  l.Debris.Gravity = -24;
  l.Debris.Spin = 540;

  l.Smoke.Count = 16;
  l.Smoke.Shape = ParticleShape::Ball;
  l.Smoke.Blend = ParticleBlend::Lit;
  l.Smoke.SpeedMin = 2;
  l.Smoke.SpeedMax = 7;
  l.Smoke.Spread = 0.45f;
  l.Smoke.StartOffset = 2.0f;
  l.Smoke.LifetimeMin = 1.8f;
  l.Smoke.LifetimeMax = 2.8f;
  l.Smoke.Sizes = {2.5f, 7.0f, 8.5f, 0};
  l.Smoke.Colors = {Color::Hex(0x3B3532), Color::Hex(0x6E6864), Color::Hex(0x9A9692)};
  l.Smoke.Gravity = 3;
  l.Smoke.Drag = 1.1f;

  // Flat glowing slabs round the ground, reaching about the blast's reach: with drag k over a
  // lifetime T a particle launched at v covers v (1 − e^(−kT)) / k.
  l.GroundFlash.Count = 72;
  l.GroundFlash.Blend = ParticleBlend::Additive;
  l.GroundFlash.Ring = true;
  l.GroundFlash.Drag = 2.5f;
  // One fixed lifetime lets a single `travel` fit the whole burst: (1 − e^(−2.5 · 0.8)) / 2.5 ≈
  // 0.346. A reach of 10 then gives speeds of about 26 to 28.9, covering 9 to 10 units beyond the
  // start offset. The 0.8 is repeated in the next line, so change both together.
  l.GroundFlash.LifetimeMin = l.GroundFlash.LifetimeMax = 0.8f;
  float travel = (1 - std::exp(-l.GroundFlash.Drag * 0.8f)) / l.GroundFlash.Drag;
  l.GroundFlash.SpeedMin = reach / travel * 0.9f;
  l.GroundFlash.SpeedMax = reach / travel;
  l.GroundFlash.StartOffset = 1;
  l.GroundFlash.Sizes = {3.0f, 2.4f, 0.8f};
  l.GroundFlash.SizeJitter = 0.2f;
  l.GroundFlash.Stretch = {1, 0.12f, 1};
  l.GroundFlash.Colors = {core, flame.WithAlpha(0.8f), ember.WithAlpha(0)};

  l.Dust.Count = 30;
  l.Dust.Shape = ParticleShape::Ball;
  l.Dust.Blend = ParticleBlend::Lit;
  l.Dust.Ring = true;
  l.Dust.Drag = 2;
  l.Dust.LifetimeMin = 1.2f;
  l.Dust.LifetimeMax = 1.8f;
  // Worked out for the shortest life, 1.2 s: about 0.455, so a reach of 10 gives speeds of 12.1 to
  // 16.5, covering 5.5 to 7.5 units. The fastest particle with the longest life, 1.8 s, gets to
  // about 8, so the dust stays behind the ground flash.
  float dustTravel = (1 - std::exp(-l.Dust.Drag * 1.2f)) / l.Dust.Drag;
  l.Dust.SpeedMin = reach * 0.55f / dustTravel;
  l.Dust.SpeedMax = reach * 0.75f / dustTravel;
  l.Dust.Sizes = {2.4f, 5.0f, 0};
  l.Dust.Colors = {Color::Hex(0xB8AA98), Color::Hex(0xD2C8BA)};
  l.Dust.Gravity = 1;
  return l;
}

// A copy of the template: the flash grows to its full size (the scale the blast gave it) and
// shrinks away; its first frame sets off the particles and the shock ring at the crash site.
class BlastBurst : public Component<BlastBurst> {
 public:
  float GrowDuration = 0.25f;
  float FadeDuration = 0.45f;
  float Reach = 10;
  // BuildExplosion takes the grow and fade times from the map's data but leaves this one at its
  // default.
  float RingDuration = 0.9f;
  BlastLooks Looks;
  MeshPtr RingMesh;
  MaterialPtr RingMaterial;

  void Start() override {
    Transform& t = GetTransform();
    // Has to be read before the flash is cut to a fifth of its size below, or the blast's scale
    // would be lost.
    Vector3 full = t.LocalScale();
    // The x axis stands for all three, so the scale is expected to be uniform. The floor applies
    // to the particles and the ring only; the flash itself grows to the unclamped `full`.
    float scale = std::max(full.x, 0.01f);
    Vector3 centre = t.Position();
    Vector3 ground = GroundBelow(centre);
    ParticleSystem& particles = ParticleSystem::Of(GetEngine());
    particles.Emit(Looks.Fireball, centre, scale);
    particles.Emit(Looks.Sparks, centre, scale);
    particles.Emit(Looks.Debris, centre, scale);
    particles.Emit(Looks.Smoke, centre, scale);
    particles.Emit(Looks.GroundFlash, ground + Vector3{0, 0.3f, 0}, scale);
    particles.Emit(Looks.Dust, ground + Vector3{0, 0.8f, 0}, scale);
    StartShockRing(ground, scale);

    t.SetLocalScale(full * 0.2f);
    Engine* engine = &GetEngine();
    // The object may be destroyed while a tween runs, so both callbacks go through this handle and
    // check it first. The fade time is copied for the same reason: the callback then needs nothing
    // from the component.
    Ref<SceneObject> self = &GetSceneObject();
    float fade = FadeDuration;
    Tween::Scale(t, full, GrowDuration).SetEase(Ease::OutQuad).OnComplete([engine, self, fade] {
      if (!self) return;
      Tween::Scale(self->GetTransform(), Vector3::Zero(), fade).SetEase(Ease::InQuad).OnComplete([engine, self] {
        if (self) engine->Destroy(self.Get());
      });
    });
  }

 private:
  // The road under the ball (the ball may already be in the air), else a little below it.
  static Vector3 GroundBelow(Vector3 from) {
    RaycastHit hit;
    // Only the environment layer is tested, so the ball or a vehicle under the blast cannot pass
    // for the ground. With nothing hit within 60 units, the ground effects play 1.5 units below
    // the blast's centre.
    if (Physics::Raycast(Ray{from, Vector3::Down()}, hit, 60, Layers::Mask(Layers::Environment))) return hit.Point;
    return from - Vector3{0, 1.5f, 0};
  }

  // A flat ring racing out to the blast's reach and fading as it goes.
  void StartShockRing(Vector3 ground, float scale) {
    // Without a ring mesh or material the copy still plays its flash and particles.
    if (!RingMesh || !RingMaterial) return;
    Engine& engine = GetEngine();
    // Created without the burst as its parent, so the flash's growing and shrinking does not scale
    // the ring, and the ring can outlast it: 0.9 s against 0.25 + 0.45 = 0.7 s with the defaults.
    SceneObject* ring = engine.CreateObject("Shock Ring");
    ring->GetTransform().SetPosition(ground + Vector3{0, 0.25f, 0});
    MeshRenderer* renderer = AddMeshRenderer(*ring, RingMesh, RingMaterial);
    renderer->CastShadows = false;
    renderer->ReceiveShadows = false;
    Material* material = renderer->GetMaterial();
    Color colour = RingMaterial->GetColor();
    float radius = Reach * scale;
    Transform* place = &ring->GetTransform();
    place->SetLocalScale({0.1f, 0.1f, 0.1f});
    Ref<SceneObject> handle = ring;
    Engine* owner = &engine;
    Tween::Value(*ring, 0, 1, RingDuration, [place, material, colour, radius](float k) {
                  // The floor keeps the ring from collapsing to zero width at k = 0. With a reach
                  // of 10 and a scale of 1.5 the full radius is 15, so k = 0.5 gives a radius of
                  // 7.5, a height factor of 2 and half the starting alpha.
                  float r = std::max(radius * k, 0.1f);
                  place->SetLocalScale({r, 1 + 2 * k, r});
                  material->SetColor(colour.WithAlpha(colour.a * (1 - k)));
                })
        .SetEase(Ease::OutCubic)
        .OnComplete([owner, handle] {
          if (handle) owner->Destroy(handle.Get());
        });
  }
};
}  // namespace

namespace ExplosionContent {
// Each value is read with at(), so a missing key throws instead of falling back to the component's
// defaults.
SceneObject* BuildExplosion(Engine& engine, Transform& templates, const json& data, float reach) {
  SceneObject* root = engine.CreateObject("Explosion", &templates);
  auto* burst = root->AddComponent<BlastBurst>();
  burst->GrowDuration = data.at("growDuration").get<float>();
  burst->FadeDuration = data.at("fadeDuration").get<float>();
  burst->Reach = reach;
  float radius = data.at("radius").get<float>();
  Color core = ToColor(data.at("core")), flame = ToColor(data.at("flame"));
  burst->Looks = MakeLooks(core, flame, reach);
  // Unit centre line, thin tube: scaled out to the reach, it stays a bright band on the ground.
  burst->RingMesh = Primitives::Torus(1, 0.06f, 48, 4);
  burst->RingMaterial = std::make_shared<Material>("Shock Ring", core.WithAlpha(0.9f));
  burst->RingMaterial->Unlit = true;
  // The ring fades through its alpha, which an opaque material would not show.
  burst->RingMaterial->Transparent = true;

  auto unlit = [](Color colour) {
    auto material = std::make_shared<Material>("Explosion", colour);
    material->Unlit = true;
    return material;
  };
  // The flash: a see-through flame round a solid white-hot core.
  MaterialPtr flameLook = unlit(flame.WithAlpha(0.45f));
  flameLook->Transparent = true;
  SceneObject* flame3d = engine.CreateObject("Flame", &root->GetTransform());
  AddMeshRenderer(*flame3d, Primitives::Sphere(radius, 16, 10), flameLook)->CastShadows = false;
  SceneObject* coreObject = engine.CreateObject("Core", &root->GetTransform());
  AddMeshRenderer(*coreObject, Primitives::Sphere(radius * 0.6f, 12, 8), unlit(core))->CastShadows = false;
  // Raised a little but still inside the flame: with a radius of 4 the core's is 2.4, its centre
  // sits 0.6 up and its top at 3.
  coreObject->GetTransform().SetLocalPosition({0, radius * 0.15f, 0});
  return root;
}
}  // namespace ExplosionContent
