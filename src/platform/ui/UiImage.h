#pragma once
// (Named UiImage because platform/render/Image.h already names the renderer's RGBA pictures.)
// A picture (a sprite, or a plain rectangle without one), tinted by its colour, over its rect
// transform's rectangle. Simple stretches the sprite; Sliced keeps the sprite's borders at their
// size; Filled shows the FillAmount share of it, horizontally, vertically or as a radial sweep.
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: where the sweep starts.
enum class FillOrigin { Left, Right, Bottom, Top };

class UiImage final : public Component<UiImage, Graphic> {
 public:
  std::shared_ptr<const Sprite> SpriteRef;
  ImageType Type = ImageType::Simple;
  FillMethod Method = FillMethod::Radial360;
  FillOrigin Origin = FillOrigin::Top;
  // Radial sweep direction, looking at the screen.
  bool Clockwise = true;
  // Sliced: draw the centre part too.
  bool FillCenter = true;

  float FillAmount() const { return _fillAmount; }
  // Clamped to [0, 1].
  void SetFillAmount(float amount);

 private:
  float _fillAmount = 1;
};
