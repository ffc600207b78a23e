/*
 * Builds a complete small scene in code: fog, camera, sun, ground, shapes, a screen canvas and a
 * label in the world. Build creates the objects through the helpers above it, and from then on two
 * small components animate the scene by themselves, one turning a box and the other scrolling a
 * texture. The spin button links the interface to the scene by raising the turning box's speed.
 * The rounded box must exist before BuildUi, which needs its turntable.
 */
#include "content/RenderDemo.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"

namespace {
// Turns its object about y at a steady rate.
class Turntable : public Component<Turntable> {
 public:
  float DegreesPerSecond = 30;
  // Scaled by the frame time, so the speed does not depend on the frame rate: 30 degrees per
  // second at 60 frames per second is half a degree a frame.
  void Update() override { GetTransform().Rotate({0, DegreesPerSecond * static_cast<float>(Time::DeltaTime()), 0}); }
};

// Scrolls its renderer's "_BaseMap" along v, on the renderer's own material.
class ScrollingTexture : public Component<ScrollingTexture> {
 public:
  float Speed = 0.8f;
  // Needs a MeshRenderer on the same object, since the result is used without a test. The offset
  // is read back and advanced by Speed times the frame time, so a speed of 0.8 moves the map by
  // 0.8 of its v range in a second.
  void Update() override {
    Material* material = GetComponent<MeshRenderer>()->GetMaterial();
    Vector2 offset = material->GetTextureOffset(Material::BaseMap);
    offset.y += Speed * static_cast<float>(Time::DeltaTime());
    material->SetTextureOffset(Material::BaseMap, offset);
  }
};

// Makes a new untextured material at each call. Objects meant to share one must be given the same
// pointer, as the crates are.
MaterialPtr Flat(const char* name, unsigned rgb) { return std::make_shared<Material>(name, Color::Hex(rgb)); }

// Chevrons pointing along +v, white on a darker ground.
TexturePtr ArrowTexture() {
  auto texture = std::make_shared<Texture2D>(32, 32, Color::Hex(0x2F3A4A));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The distance from the middle columns: 0 at x = 15 and 16, rising to 15 at both edges.
      // Adding it to y bends straight stripes into chevrons: the middle is painted at y = 16 to
      // 20, but x = 8 at y = 9 to 13, so the tip leads. The pattern repeats after 16 rows, which
      // divides 32, so tiles join without a seam.
      int dx = x < 16 ? 15 - x : x - 16;
      int band = (y + dx) % 16;
      if (band < 5) texture->SetPixel(x, y, Color::Hex(0xFFD23F));
    }
  }
  texture->Name = "Arrows";
  return texture;
}

RectTransform* UiRectangle(Engine& engine, const char* name, Transform* parent, Vector2 anchor, Vector2 size,
                           Vector2 position) {
  SceneObject* object = engine.CreateObject(name, parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->Place(anchor, size, position);
  return rect;
}

Text* AddText(SceneObject& object, std::string value, float size, TextAnchor alignment, Color color) {
  auto* text = object.AddComponent<Text>();
  text->Value = std::move(value);
  text->FontSize = size;
  text->Alignment = alignment;
  text->SetColor(color);
  return text;
}

// A title at the top and a button at the bottom that turns the rounded box faster at each click.
void BuildUi(Engine& engine, Turntable& turntable) {
  SceneObject* canvasObject = engine.CreateObject("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->ReferenceResolution = {1280, 720};
  Transform* canvas = &canvasObject->GetTransform();

  RectTransform* title = UiRectangle(engine, "Title", canvas, {0.5f, 1}, {900, 90}, {0, -70});
  AddText(title->GetSceneObject(), "Rollcrash render demo", 56, TextAnchor::MiddleCenter, Color::White());

  RectTransform* button = UiRectangle(engine, "Spin Button", canvas, {0.5f, 0}, {300, 84}, {0, 80});
  auto* image = button->GetSceneObject().AddComponent<UiImage>();
  image->SpriteRef = SpritePainter::RoundedRect(96, 96, 28);
  image->Type = ImageType::Sliced;
  image->SetColor(Color::Hex(0xFF7A2F));
  auto* clicks = button->GetSceneObject().AddComponent<Button>();
  // The listener keeps a plain pointer, so the turntable must live as long as the button. Clicks
  // add up without a limit: 30, 90, 150 degrees per second.
  Turntable* spinning = &turntable;
  clicks->AddListener([spinning] { spinning->DegreesPerSecond += 60; });
  RectTransform* label = UiRectangle(engine, "Label", &button->GetTransform(), {0.5f, 0.5f}, {300, 84}, {0, 0});
  // Anchors at the parent's corners with no extra size make the label cover the button, whatever
  // size the button has.
  label->SetAnchors({0, 0}, {1, 1});
  label->SizeDelta = {0, 0};
  AddText(label->GetSceneObject(), "Spin faster", 36, TextAnchor::MiddleCenter, Color::White());
}

// A label standing in the world above a shape (like the points pop-ups), facing the camera's way.
void BuildWorldLabel(Engine& engine, Vector3 at) {
  SceneObject* canvasObject = engine.CreateObject("World Label");
  auto* rect = canvasObject->AddComponent<RectTransform>();
  rect->SizeDelta = {260, 70};
  canvasObject->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
  canvasObject->GetTransform().SetPosition(at);
  // Canvas units become world units here: 260 by 70 shrinks to about 3.64 by 0.98.
  canvasObject->GetTransform().SetLocalScale({0.014f, 0.014f, 0.014f});
  // The camera looks down at about 28 degrees, so a tilt of 30 turns the text almost straight
  // towards it.
  canvasObject->GetTransform().SetEulerAngles({30, 0, 0});
  SceneObject* label = engine.CreateObject("Text", &canvasObject->GetTransform());
  auto* labelRect = label->AddComponent<RectTransform>();
  labelRect->SetAnchors({0, 0}, {1, 1});
  labelRect->SizeDelta = {0, 0};
  AddText(*label, "+250", 64, TextAnchor::MiddleCenter, Color::Hex(0xFFE14D));
}

SceneObject* Shape(Engine& engine, const char* name, MeshPtr mesh, MaterialPtr material, Vector3 position) {
  SceneObject* object = engine.CreateObject(name);
  object->GetTransform().SetPosition(position);
  AddMeshRenderer(*object, std::move(mesh), std::move(material));
  return object;
}
}  // namespace

namespace RenderDemo {
void Build(Engine& engine) {
  RenderSettings& look = engine.Require<Renderer>().Settings;
  // The shapes stand within about 23 units of the camera, well before the fog starts, so it
  // affects the distant ground and road.
  look.FogStart = 35;
  look.FogEnd = 140;

  SceneObject* cameraObject = engine.CreateObject("Main Camera");
  cameraObject->Tag = Camera::MainCameraTag;
  cameraObject->AddComponent<Camera>()->FieldOfView = 50;
  cameraObject->GetTransform().SetPosition({0, 7.5f, -13});
  cameraObject->GetTransform().LookAt({0, 0.6f, 0});

  SceneObject* sun = engine.CreateObject("Sun");
  Light* light = sun->AddComponent<Light>();
  light->LightColor = Color::Hex(0xFFF4E0);
  light->Intensity = 0.95f;
  sun->GetTransform().SetEulerAngles({50, -35, 0});

  SceneObject* floor = Shape(engine, "Floor", Primitives::Plane(400, 400, 8), Flat("Grass", 0x8CCB6E), {0, 0, 0});
  floor->GetComponent<MeshRenderer>()->CastShadows = false;
  // The road is 0.1 high and centred at 0.05, so it rests on the floor with its top at 0.1. The
  // speed pad below is centred at 0.13 with a height of 0.06 and starts exactly there. Separate
  // heights keep the surfaces from flickering through each other.
  Shape(engine, "Road", Primitives::Box({4, 0.1f, 400}), Flat("Asphalt", 0x5B6270), {0, 0.05f, 0})->GetComponent<MeshRenderer>()->CastShadows = false;

  // The y of a standing shape is half its height, which puts its base on the floor: 0.8 for a box
  // of 1.6, 1.2 for a capsule of 2.4.
  Shape(engine, "Box", Primitives::Box({1.6f, 1.6f, 1.6f}), Flat("Red", 0xE8483B), {-4.5f, 0.8f, 1});
  Shape(engine, "Sphere", Primitives::Sphere(1, 20, 12), Flat("Yellow", 0xFFC83D), {-1.5f, 1, 2.5f});
  Shape(engine, "Cylinder", Primitives::Cylinder(0.7f, 2, 18), Flat("Blue", 0x3D8BFF), {1.5f, 1, 2.5f});
  Shape(engine, "Capsule", Primitives::Capsule(0.6f, 2.4f, 18, 5), Flat("Purple", 0xA05CE0), {4.5f, 1.2f, 1});
  SceneObject* rounded =
      Shape(engine, "Rounded Box", Primitives::RoundedBox({2.2f, 1.2f, 1.4f}, 0.3f, 3), Flat("Orange", 0xFF8A3D), {0, 0.6f, -1});
  Turntable* turntable = rounded->AddComponent<Turntable>();

  // Repeated boxes with one mesh and one material: one instanced draw call.
  MeshPtr crate = Primitives::Box({0.7f, 0.7f, 0.7f});
  MaterialPtr white = Flat("White", 0xF2F2F2);
  for (int i = 0; i < 12; ++i) {
    // Twelve crates 1.5 apart run from -8.25 to 8.25, centred on the road.
    float x = -8.25f + static_cast<float>(i) * 1.5f;
    Shape(engine, "Crate", crate, white, {x, 0.35f, 7});
  }

  auto padMaterial = std::make_shared<Material>("Speed Pad", Color::White());
  padMaterial->SetTexture(Material::BaseMap, ArrowTexture());
  // Two tiles along v, with two chevrons in each, give four over the full v range.
  padMaterial->SetTextureScale(Material::BaseMap, {1, 2});
  SceneObject* pad = Shape(engine, "Speed Pad", Primitives::Box({2.4f, 0.06f, 3.2f}), padMaterial, {0, 0.13f, -5});
  pad->GetComponent<MeshRenderer>()->CastShadows = false;
  pad->AddComponent<ScrollingTexture>();

  BuildUi(engine, *turntable);
  BuildWorldLabel(engine, {-1.5f, 2.6f, 2.5f});
}

// Hands Build over as the scene's builder instead of running it here.
int AddScene(Engine& engine) { return engine.AddScene("RenderDemo", Build); }
}  // namespace RenderDemo
