#include "content/UiKit.h"

#include "audio/SoundSettings.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace UiKit {
namespace {
// The column's buttons are at most this wide; slots start above the upgrade row and its details.
constexpr float kColumnWidth = 120;
constexpr float kColumnBottom = 330;
constexpr float kColumnStep = 140;
}  // namespace

Vector2 SideColumnSlot(int slot, float size) {
  float inset = (kColumnWidth - size) * 0.5f;
  return {-(kSafeMargin + inset), kColumnBottom + kColumnStep * static_cast<float>(slot) + inset};
}

Vector2 ThumbCorner() { return {-kSafeMargin, kSafeMargin + 40}; }

SceneObject* ScreenCanvas(Engine& engine, const std::string& name, Vector2 referenceResolution, int sortOrder) {
  SceneObject* object = engine.CreateObject(name);
  object->AddComponent<RectTransform>();
  Canvas* canvas = object->AddComponent<Canvas>();
  canvas->ReferenceResolution = referenceResolution;
  // Phones taller than the reference keep its whole width in view.
  canvas->ScaleMode = CanvasScaleMode::Expand;
  canvas->SortOrder = sortOrder;
  return object;
}

SceneObject* Element(Engine& engine, Transform& parent, const std::string& name, Vector2 point, Vector2 size,
                     Vector2 position) {
  SceneObject* object = engine.CreateObject(name, &parent);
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
  image->SpriteRef = std::move(sprite);
  image->SetColor(tint);
  return image;
}

Text* AddText(SceneObject& object, const std::string& value, float size, Color color) {
  Text* text = object.AddComponent<Text>();
  text->SetText(value);
  text->FontSize = size;
  text->SetColor(color);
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
