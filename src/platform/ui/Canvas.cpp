/*
 * Works out how many screen pixels one canvas unit covers, derives the canvas's size from that,
 * and keeps the canvas registered with the UI system while it is enabled. Sizes are computed from
 * the device's screen on every call, so nothing here needs refreshing after a resize.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

float Canvas::ScaleFactor() const {
  if (IsWorldSpace()) return 1;
  Device::ScreenSize screen = Device::Screen();
  float screenHeight = static_cast<float>(screen.Height), screenWidth = static_cast<float>(screen.Width);
  // The fallback of 1 keeps the scale above zero, which CanvasSize needs because it divides by it.
  if (ReferenceResolution.y <= 0 || screenHeight <= 0) return 1;
  float scale = screenHeight / ReferenceResolution.y;
  // Expand, with a 1280 x 720 reference on a 1080 x 1920 screen: min(1920 / 720, 1080 / 1280) =
  // 0.84375, so the canvas is 1280 units wide and about 2276 high.
  if (ScaleMode == CanvasScaleMode::Expand && ReferenceResolution.x > 0 && screenWidth > 0) {
    scale = std::min(scale, screenWidth / ReferenceResolution.x);
  }
  return scale;
}

Vector2 Canvas::CanvasSize() const {
  if (IsWorldSpace()) {
    auto* rect = GetComponent<RectTransform>();
    return rect ? rect->SizeDelta : Vector2{};
  }
  Device::ScreenSize screen = Device::Screen();
  float scale = ScaleFactor();
  return {static_cast<float>(screen.Width) / scale, static_cast<float>(screen.Height) / scale};
}

bool Canvas::IsRoot() const {
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (t->GetSceneObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::OnEnable() { GetEngine().Require<UiSystem>().Register(*this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = GetEngine().Find<UiSystem>()) ui->Unregister(*this);
}
