#pragma once
// The base of everything a canvas draws (images and texts): a colour, and whether the element can
// take pointer presses.
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"

class Graphic : public ComponentBase {
 public:
  Graphic() = default;
  Graphic(const Graphic&) = default;

  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  float Alpha() const { return _color.a; }
  // Keeps red, green and blue.
  void SetAlpha(float alpha) { _color.a = alpha; }

  // The element is hit by pointers (see UiSystem::Raycast). Images are by default, texts are not.
  bool RaycastTarget = true;

 protected:
  Color _color = Color::White();
};
