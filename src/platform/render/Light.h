#pragma once
// The scene's directional light: it shines along its object's forward axis. The renderer uses the
// first enabled, active one and casts its shadows into one shadow map.
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"

class Light : public Component<Light> {
 public:
  Color LightColor = Color::White();
  float Intensity = 1;
  bool Shadows = true;
  // 0: shadows invisible; 1: shadowed surfaces get only ambient light.
  float ShadowStrength = 0.7f;

  // The first enabled, active light of the current engine, or nullptr.
  static Light* Main();
  // Direction the light travels, world space, unit length.
  Vector3 Direction() const { return GetTransform().Forward().Normalized(); }
};
