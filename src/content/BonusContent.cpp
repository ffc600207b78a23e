#include "content/BonusContent.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bonus/Bonus.h"
#include "bonus/BonusPlacement.h"
#include "bonus/BonusSpeedBooster.h"
#include "bonus/BonusSpikes.h"
#include "bonus/BonusTween.h"
#include "common/Layers.h"
#include "content/JsonValues.h"
#include "datafiles/DataFiles.h"
#include "game/CameraEffects.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/tween/Tween.h"
#include "traffic/Repartition.h"
#include "ui/SimpleRotation.h"
#include "upgrades/Upgrades.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// Pick-up models are built about 1.6 units tall and shown at this scale, their trigger a little
// wider than the model so a ball brushing past takes it.
constexpr float kPickupScale = 1.6f;
constexpr float kPickupReach = 1.9f;

struct BonusData {
  Vector2 SpawnX, SpawnZ;
  float SpawnY = 0, HoverHeight = 0, MinDistance = 0;
  std::vector<Vector3> MultiplyPos;
  Vector3 MultiplyVelocity;
  float SpeedBoost = 1, AutoTriggerTimeout = 0, SpikesThrowSpeed = 0;
  Vector3 PadPosition, PadEuler;
  float ArrowSpeed = 0;
  float AnimDuration = 1;
  Vector3 PositionOffset;
  float TurnSpeed = 0;
};

// The section has passed the map schema and its checks (datafiles/): every field is there and in range.
BonusData Read(const json& bonus) {
  BonusData d;
  d.SpawnX = ToVector2(bonus.at("spawnX"));
  d.SpawnZ = ToVector2(bonus.at("spawnZ"));
  d.SpawnY = bonus.at("spawnY").get<float>();
  d.HoverHeight = bonus.at("hoverHeight").get<float>();
  d.MinDistance = bonus.at("minDistance").get<float>();
  for (const json& p : bonus.at("MultiplyPos")) d.MultiplyPos.push_back(ToVector3(p));
  d.MultiplyVelocity = ToVector3(bonus.at("MultiplyVelocity"));
  d.SpeedBoost = bonus.at("SpeedBoost").get<float>();
  d.AutoTriggerTimeout = bonus.at("BonusAutoTriggerTimeout").get<float>();
  d.SpikesThrowSpeed = bonus.at("SpikesThrowSpeed").get<float>();
  const json& pad = bonus.at("pad");
  d.PadPosition = ToVector3(pad.at("position"));
  d.PadEuler = ToVector3(pad.at("euler"));
  d.ArrowSpeed = pad.at("ArrowSpeed").get<float>();
  const json& hover = bonus.at("hover");
  d.AnimDuration = hover.at("AnimDuration").get<float>();
  d.PositionOffset = ToVector3(hover.at("PositionOffset"));
  d.TurnSpeed = hover.at("turnSpeed").get<float>();
  return d;
}

// ---------------------------------------------------------------------------------------------
// Helper components of the bonus content

// Settles its object at Height above the ground below it when it is made: the road slopes, and the
// placement gives every pick-up one height. Without ground below it the object stays where it is.
class RestOnGround : public Component<RestOnGround> {
 public:
  float Height = 1;

  void Awake() override {
    Transform& t = GetTransform();
    RaycastHit hit;
    Ray down{t.Position(), Vector3::Down()};
    if (Physics::Raycast(down, hit, 100, Layers::Mask(Layers::Environment))) t.SetPosition(hit.Point + Vector3(0, Height, 0));
  }
};

// The spikes burst's animation: ten steps, one every StepInterval seconds, each handed to the
// burst's BonusSpikes (which shakes the camera and removes the burst after the tenth). Rings of
// spikes shoot up from the centre outwards over the first steps and sink back over the last ones.
class SpikesBurstAnimation : public Component<SpikesBurstAnimation> {
 public:
  float StepInterval = 0.1f;
  // Ring i rises at step i + 1 and sinks at step i + 1 + SinkDelay.
  std::vector<Ref<Transform>> Rings;
  int SinkDelay = 5;

  void Start() override {
    for (const Ref<Transform>& ring : Rings) {
      if (ring) ring->SetLocalScale({1, 0, 1});
    }
    Timer::Every(GetSceneObject(), StepInterval, [this] { Step(); });
  }

 private:
  void Step() {
    ++_step;
    int rising = _step - 1, sinking = _step - 1 - SinkDelay;
    if (rising >= 0 && rising < static_cast<int>(Rings.size())) Move(rising, 1, Ease::OutBack);
    if (sinking >= 0 && sinking < static_cast<int>(Rings.size())) Move(sinking, 0, Ease::InQuad);
    if (auto* spikes = GetComponent<BonusSpikes>()) spikes->AnimStep();
  }
  void Move(int ring, float height, Ease ease) {
    if (Transform* t = Rings[static_cast<size_t>(ring)].Get()) Tween::Scale(*t, {1, height, 1}, StepInterval * 1.5f).SetEase(ease);
  }
  int _step = 0;
};

// ---------------------------------------------------------------------------------------------
// Models

MaterialPtr Lit(const char* name, unsigned rgb) { return std::make_shared<Material>(name, Color::Hex(rgb)); }

MaterialPtr Unlit(const char* name, Color colour, bool transparent = false) {
  auto material = std::make_shared<Material>(name, colour);
  material->Unlit = true;
  material->Transparent = transparent;
  return material;
}

SceneObject* Part(Engine& engine, Transform& on, const char* name, MeshPtr mesh, const MaterialPtr& material,
                  Vector3 position, Vector3 euler = {}) {
  SceneObject* part = engine.CreateObject(name, &on);
  part->GetTransform().SetLocalPosition(position);
  part->GetTransform().SetLocalEulerAngles(euler);
  AddMeshRenderer(*part, std::move(mesh), material);
  return part;
}

// Directions spread evenly over a sphere (a golden-angle spiral), for spikes all round.
std::vector<Vector3> SpreadDirections(int count) {
  std::vector<Vector3> directions;
  const float golden = Mathf::Pi * (3 - std::sqrt(5.0f));
  for (int i = 0; i < count; ++i) {
    float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    float r = std::sqrt(1 - y * y);
    float a = golden * static_cast<float>(i);
    directions.emplace_back(r * std::cos(a), y, r * std::sin(a));
  }
  return directions;
}

// Cones standing out of a sphere of `radius` along `directions`, their bases on its surface.
void AddSpikes(Engine& engine, Transform& on, const std::vector<Vector3>& directions, float radius, float spikeRadius,
               float spikeLength, const MaterialPtr& material) {
  MeshPtr cone = Primitives::Cone(spikeRadius, spikeLength, 10);
  for (Vector3 d : directions) {
    SceneObject* spike = Part(engine, on, "Spike", cone, material, d * (radius + spikeLength * 0.45f));
    spike->GetTransform().SetLocalRotation(Quaternion::FromToRotation(Vector3::Up(), d));
  }
}

// Size: a fat green arrow pointing up.
void SizeModel(Engine& engine, Transform& model) {
  MaterialPtr green = Lit("Size", 0x34D67A);
  Part(engine, model, "Shaft", Primitives::Box({0.55f, 0.8f, 0.55f}), green, {0, -0.35f, 0});
  Part(engine, model, "Head", Primitives::Cone(0.8f, 0.85f, 16), green, {0, 0.45f, 0});
  Part(engine, model, "Base", Primitives::Cylinder(0.6f, 0.14f, 16), Lit("Size Base", 0xFFFFFF), {0, -0.8f, 0});
}

// A flat shape turns edge-on as the model spins and then reads as a bar, which only its colour tells
// from another: built twice, the second copy a quarter turn about the vertical, it shows its outline
// from every side, so the kind is known by shape whatever colours a player can tell apart.
template <class Build>
void FromEverySide(Engine& engine, Transform& model, Build build) {
  for (float yaw : {0.0f, 90.0f}) {
    SceneObject* face = engine.CreateObject("Face", &model);
    face->GetTransform().SetLocalEulerAngles({0, yaw, 0});
    build(face->GetTransform());
  }
}

// Speed: two yellow chevrons side by side, a fast-forward sign.
void SpeedModel(Engine& engine, Transform& model) {
  MaterialPtr yellow = Lit("Speed", 0xFFC21A);
  MeshPtr bar = Primitives::Box({0.95f, 0.32f, 0.34f});
  FromEverySide(engine, model, [&](Transform& face) {
    for (float x : {-0.35f, 0.35f}) {
      Part(engine, face, "Upper", bar, yellow, {x, 0.28f, 0}, {0, 0, -42});
      Part(engine, face, "Lower", bar, yellow, {x, -0.28f, 0}, {0, 0, 42});
    }
  });
}

// Magnet: a red horseshoe, open upwards, with silver poles.
void MagnetModel(Engine& engine, Transform& model) {
  MaterialPtr red = Lit("Magnet", 0xF03A3A);
  MaterialPtr silver = Lit("Magnet Poles", 0xE8EDF2);
  MeshPtr leg = Primitives::Box({0.34f, 0.85f, 0.34f});
  MeshPtr pole = Primitives::Box({0.36f, 0.3f, 0.36f});
  MeshPtr bend = Primitives::Box({1.34f, 0.36f, 0.34f});
  FromEverySide(engine, model, [&](Transform& face) {
    for (float x : {-0.5f, 0.5f}) {
      Part(engine, face, "Leg", leg, red, {x, -0.05f, 0});
      Part(engine, face, "Pole", pole, silver, {x, 0.52f, 0});
    }
    Part(engine, face, "Bend", bend, red, {0, -0.62f, 0});
  });
}

// Spikes: a purple mine bristling with white spikes.
void SpikesModel(Engine& engine, Transform& model) {
  Part(engine, model, "Core", Primitives::Sphere(0.5f, 16, 10), Lit("Spikes", 0x9B4DFF), {});
  AddSpikes(engine, model, SpreadDirections(14), 0.45f, 0.16f, 0.5f, Lit("Spikes Points", 0xFFFFFF));
}

// Multiply: three blue balls, the top one set back so that the three are not one flat plate: seen
// from the side as it turns, it still shows balls apart rather than one stack.
void MultiplyModel(Engine& engine, Transform& model) {
  MaterialPtr blue = Lit("Multiply", 0x2E8BFF);
  MeshPtr ball = Primitives::Sphere(0.38f, 14, 9);
  for (Vector3 p : {Vector3(-0.45f, -0.32f, -0.22f), Vector3(0.45f, -0.32f, -0.22f), Vector3(0, 0.42f, 0.3f)}) {
    Part(engine, model, "Ball", ball, blue, p);
  }
}

struct PickupKind {
  const char* Name;
  BonusType Type;
  void (*Model)(Engine&, Transform&);
};

constexpr PickupKind kPickups[] = {
    {"Size", BonusType::Size, SizeModel},
    {"Speed", BonusType::Speed, SpeedModel},
    {"Magnet", BonusType::Magnet, MagnetModel},
    {"Spikes", BonusType::Spikes, SpikesModel},
    {"Multiply", BonusType::Multiply, MultiplyModel},
};

// A pick-up: its trigger and Bonus on the root, which settles above the road and hovers; the model
// below it turns.
SceneObject* BuildPickup(Engine& engine, Transform& templates, const PickupKind& kind, const BonusData& data) {
  SceneObject* root = engine.CreateObject(std::string("Bonus ") + kind.Name, &templates);
  root->AddComponent<SphereCollider>(kPickupReach)->SetIsTrigger(true);
  Bonus* bonus = root->AddComponent<Bonus>();
  bonus->Type = kind.Type;
  bonus->Taken = [](BonusType type, BonusRarity rarity) {
    if (Gameplay::Instance) Gameplay::Instance->TriggerBonus(type, rarity);
  };
  root->AddComponent<RestOnGround>()->Height = data.HoverHeight;
  BonusTween* hover = root->AddComponent<BonusTween>();
  hover->AnimDuration = data.AnimDuration;
  hover->PositionOffset = data.PositionOffset;

  SceneObject* model = engine.CreateObject("Model", &root->GetTransform());
  model->GetTransform().SetLocalScale(Vector3::One() * kPickupScale);
  SimpleRotation* turn = model->AddComponent<SimpleRotation>();
  turn->Axis = Vector3::Up();
  turn->Speed = data.TurnSpeed;
  kind.Model(engine, model->GetTransform());
  return root;
}

// Orange with white chevrons pointing towards -v, the way the pad scrolls them.
TexturePtr ArrowsTexture() {
  static TexturePtr texture = [] {
    constexpr int kSize = 32;
    auto arrows = std::make_shared<Texture2D>(kSize, kSize, Color::Hex(0xFF7A1A));
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // A chevron: |x - centre| + y within a band, so its tip is at the smallest y.
        int d = std::abs(2 * x - (kSize - 1)) / 2;
        int band = y - d;
        if (band >= 6 && band < 14) arrows->SetPixel(x, y, Color::White());
      }
    }
    arrows->Name = "Arrows";
    return arrows;
  }();
  return texture;
}

// The speed pad, at its place on the road: a flat strip of scrolling arrows the width of the road,
// with a trigger tall enough for the ball to cross.
SceneObject* BuildSpeedPad(Engine& engine, Transform& templates, const BonusData& data) {
  constexpr float kAcross = 15, kAlong = 6;
  SceneObject* root = engine.CreateObject("Speed Pad", &templates);
  root->GetTransform().SetPosition(data.PadPosition);
  root->GetTransform().SetEulerAngles(data.PadEuler);
  root->AddComponent<BoxCollider>(Vector3(kAlong, 3, kAcross), Vector3(0, 1.5f, 0))->SetIsTrigger(true);
  BonusSpeedBooster* booster = root->AddComponent<BonusSpeedBooster>();
  booster->ArrowSpeed = data.ArrowSpeed;
  booster->SpeedBoost = data.SpeedBoost;
  booster->BallBoosted = [] {
    if (Gameplay::Instance) Gameplay::Instance->TriggerSpeedBoost();
  };

  // The plane's v runs along its depth: turned a quarter round, along the road.
  auto arrows = Unlit("Speed Pad Arrows", Color::White());
  arrows->SetMainTexture(ArrowsTexture());
  arrows->SetTextureScale(Material::BaseMap, {4, 2});
  SceneObject* strip = Part(engine, root->GetTransform(), "Arrows", Primitives::Plane(kAcross, kAlong, 1), arrows, {0, 0.1f, 0},
                            {0, 90, 0});
  strip->GetComponent<MeshRenderer>()->CastShadows = false;
  Part(engine, root->GetTransform(), "Frame", Primitives::Box({kAlong + 0.5f, 0.08f, kAcross + 0.5f}), Lit("Speed Pad Frame", 0xFFFFFF),
       {0, 0.02f, 0});
  return root;
}

// The magnet field around the ball: a faint blue bubble with two red rings turning through it.
SceneObject* BuildMagnetField(Engine& engine, Transform& templates) {
  SceneObject* root = engine.CreateObject("Magnet Field", &templates);
  Part(engine, root->GetTransform(), "Bubble", Primitives::Sphere(1.55f, 24, 14), Unlit("Magnet Bubble", Color(0.45f, 0.8f, 1, 0.28f), true),
       {})->GetComponent<MeshRenderer>()->CastShadows = false;
  MaterialPtr ring = Unlit("Magnet Ring", Color::Hex(0xFF4D4D));
  for (float tilt : {25.0f, -25.0f}) {
    SceneObject* holder = engine.CreateObject("Ring", &root->GetTransform());
    holder->GetTransform().SetLocalEulerAngles({tilt, 0, 0});
    SceneObject* spin = Part(engine, holder->GetTransform(), "Torus", Primitives::Torus(1.75f, 0.08f, 32, 6), ring, {});
    SimpleRotation* turn = spin->AddComponent<SimpleRotation>();
    turn->Axis = Vector3::Up();
    turn->Speed = tilt > 0 ? 180 : -180;
  }
  return root;
}

// Spikes armed on the ball: white spikes all round it, slowly turning.
SceneObject* BuildSpikesFeedback(Engine& engine, Transform& templates) {
  SceneObject* root = engine.CreateObject("Spikes Feedback", &templates);
  constexpr float kBase = 0.9f;
  AddSpikes(engine, root->GetTransform(), SpreadDirections(18), kBase, 0.22f, BonusContent::kSpikesFeedbackReach - kBase,
            Lit("Spikes Feedback", 0xF4F6FA));
  SimpleRotation* turn = root->AddComponent<SimpleRotation>();
  turn->Axis = Vector3::Up();
  turn->Speed = 60;
  return root;
}

// Multiply armed on the ball: one small blue ball per extra ball, circling it.
SceneObject* BuildMultiplyFeedback(Engine& engine, Transform& templates, size_t extraBalls) {
  SceneObject* root = engine.CreateObject("Multiply Feedback", &templates);
  MeshPtr ball = Primitives::Sphere(0.42f, 14, 9);
  MaterialPtr blue = Lit("Multiply Feedback", 0x2E8BFF);
  size_t count = std::max<size_t>(extraBalls, 1);
  for (size_t i = 0; i < count; ++i) {
    float a = 2 * Mathf::Pi * static_cast<float>(i) / static_cast<float>(count);
    Part(engine, root->GetTransform(), "Companion", ball, blue, {1.8f * std::cos(a), 0.6f, 1.8f * std::sin(a)});
  }
  SimpleRotation* turn = root->AddComponent<SimpleRotation>();
  turn->Axis = Vector3::Up();
  turn->Speed = 240;
  return root;
}

// The spikes burst on the ground: four rings of tall spikes, which its animation raises and lowers.
SceneObject* BuildSpikesBurst(Engine& engine, Transform& templates) {
  SceneObject* root = engine.CreateObject("Spikes Burst", &templates);
  BonusSpikes* spikes = root->AddComponent<BonusSpikes>();
  spikes->Shake = [] {
    if (CameraEffects::Instance) CameraEffects::Instance->Shake();
  };
  SpikesBurstAnimation* animation = root->AddComponent<SpikesBurstAnimation>();
  MaterialPtr steel = Lit("Spikes Burst", 0xE9EDF3);
  MaterialPtr tip = Lit("Spikes Burst Tips", 0x9B4DFF);
  const float radii[] = {3, 6, 9, 12};
  for (float radius : radii) {
    SceneObject* ring = engine.CreateObject("Ring", &root->GetTransform());
    int count = static_cast<int>(std::round(2 * Mathf::Pi * radius / 2.4f));
    float height = 3.2f - radius * 0.1f;
    MeshPtr cone = Primitives::Cone(0.65f, height, 10);
    MeshPtr point = Primitives::Cone(0.26f, height * 0.3f, 10);
    for (int i = 0; i < count; ++i) {
      float a = 2 * Mathf::Pi * (static_cast<float>(i) + radius * 0.3f) / static_cast<float>(count);
      Vector3 at{radius * std::cos(a), height * 0.5f, radius * std::sin(a)};
      SceneObject* spike = Part(engine, ring->GetTransform(), "Spike", cone, steel, at);
      Part(engine, spike->GetTransform(), "Tip", point, tip, {0, height * 0.36f, 0});
    }
    animation->Rings.emplace_back(&ring->GetTransform());
  }
  // The spikes spear what stands over the rings, ring by ring as they rise.
  spikes->Reach = radii[std::size(radii) - 1];
  spikes->RisingSteps = static_cast<int32_t>(std::size(radii));
  return root;
}
}  // namespace

namespace BonusContent {
void Build(Engine& engine, Gameplay& gameplay, Transform& templates, const json& bonus) {
  BonusData data = Read(bonus);
  gameplay.BonusSpawnX = data.SpawnX;
  gameplay.BonusSpawnZ = data.SpawnZ;
  gameplay.BonusSpawnY = data.SpawnY;
  gameplay.BonusMinDistanceSpawn = data.MinDistance;
  gameplay.MultiplyPos = data.MultiplyPos;
  gameplay.MultiplyVelocity = data.MultiplyVelocity;
  gameplay.SpeedBoost = data.SpeedBoost;
  gameplay.BonusAutoTriggerTimeout = data.AutoTriggerTimeout;
  gameplay.SpikesThrowSpeed = data.SpikesThrowSpeed;

  gameplay.Bonuses.clear();
  for (const PickupKind& kind : kPickups) gameplay.Bonuses.emplace_back(BuildPickup(engine, templates, kind, data));
  gameplay.BonusesParent = engine.CreateObject("Bonuses");
  gameplay.SpeedBoosterPrefab = BuildSpeedPad(engine, templates, data);
  gameplay.MagnetEffectPrefab = BuildMagnetField(engine, templates);
  gameplay.SpikesFeedbackPrefab = BuildSpikesFeedback(engine, templates);
  gameplay.MultiplyFeedbackPrefab = BuildMultiplyFeedback(engine, templates, data.MultiplyPos.size());
  gameplay.SpikesEffectPrefab = BuildSpikesBurst(engine, templates);
}

void CheckBonusCounts(const Repartition& mix, const Upgrades& upgrades, const std::string& file, const std::string& field) {
  std::vector<float> values = {0, 1};
  if (static_cast<size_t>(UpgradeIndex(Upgrade::BonusCount)) < upgrades.UpgradeDescs.size()) {
    const Upgrades::UpgradeDesc& desc = upgrades.UpgradeDescs[static_cast<size_t>(UpgradeIndex(Upgrade::BonusCount))];
    int top = std::max(upgrades.Settings._maxLevel, 1);
    for (int level = 0; level <= top; ++level) {
      float progress = desc._valueProgression.Evaluate(static_cast<float>(level) / static_cast<float>(top));
      values.push_back(Mathf::Lerp(desc._valueMinMax.x, desc._valueMinMax.y, progress));
    }
  }
  for (float t : values) {
    if (mix.GetRepartition(t).empty()) {
      throw DataFileError(file, field, "gives no pick-up count at a value the bonus upgrade takes", fmt::format("{}", t));
    }
  }
}

void CheckBonusArea(const std::string& mapFile, const json& bonus, const std::string& trafficFile, const json& bonusMix) {
  int most = 0;
  for (const json& row : bonusMix.at("rows")) {
    const json& counts = row.at("minMax");
    if (std::max(counts[0].get<double>(), counts[1].get<double>()) > 0) most = std::max(most, row.at("value").get<int>());
  }
  most = std::min(most, static_cast<int>(std::size(kPickups)));
  BonusArea area{ToVector2(bonus.at("spawnX")), ToVector2(bonus.at("spawnZ")), 0, bonus.at("minDistance").get<float>()};
  size_t spots = BonusPlacement::ReserveSpots(area, most).size();
  if (spots < static_cast<size_t>(most)) {
    throw DataFileError(mapFile, "bonus",
                        fmt::format("the pick-up area (spawnX {}, spawnZ {}) has room for only {} spots {} apart (twice minDistance), "
                                    "too few to be sure of fitting the {} pick-ups the bonus mix of {} can give: widen the "
                                    "area or lower minDistance",
                                    bonus.at("spawnX").dump(), bonus.at("spawnZ").dump(), spots, 2 * area.MinDistance, most,
                                    trafficFile));
  }
}
}  // namespace BonusContent
