#include "content/UiKit.h"

#include <algorithm>

#include "audio/SoundSettings.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace UiKit {
namespace {
// The column's buttons are at most this wide. Upright, slots start above the upgrade row and its
// details; on a wide screen the row leaves the corner free and the column starts at the bottom margin.
constexpr float kColumnWidth = 120;
constexpr float kColumnBottomPortrait = 330;
constexpr float kColumnBottomLandscape = kSafeMargin;
constexpr float kColumnStep = 140;
}  // namespace

bool Landscape() {
  Device::ScreenSize screen = Device::Screen();
  return screen.Width > screen.Height;
}

Vector2 ReferenceFor(Vector2 portrait) {
  Vector2 upright{std::min(portrait.x, portrait.y), std::max(portrait.x, portrait.y)};
  return Landscape() ? Vector2{upright.y, upright.x} : upright;
}

Vector2 SideColumnSlot(int slot, float size) {
  float inset = (kColumnWidth - size) * 0.5f;
  float bottom = ByOrientation(kColumnBottomPortrait, kColumnBottomLandscape);
  return {-(kSafeMargin + inset), bottom + kColumnStep * static_cast<float>(slot) + inset};
}

Vector2 ThumbCorner() { return {-kSafeMargin, kSafeMargin + 40}; }

SceneObject* ScreenCanvas(Engine& engine, const std::string& name, Vector2 portraitReference, int sortOrder) {
  SceneObject* object = engine.CreateObject(name);
  object->AddComponent<RectTransform>();
  Canvas* canvas = object->AddComponent<Canvas>();
  canvas->ReferenceResolution = ReferenceFor(portraitReference);
  // Screens narrower than the reference's shape keep its whole width in view (a tall phone, a 4:3
  // screen on its side); a screen turned after the build keeps the whole reference in view.
  canvas->ScaleMode = CanvasScaleMode::Expand;
  canvas->SortOrder = sortOrder;
  return object;
}

SceneObject* Element(Engine& engine, Transform& parent, const std::string& name, Vector2 point, Vector2 size,
                     Vector2 position) {
  SceneObject* object = engine.CreateObject(name, &parent);
  // Anchors and pivot share the point, so (0.5, 0.5) with the default position centres the element
  // on its parent, whatever its size.
  object->AddComponent<RectTransform>()->Place(point, size, position);
  return object;
}

SceneObject* Fill(Engine& engine, Transform& parent, const std::string& name) {
  SceneObject* object = engine.CreateObject(name, &parent);
  object->AddComponent<RectTransform>()->Stretch();
  return object;
}

UiImage* AddImage(SceneObject& object, std::shared_ptr<const Sprite> sprite, Color tint) {
  UiImage* image = object.AddComponent<UiImage>();
  // The by-value parameter is moved, handing its share of the sprite to the image without another
  // reference count change.
  image->SpriteRef = std::move(sprite);
  image->SetColor(tint);
  return image;
}

Text* AddText(SceneObject& object, const std::string& value, float size, Color color) {
  Text* text = object.AddComponent<Text>();
  text->SetText(value);
  text->FontSize = size;
  text->SetColor(color);
  // Centring is fixed here rather than passed in; a caller wanting another alignment sets it on
  // the returned Text.
  text->Alignment = TextAnchor::MiddleCenter;
  return text;
}
}  // namespace UiKit

void UiKit::MirrorForLeftHand(SceneObject& object) {
  if (!SoundSettings::InEffect().LeftHanded) return;
  RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect) return;
  Vector2 min = rect->AnchorMin, max = rect->AnchorMax;
  rect->SetAnchors({1 - max.x, min.y}, {1 - min.x, max.y});
  rect->Pivot.x = 1 - rect->Pivot.x;
  Vector3 at = rect->AnchoredPosition3D();
  rect->SetAnchoredPosition3D({-at.x, at.y, at.z});
}
