#include "content/PullContent.h"

#include <memory>

#include "content/UiKit.h"
#include "game/Ball.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/UiImage.h"

namespace {
constexpr unsigned kBandColour = 0xFF8A1F;
constexpr unsigned kPostColour = 0xF4F6FA;
constexpr unsigned kArrowColour = 0xFFD23F;
// Posts this far beside the ball's centre, beyond its surface.
constexpr float kPostSpread = 2.0f;
constexpr float kPostRadius = 0.14f;
constexpr float kBandThickness = 0.16f;
// The arrow's length at scale 1, and the scales at no draw and at a full one.
constexpr float kArrowLength = 3.2f;
constexpr Vector2 kArrowScale{0.8f, 1.8f};
constexpr float kSquash = 0.16f;
constexpr float kReleaseDuration = 0.3f;
// The gauge stands to the right of where the held ball shows: its bottom at this share of the
// screen's height (the camera shows the ball at the same share held either way) and this many units
// right of the centre.
constexpr Vector2 kGaugeSize{52, 300};
constexpr float kGaugeHeightOnScreen = 400.0f / 1280;
constexpr float kGaugeX = 270;

MaterialPtr Plain(const char* name, unsigned rgb, bool unlit) {
  auto material = std::make_shared<Material>(name, Color::Hex(rgb));
  material->Unlit = unlit;
  return material;
}

SceneObject* Part(Engine& engine, Transform& on, const char* name, MeshPtr mesh, const MaterialPtr& material, Vector3 position,
                  Vector3 euler = {}) {
  SceneObject* part = engine.CreateObject(name, &on);
  part->GetTransform().SetLocalPosition(position);
  part->GetTransform().SetLocalEulerAngles(euler);
  AddMeshRenderer(*part, std::move(mesh), material)->CastShadows = false;
  return part;
}

// A post standing on the ball's ground beside it, and the band from its top, whose strip runs from
// z = 0 to 1 so that the band's z scale is its length.
void AddPostAndBand(Engine& engine, Ball& ball, Transform& view, float side, float radius) {
  float postHeight = radius * 1.6f;
  MaterialPtr post = Plain("Sling Post", kPostColour, false);
  Part(engine, view, "Post", Primitives::Cylinder(kPostRadius, postHeight, 10), post, {0, -radius + postHeight * 0.5f, side});
  Part(engine, view, "Post Cap", Primitives::Sphere(kPostRadius * 1.5f, 10, 6), Plain("Sling Cap", kBandColour, false),
       {0, -radius + postHeight, side});
  SceneObject* band = engine.CreateObject("Band", &view);
  band->GetTransform().SetLocalPosition({0, -radius + postHeight, side});
  Part(engine, band->GetTransform(), "Strip", Primitives::Box({kBandThickness, kBandThickness, 1}),
       Plain("Sling Band", kBandColour, true), {0, 0, 0.5f});
  ball.PullBands.emplace_back(&band->GetTransform());
}

// Flat on the ball's ground, pointing along +z from just ahead of the ball.
Transform* BuildArrow(Engine& engine, Transform& view, float radius) {
  SceneObject* arrow = engine.CreateObject("Aim Arrow", &view);
  MaterialPtr yellow = Plain("Aim Arrow", kArrowColour, true);
  float y = -radius + 0.06f;
  float shaft = kArrowLength * 0.6f;
  Part(engine, arrow->GetTransform(), "Shaft", Primitives::Box({0.45f, 0.05f, shaft}), yellow, {0, y, shaft * 0.5f});
  SceneObject* head = Part(engine, arrow->GetTransform(), "Head", Primitives::Cone(0.6f, kArrowLength - shaft, 3), yellow,
                           {0, y, shaft + (kArrowLength - shaft) * 0.5f}, {90, 0, 0});
  head->GetTransform().SetLocalScale({1, 1, 0.1f});
  return &arrow->GetTransform();
}

void BuildGauge(Engine& engine, Ball& ball, Transform& canvas) {
  SceneObject* gauge = UiKit::Element(engine, canvas, "Power Gauge", {0.5f, kGaugeHeightOnScreen}, kGaugeSize, {kGaugeX, 0});
  gauge->GetComponent<RectTransform>()->Pivot = {0.5f, 0};
  gauge->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
  auto w = static_cast<int>(kGaugeSize.x), h = static_cast<int>(kGaugeSize.y);
  UiKit::AddImage(*gauge, SpritePainter::RoundedRect(w, h, kGaugeSize.x * 0.5f), Color(0.1f, 0.1f, 0.14f, 0.6f))->RaycastTarget = false;
  SceneObject* fill = UiKit::Element(engine, gauge->GetTransform(), "Fill", {0.5f, 0.5f}, kGaugeSize - Vector2(14, 14));
  UiImage* image = UiKit::AddImage(*fill, SpritePainter::RoundedRect(w - 14, h - 14, (kGaugeSize.x - 14) * 0.5f), Color::White());
  image->RaycastTarget = false;
  image->Type = ImageType::Filled;
  image->Method = FillMethod::Vertical;
  image->Origin = FillOrigin::Bottom;
  image->SetFillAmount(0);
  ball.PowerGauge = gauge;
  ball.PowerFill = image;
  ball.PowerColorLow = Color::Hex(0x5BD75B);
  ball.PowerColorHigh = Color::Hex(0xFF3B30);
}
}  // namespace

namespace PullContent {
void Build(Engine& engine, Ball& ball, float radius, Transform& canvas) {
  SceneObject* view = engine.CreateObject("Sling");
  Transform& at = view->GetTransform();
  at.SetPosition(ball.GetTransform().Position());
  for (float side : {-kPostSpread * radius, kPostSpread * radius}) AddPostAndBand(engine, ball, at, side, radius);
  ball.AimArrow = BuildArrow(engine, at, radius);
  ball.AimArrowScale = kArrowScale;
  // Starts beyond the posts, where the ball no longer hides it from the camera behind.
  ball.AimArrowGap = radius * 2.6f;
  ball.PullView = view;
  ball.PullSquash = kSquash;
  ball.PullReleaseDuration = kReleaseDuration;
  view->SetActive(false);
  BuildGauge(engine, ball, canvas);
  ball.PowerGauge->SetActive(false);
}
}  // namespace PullContent
