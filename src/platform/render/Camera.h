#pragma once
// A perspective camera on its object's transform, looking along the transform's forward (+z).
//
// Screen points are in pixels with the origin at the bottom-left corner and y up, over the
// screen size of Device::Screen() (the window's drawable size; headless: the configured size).
// All of this is plain maths and works headless.
#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

class Camera : public Component<Camera> {
 public:
  static constexpr const char* MainCameraTag = "MainCamera";

  float FieldOfView = 60;  // vertical, degrees
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000;
  // Fills the frame before drawing when ClearWithSky is off; otherwise the sky gradient is drawn.
  Color BackgroundColor = Color::Hex(0x87CEEB);
  bool ClearWithSky = true;

  // The enabled, active camera whose object is tagged "MainCamera" (the first in hierarchy order),
  // else the first enabled, active camera; nullptr when there is none or no current engine.
  static Camera* Main();

  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  // The ray from the near plane through a screen point, in world space.
  Ray ScreenPointToRay(Vector2 screenPixels) const;
  // x, y: screen pixels; z: distance in front of the camera along its forward axis (negative behind).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // Inverse of WorldToScreenPoint: the world point at screen (x, y) and distance z in front.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};
