#pragma once
// The root of a UI tree. Every rect transform below a canvas is laid out and drawn with it; a
// canvas inside another canvas is part of the outer one.
//
// Screen-space canvases cover the screen (Device::Screen()). Their size in canvas units is the
// screen size divided by the scale factor, screen height / ReferenceResolution.y: a layout made for
// the reference height looks the same at every screen height, and its width follows the aspect.
// With ScaleMode Expand the factor is the smaller of that and screen width / ReferenceResolution.x,
// so the whole reference rectangle stays in view on screens narrower than it (a tall phone): the
// canvas then grows in height instead of losing width.
// The canvas's object needs a RectTransform (without one the canvas shows nothing).
// World-space canvases are a rectangle of SizeDelta canvas units placed in the 3D world by their
// object's Transform (position, rotation, scale: canvas units to world units).
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
enum class CanvasScaleMode { MatchHeight, Expand };

class Canvas final : public Component<Canvas> {
 public:
  CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpace;
  Vector2 ReferenceResolution{1280, 720};
  CanvasScaleMode ScaleMode = CanvasScaleMode::MatchHeight;
  // Higher draws later (on top); equal orders draw in the order the canvases were enabled.
  int SortOrder = 0;

  bool IsWorldSpace() const { return RenderMode == CanvasRenderMode::WorldSpace; }
  // Canvas units to screen pixels (screen space); 1 in world space.
  float ScaleFactor() const;
  // Size of the canvas rectangle in canvas units.
  Vector2 CanvasSize() const;
  // No canvas above this one.
  bool IsRoot() const;

  void OnEnable() override;
  void OnDisable() override;
};
