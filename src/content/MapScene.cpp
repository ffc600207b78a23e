#include "content/MapScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "common/Layers.h"
#include "content/AdContent.h"
#include "content/BonusContent.h"
#include "content/CollectionContent.h"
#include "content/CloudContent.h"
#include "content/FingerHint.h"
#include "content/JsonValues.h"
#include "content/LeaderboardContent.h"
#include "content/MapCatalogue.h"
#include "content/MapsContent.h"
#include "content/MenuContent.h"
#include "content/RoadPath.h"
#include "content/RoadRails.h"
#include "content/SceneryExtras.h"
#include "content/SettingsContent.h"
#include "content/TrafficContent.h"
#include "content/PauseContent.h"
#include "content/ProgressionContent.h"
#include "content/PullContent.h"
#include "content/SceneryBatch.h"
#include "content/SceneryCut.h"
#include "content/UiKit.h"
#include "game/Ball.h"
#include "localisation/Localisation.h"
#include "game/CameraEffects.h"
#include "game/CameraFraming.h"
#include "game/Controls.h"
#include "game/GameSounds.h"
#include "game/HitEffects.h"
#include "game/Gameplay.h"
#include "ui/Menu.h"
#include "game/KeyboardControls.h"
#include "game/LayoutOrientation.h"
#include "game/SceneChange.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scoring/Scoring.h"
#include "traffic/Repartition.h"
#include "ui/ButtonIdentity.h"
#include "ui/FreezeRotation.h"
#include "ui/KeyboardFocus.h"
#include "ui/SaveFailureNotice.h"
#include "upgrades/Upgrades.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
using Materials = std::map<std::string, MaterialPtr>;

void ApplyLook(Engine& engine, const json& look) {
  RenderSettings& settings = engine.Require<Renderer>().Settings;
  settings.SkyTop = ToColor(look.at("skyTop"));
  settings.SkyHorizon = ToColor(look.at("skyHorizon"));
  // Fog takes the horizon's colour, so distant scenery fades into the sky without a visible edge.
  settings.FogColor = settings.SkyHorizon;
  settings.AmbientIntensity = look.at("ambient").get<float>();
  settings.FogStart = look.at("fogStart").get<float>();
  settings.FogEnd = look.at("fogEnd").get<float>();
  // The same for each map, unlike the values around it, which come from the map's file.
  settings.ShadowDistance = 140;
  SceneryExtras::ApplyLook(settings, look);

  SceneObject* sun = engine.CreateObject("Sun");
  Light* light = sun->AddComponent<Light>();
  light->LightColor = ToColor(look.at("sunColor"));
  light->Intensity = look.at("sunIntensity").get<float>();
  sun->GetTransform().SetEulerAngles(ToVector3(look.at("sunEuler")));
}

// The map's materials; those it lists under "glow" ignore the light, so they read as lit at night.
Materials MakeMaterials(const json& map) {
  Materials materials;
  for (const auto& [name, colour] : map.at("materials").items()) materials[name] = std::make_shared<Material>(name, ToColor(colour));
  for (const json& name : map.value("glow", json::array())) materials.at(name.get<std::string>())->Unlit = true;
  return materials;
}

// One window in a 16 x 16 cell of wall, multiplied with the building's colour.
TexturePtr WindowTexture() {
  static TexturePtr texture = [] {
    auto cells = std::make_shared<Texture2D>(16, 16, Color::White());
    // Paints x 4 to 11 and y 4 to 12, a window 8 wide and 9 high with its two rows at y 4 and 5
    // lighter. The white left around it keeps the wall's colour unchanged when multiplied.
    for (int y = 4; y < 13; ++y) {
      for (int x = 4; x < 12; ++x) cells->SetPixel(x, y, y < 6 ? Color(0.78f, 0.86f, 0.95f) : Color(0.52f, 0.64f, 0.8f));
    }
    cells->Name = "Windows";
    return cells;
  }();
  return texture;
}

// A building's own material: its colour with a grid of windows about four units apart, and a flat
// roof slab over the top face so the grid shows on the walls only.
MaterialPtr AddWindowsAndRoof(Engine& engine, SceneObject& building, Vector3 size, const Material& base,
                              const Materials& materials) {
  // Works on a copy, because the texture and its scale would otherwise appear on the other blocks
  // that share the base material.
  auto walls = std::make_shared<Material>(base);
  walls->SetMainTexture(WindowTexture());
  // The longer horizontal side sets the columns. A building of 10 x 30 x 14 gets round(3.5) = 4
  // columns and round(7.5) = 8 rows; the lower limit of 1 matters for a side of 1, where
  // round(0.25) would give 0.
  float columns = std::max(1.0f, std::round(std::max(size.x, size.z) / 4));
  float rows = std::max(1.0f, std::round(size.y / 4));
  walls->SetTextureScale(Material::BaseMap, {columns, rows});

  SceneObject* roof = engine.CreateObject("Roof", &building.GetTransform());
  // The slab is 0.6 thick and its centre lies 0.3 above the top face, so its underside rests on
  // the walls: on a building 30 high it spans 15 to 15.6 above the middle. It overhangs each side
  // by 0.3.
  roof->GetTransform().SetLocalPosition({0, size.y * 0.5f + 0.3f, 0});
  AddMeshRenderer(*roof, Primitives::Box({size.x + 0.6f, 0.6f, size.z + 0.6f}), materials.at("roof"));
  return walls;
}

// One piece of scenery: a box, capsule or cylinder, with its collider when asked.
void BuildBlock(Engine& engine, Transform& parent, const json& block, const Materials& materials) {
  SceneObject* object = engine.CreateObject(block.at("name").get<std::string>(), &parent);
  Transform& t = object->GetTransform();
  t.SetPosition(ToVector3(block.at("position")));
  t.SetEulerAngles(Get(block, "euler", Vector3::Zero(), ToVector3));
  object->Tag = block.value("tag", "");
  object->SetLayer(Layers::Environment);

  Vector3 size = ToVector3(block.at("size"));
  MaterialPtr material = materials.at(block.at("material"));
  if (block.value("windows", false)) material = AddWindowsAndRoof(engine, *object, size, *material, materials);
  // Runs after the windows step and receives the material that step returned, so a block with both
  // keeps its window grid as the base for the ripples.
  if (block.contains("ripples")) material = SceneryExtras::AddRipples(*object, block.at("ripples"), *material);
  MeshRenderer* renderer = AddMeshRenderer(*object, SceneryExtras::BlockMesh(block, size), material);
  bool shadows = block.value("shadows", true);
  renderer->CastShadows = shadows;
  if (block.value("collider", false)) SceneryExtras::AddBlockCollider(*object, block, size);
}

// The ball's default look: a red sphere with a white band, so its rolling shows.
SceneObject* BuildBallSkin(Engine& engine, Transform& templates, float radius, const json& skin) {
  SceneObject* root = engine.CreateObject("Default Skin", &templates);
  auto body = std::make_shared<Material>("Ball", ToColor(skin.at("body")));
  auto band = std::make_shared<Material>("Ball Band", ToColor(skin.at("band")));
  SceneObject* sphere = engine.CreateObject("Sphere", &root->GetTransform());
  AddMeshRenderer(*sphere, Primitives::Sphere(radius, 24, 16), body);
  SceneObject* ring = engine.CreateObject("Band", &root->GetTransform());
  // Turns the cylinder's axis from y to x, so the band stands upright around the ball. Its radius
  // is 2 percent larger than the sphere's, which keeps the two surfaces from flickering through
  // each other.
  ring->GetTransform().SetLocalEulerAngles({0, 0, 90});
  AddMeshRenderer(*ring, Primitives::Cylinder(radius * 1.02f, radius * 0.45f, 24), band);
  return root;
}

// What BuildBall hands back for wiring into Gameplay. DefaultSkin is the template under the hidden
// parent, not the copy that is visible under Render.
struct BallParts {
  SceneObject* Ball;
  Transform* Render;
  Transform* Effects;
  SceneObject* DefaultSkin;
  Ref<Animator> Finger;
};

BallParts BuildBall(Engine& engine, Transform& templates, const json& data) {
  float radius = data.at("radius").get<float>();
  SceneObject* ball = engine.CreateObject("Wrecking Ball");
  ball->Tag = "Ball";
  ball->SetLayer(Layers::Ball);
  ball->GetTransform().SetPosition(ToVector3(data.at("position")));

  Rigidbody* body = ball->AddComponent<Rigidbody>();
  body->SetMass(data.at("mass").get<float>());
  body->SetIsKinematic(true);
  body->SetContinuousCollision(true);
  ball->AddComponent<SphereCollider>(radius);

  SceneObject* aim = engine.CreateObject("Points To");
  aim->GetTransform().SetPosition(ToVector3(data.at("pointsTo")));
  Ball* component = ball->AddComponent<Ball>();
  component->PointsTo = &aim->GetTransform();
  component->MaxDrag = data.at("maxDrag").get<float>();

  SceneObject* render = engine.CreateObject("Ball Render", &ball->GetTransform());
  component->RenderTransform = &render->GetTransform();
  // The bonus visuals stay upright while the ball rolls.
  SceneObject* effects = engine.CreateObject("Ball Effects", &ball->GetTransform());
  effects->AddComponent<FreezeRotation>()->InitIdentity = true;
  SceneObject* skin = BuildBallSkin(engine, templates, radius, data.at("skin"));
  engine.Instantiate(*skin, &render->GetTransform(), false);
  return {ball, &render->GetTransform(), &effects->GetTransform(), skin, nullptr};
}

Transform* BuildCameraRig(Engine& engine, const json& data) {
  SceneObject* rig = engine.CreateObject("Game Camera");
  rig->GetTransform().SetPosition(ToVector3(data.at("rigPosition")));
  rig->GetTransform().SetEulerAngles(ToVector3(data.at("rigEuler")));

  // The framing between the rig and the camera fits the rig's view to the screen's shape.
  SceneObject* framingObject = engine.CreateObject("Camera Framing", &rig->GetTransform());
  SceneObject* cameraObject = engine.CreateObject("Main Camera", &framingObject->GetTransform());
  cameraObject->Tag = Camera::MainCameraTag;
  Camera* camera = cameraObject->AddComponent<Camera>();
  camera->FieldOfView = data.at("fieldOfView").get<float>();
  CameraFraming* framing = framingObject->AddComponent<CameraFraming>();
  framing->Target = camera;
  framing->FieldOfView = camera->FieldOfView;
  framing->ReferenceAspect = data.value("framingAspect", framing->ReferenceAspect);
  framing->MaxFieldOfView = data.value("framingMaxFieldOfView", framing->MaxFieldOfView);
  CameraEffects* effects = cameraObject->AddComponent<CameraEffects>();
  effects->ShakeDuration = data.at("shakeDuration").get<float>();
  effects->ShakeForce = data.at("shakeForce").get<float>();
  effects->ShakeAnimation = ToCurve(data.at("shakeAnimation"));
  effects->CircleRadius = data.at("circleRadius").get<float>();
  effects->CircleSpeed = data.at("circleSpeed").get<float>();
  return &rig->GetTransform();
}

void ApplyTuning(Gameplay& g, const json& t) {
  g.DragRoll = t.at("DragRoll").get<float>();
  g.DragCrash = t.at("DragCrash").get<float>();
  g.Speed0MinMax = ToVector2(t.at("Speed0MinMax"));
  g.MinSpeed = t.at("MinSpeed").get<float>();
  g.PreCrashX = t.at("PreCrashX").get<float>();
  g.ZMinMax = ToVector2(t.at("ZMinMax"));
  g.BumpOnFinishForce = t.at("BumpOnFinishForce").get<float>();
  g.SteeringAngleSpeed = t.at("SteeringAngleSpeed").get<float>();
  g.SteeringMaxAngle = t.at("SteeringMaxAngle").get<float>();
  g.CrashCameraPos = ToVector3(t.at("CrashCameraPos"));
  g.CrashCameraTransition = ToCurve(t.at("CrashCameraTransition"));
  g.CrashCameraTransitionDuration = t.at("CrashCameraTransitionDuration").get<float>();
  g.RollCameraTransition = ToCurve(t.at("RollCameraTransition"));
  g.RollCameraTransitionDuration = t.at("RollCameraTransitionDuration").get<float>();
  g.RollCameraSpeed = t.at("RollCameraSpeed").get<float>();
  g.RollMaxCameraOffset = t.at("RollMaxCameraOffset").get<float>();
  g.RollCameraSpeedCurve = ToCurve(t.at("RollCameraSpeedCurve"));
  // The same on every map: a grown ball keeps to about a fifth of the screen's height.
  g.RollCameraGrowth = 0.4f;
  g.RollCameraGrowthTime = 0.8f;
  g.FollowCrashSpeed = t.at("FollowCrashSpeed").get<float>();
  g.FollowCrashMinDistance = t.at("FollowCrashMinDistance").get<float>();
  if (t.contains("MagnetLetGoClearance")) g.MagnetLetGoClearance = t.at("MagnetLetGoClearance").get<float>();
  g.TimeAfterLaunchDuration = t.at("TimeAfterLaunchDuration").get<float>();
  g.EndSlowMotionDuration = t.at("EndSlowMotionDuration").get<float>();
  g.EndSlowMoCurve = ToCurve(t.at("EndSlowMoCurve"));
}

// Where the camera shows the ball waiting in the menu: this share of the screen's height from the
// bottom.
constexpr float kBallHeightOnScreen = 585.0f / 1280;

// The steering area: the whole screen while rolling, with two arrow hints that slide out from the
// middle at the bottom. The hints are the region's sibling, not its child: the region is switched
// off at the pre-crash line, and the hints must stay up for their slide back to the middle.
SceneObject* BuildSteeringRegion(Engine& engine, Transform& canvas, const json& ui) {
  SceneObject* region = UiKit::Fill(engine, canvas, "Region Control");
  UiKit::AddImage(*region, nullptr, Color::Clear());
  Controls* controls = region->AddComponent<Controls>();
  controls->UITransitionDuration = ui.at("controlsTransitionDuration").get<float>();
  controls->UITweenType = ToEase(ui.at("controlsEase"));

  SceneObject* buttons = UiKit::Fill(engine, canvas, "Steering Buttons");
  controls->ButtonsParent = buttons->GetComponent<RectTransform>();
  auto disc = SpritePainter::Circle(160, Color::White());
  // Under the thumbs: a wide screen is held by its sides.
  float spread = UiKit::ByOrientation(230.0f, 420.0f);
  for (auto [name, icon, x] : {std::tuple{"Left", UiIcon::ArrowLeft, -spread}, std::tuple{"Right", UiIcon::ArrowRight, spread}}) {
    SceneObject* button = UiKit::Element(engine, buttons->GetTransform(), name, {0.5f, 0}, {150, 150}, {x, 170});
    UiKit::AddImage(*button, disc, Color(1, 1, 1, 0.55f))->RaycastTarget = false;
    SceneObject* arrow = UiKit::Element(engine, button->GetTransform(), "Arrow", {0.5f, 0.5f}, {90, 90});
    UiKit::AddImage(*arrow, SpritePainter::Icon(icon, 96, Color::White()), Color::Hex(0x2F3A4A))->RaycastTarget = false;
    controls->Buttons.emplace_back(button->GetComponent<RectTransform>());
  }
  buttons->SetActive(false);
  region->SetActive(false);
  return region;
}

// The blast button with the crash countdown ring around it; shown during the crash only.
SceneObject* BuildEffectButton(Engine& engine, Transform& canvas, Gameplay& gameplay) {
  // In the bottom corner under the right thumb, off the crossroads in the middle of the view.
  SceneObject* holder = UiKit::Element(engine, canvas, "Effect Button", {1, 0}, {260, 260}, UiKit::ThumbCorner());
  UiKit::MirrorForLeftHand(*holder);
  SceneObject* ring = UiKit::Fill(engine, holder->GetTransform(), "Countdown");
  UiImage* countdown = UiKit::AddImage(*ring, SpritePainter::Ring(256, 22, Color::White()), Color::Hex(0xFFD23F));
  countdown->Type = ImageType::Filled;
  countdown->Method = FillMethod::Radial360;
  countdown->Origin = FillOrigin::Top;
  countdown->RaycastTarget = false;
  countdown->SetFillAmount(0);
  gameplay.CountdownImage = countdown;

  SceneObject* face = UiKit::Element(engine, holder->GetTransform(), "Blast", {0.5f, 0.5f}, {200, 200});
  UiKit::AddImage(*face, SpritePainter::Circle(200, Color::White()), Color::Hex(0xE8483B));
  ButtonIdentity::Attach(*face->AddComponent<Button>(), ButtonId::Blast).AddListener([] {
    if (Gameplay::Instance) Gameplay::Instance->TriggerEffect();
  });
  SceneObject* label = UiKit::Fill(engine, face->GetTransform(), "Label");
  UiKit::AddText(*label, "", 44, Color::White())->Style = FontStyle::Bold;
  label->AddComponent<LocalisationStatic>()->Key = "hint.blast";
  holder->SetActive(false);
  return holder;
}

// The drag hint: a hand that presses the ball and pulls it back, without words. The root sits on
// the ball's place in the menu, which the camera shows at the same share of the screen's height held
// either way; the hand hangs from its fingertip there.
Ref<Animator> BuildFingerHint(Engine& engine, Transform& canvas) {
  SceneObject* finger = UiKit::Element(engine, canvas, "Finger Hint", {0.5f, kBallHeightOnScreen}, {0, 0});
  finger->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
  SceneObject* ring = UiKit::Element(engine, finger->GetTransform(), "Press Ring", {0.5f, 0.5f}, {130, 130});
  UiKit::AddImage(*ring, SpritePainter::Ring(130, 10, Color::White()), Color::White())->RaycastTarget = false;
  SceneObject* hand = UiKit::Element(engine, finger->GetTransform(), "Hand", {0.5f, 0.5f}, {120, 120}, {8, -50});
  UiKit::AddImage(*hand, SpritePainter::Icon(UiIcon::Hand, 120, Color::White()), Color::White())->RaycastTarget = false;
  Outline* outline = hand->AddComponent<Outline>();
  outline->EffectColor = Color(0.1f, 0.12f, 0.16f, 0.55f);
  outline->EffectDistance = {3, -3};
  Animator* animator = finger->AddComponent<Animator>();
  FingerHint* hint = finger->AddComponent<FingerHint>();
  hint->Hand = hand->GetComponent<RectTransform>();
  hint->PressRing = ring->GetComponent<RectTransform>();
  // Far enough to read as a pull, short of the upgrade details window when it is up.
  hint->DragDistance = 150;
  return animator;
}

SceneChange* BuildCurtain(Engine& engine, Transform& canvas, const json& ui) {
  SceneObject* curtain = UiKit::Fill(engine, canvas, "Scene Change");
  UiKit::AddImage(*curtain, nullptr, Color::Black());
  SceneChange* change = curtain->AddComponent<SceneChange>();
  change->UITransitionDuration = ui.at("curtainDuration").get<float>();
  return change;
}

// The menu screen over the game, and the crash countdown's pulse on the blast button.
void BuildMenu(Engine& engine, Gameplay& gameplay, Upgrades& upgrades, Transform& canvas, const CrossroadsTraffic& traffic) {
  const json& data = MenuContent::DefaultData();
  RectTransform* score = nullptr;
  if (traffic.ScoringRef && traffic.ScoringRef->TextScore) score = traffic.ScoringRef->TextScore->GetComponent<RectTransform>();
  MenuContent::BuildMenuScreen(engine, gameplay, upgrades, canvas, score, data);
  if (gameplay.EffectButton) MenuContent::AddCountdownPulse(*gameplay.EffectButton, data);
}

// Along the bottom edge, below the steering buttons and clear of the score and the level bar at the
// top; last child, so drawn on top.
void BuildSaveFailureNotice(Engine& engine, Transform& canvas) {
  SceneObject* notice = UiKit::Element(engine, canvas, "Save Failure Notice", {0.5f, 0}, {660, 56}, {0, 48});
  // The corner radius of 28 is half the height of 56, which makes both ends full half circles.
  UiKit::AddImage(*notice, SpritePainter::RoundedRect(660, 56, 28), Color(0.1f, 0.1f, 0.12f, 0.85f));
  SceneObject* label = UiKit::Fill(engine, notice->GetTransform(), "Label");
  auto* component = notice->AddComponent<SaveFailureNotice>();
  component->Group = notice->AddComponent<CanvasGroup>();
  component->Label = UiKit::AddText(*label, "", 26, Color::White());
}
}  // namespace

namespace MapScene {
void Build(Engine& engine, const MapCatalogue::Entry& entry, bool vertexCuts) {
  const json& map = MapCatalogue::MapData(entry);
  ApplyLook(engine, map.at("look"));
  Materials materials = MakeMaterials(map);

  SceneObject* templates = engine.CreateObject("Templates");
  templates->SetActive(false);
  // The rails beside the blocks, not among them: a rail runs the whole road, so the cut boxes placed
  // over props beside it would find it too. Both are drawn by the same batches.
  SceneObject* statics = engine.CreateObject("Static Scenery");
  SceneObject* scenery = engine.CreateObject("Scenery", &statics->GetTransform());
  for (const json& block : map.at("blocks")) BuildBlock(engine, scenery->GetTransform(), block, materials);
  if (map.contains("rails")) {
    SceneObject* rails = engine.CreateObject("Rails", &statics->GetTransform());
    RoadRails::Build(engine, rails->GetTransform(), map.at("rails"), [&](const std::string& name) { return materials.at(name); });
  }
  if (vertexCuts) SceneryCutContent::BuildVertexCuts(engine, *scenery, map.at("vertexCuts"));
  engine.CreateObject("Scenery Batches")->AddComponent<SceneryBatch>()->Root = statics;
  CloudContent::BuildClouds(engine, templates->GetTransform(), map.at("clouds"));

  BallParts ball = BuildBall(engine, templates->GetTransform(), map.at("ball"));
  Transform* rig = BuildCameraRig(engine, map.at("camera"));
  if (map.contains("roadPath")) {
    RoadPath* path = engine.CreateObject("Road Path")->AddComponent<RoadPath>();
    for (const json& point : map.at("roadPath")) path->Points.push_back(ToVector2(point));
  }
  SceneObject* center = engine.CreateObject("Traffic Center");
  center->GetTransform().SetPosition(ToVector3(map.at("trafficCenter")));

  Upgrades* upgrades = engine.CreateObject("Upgrades")->AddComponent<Upgrades>();
  upgrades->LoadDefaultSettings();
  // Purchases re-tune what the upgrade drives: traffic speed, the pick-ups on the road and the
  // vehicle mix.
  upgrades->UpgradeDescs.at(UpgradeIndex(Upgrade::TrafficSpeed))._event.push_back([] {
    if (Gameplay::Instance) Gameplay::Instance->UpdateVehiclesSpeed();
  });
  upgrades->UpgradeDescs.at(UpgradeIndex(Upgrade::BonusCount))._event.push_back([] {
    if (Gameplay::Instance) Gameplay::Instance->SpawnBonuses();
  });
  upgrades->UpgradeDescs.at(UpgradeIndex(Upgrade::VehicleMix))._event.push_back([] {
    if (Gameplay::Instance) Gameplay::Instance->UpdateVehiclesRandom();
  });

  SceneObject* controller = engine.CreateObject("Gameplay");
  Gameplay* gameplay = controller->AddComponent<Gameplay>();
  ApplyTuning(*gameplay, map.at("gameplay"));
  gameplay->WreckingBall = ball.Ball;
  gameplay->BallRenderTransform = ball.Render;
  gameplay->BallEffectsTransform = ball.Effects;
  gameplay->BallDefaultSkin = ball.DefaultSkin;
  gameplay->GameCameraParent = rig;
  gameplay->TrafficCenter = &center->GetTransform();
  BonusContent::Build(engine, *gameplay, templates->GetTransform(), map.at("bonus"));
  gameplay->SpikesViewScale = BonusContent::kSpikesFeedbackReach / map.at("ball").at("radius").get<float>();

  const json& ui = map.at("ui");
  SceneObject* canvas = UiKit::ScreenCanvas(engine, "Game Canvas", ToVector2(ui.at("referenceResolution")), 0);
  CrossroadsTraffic traffic = BuildCrossroadsTraffic(engine, *gameplay, canvas->GetTransform(), MapCatalogue::TrafficData(entry));
  if (traffic.ScoringRef && traffic.ScoringRef->CanvasWorld) {
    for (Transform* child : rig->Children()) {
      if (auto* framing = child->GetSceneObject().GetComponent<CameraFraming>()) {
        framing->WorldLabels = &traffic.ScoringRef->CanvasWorld->GetTransform();
      }
    }
  }
  BonusContent::CheckBonusCounts(*traffic.BonusRepartition, *upgrades, entry.TrafficFile, "bonusRepartition");
  gameplay->BonusRepartition = traffic.BonusRepartition;
  gameplay->RegionControl = BuildSteeringRegion(engine, canvas->GetTransform(), ui);
  gameplay->EffectButton = BuildEffectButton(engine, canvas->GetTransform(), *gameplay);
  ball.Ball->GetComponent<Ball>()->FingerAnimator = BuildFingerHint(engine, canvas->GetTransform());
  PullContent::Build(engine, *ball.Ball->GetComponent<Ball>(), map.at("ball").at("radius").get<float>(), canvas->GetTransform());
  ProgressionContent::BuildProgression(engine, *gameplay, canvas->GetTransform(), ProgressionContent::DefaultData());
  BuildMenu(engine, *gameplay, *upgrades, canvas->GetTransform(), traffic);
  LeaderboardContent::BuildButton(engine, canvas->GetTransform());
  // The maps panel, then the shop and the pop-up, open over the menu.
  MapsContent::Build(engine, templates->GetTransform(), canvas->GetTransform(), entry);
  CollectionContent::Build(engine, canvas->GetTransform(), templates->GetTransform(), map.at("ball").at("radius").get<float>());
  BuildSaveFailureNotice(engine, canvas->GetTransform());
  AdContent::Build(engine, *gameplay, templates->GetTransform());
  LeaderboardContent::BuildOverlay(engine);
  PauseContent::Build(engine);
  SceneObject* keyboard = engine.CreateObject("Keyboard Controls");
  keyboard->AddComponent<KeyboardControls>();
  keyboard->AddComponent<KeyboardFocus>();
  engine.CreateObject("Sounds")->AddComponent<GameSounds>();
  engine.CreateObject("Hit Effects")->AddComponent<HitEffects>();

  SceneObject* curtainCanvas = UiKit::ScreenCanvas(engine, "Curtain Canvas", ToVector2(ui.at("referenceResolution")), 100);
  gameplay->SceneChangeRef = BuildCurtain(engine, curtainCanvas->GetTransform(), ui);
  LayoutOrientation* orientation = engine.CreateObject("Layout Orientation")->AddComponent<LayoutOrientation>();
  orientation->BuiltLandscape = UiKit::Landscape();
  orientation->Reload = [change = gameplay->SceneChangeRef] {
    if (change) change->TriggerSceneReload();
  };
  if (gameplay->MenuRef && gameplay->MenuRef->MenuToggleButton) {
    SettingsContent::Build(engine, *gameplay->MenuRef->MenuToggleButton, gameplay->SceneChangeRef.Get());
  }
}
}  // namespace MapScene
