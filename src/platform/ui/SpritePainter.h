#pragma once
// Sprites drawn by code into RGBA pixel buffers: rounded rectangles and circles for panels and
// buttons (nine-sliced so they stretch without blurring the corners) and a few simple icons. Shapes
// are anti-aliased; they are white unless a colour is given, so an Image's colour tints them.
// Each call makes a new texture: make a sprite once and share it.
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/ui/Sprite.h"

// Traffic: a car with speed lines; Blast: a jagged burst; Pickup: the hovering arrow of a pick-up
// over its pad; Truck: a lorry; Cash: a banknote; Hand: a pointing finger, for gesture hints.
enum class UiIcon {
  Check, Cross, Plus, ArrowLeft, ArrowRight, Play, Lock, Star, Pause, Speed, Car, Coin, Menu, Gift,
  Traffic, Blast, Pickup, Truck, Cash, Hand, Gear,
  // The five pick-up kinds, each the silhouette of its model, so that no two are told apart by
  // colour alone: an arrow up, two chevrons, a horseshoe magnet, a spiked mine, three balls.
  PickupSize, PickupSpeed, PickupMagnet, PickupSpikes, PickupMultiply
};

namespace SpritePainter {
// A width x height rounded rectangle with corner `radius` (pixels), optional border line of
// `borderWidth` in `borderColor`. Nine-slice borders = radius (+ border width).
std::shared_ptr<const Sprite> RoundedRect(int width, int height, float radius, Color fill = Color::White(),
                                          float borderWidth = 0, Color borderColor = Color::Black());
// The line alone of a rounded rectangle, `thickness` pixels wide, clear inside (a focus ring).
std::shared_ptr<const Sprite> RoundedFrame(int width, int height, float radius, float thickness,
                                           Color line = Color::White());
std::shared_ptr<const Sprite> Circle(int diameter, Color fill = Color::White());
// A ring of `thickness` pixels.
std::shared_ptr<const Sprite> Ring(int diameter, float thickness, Color fill = Color::White());
std::shared_ptr<const Sprite> Icon(UiIcon icon, int size, Color fill = Color::White());
// An on/off switch: a pill in `track` with a white knob at the right end (on) or the left (off).
std::shared_ptr<const Sprite> Switch(int width, int height, bool on, Color track);
}  // namespace SpritePainter

// A small software canvas the painter draws on; exposed for tests and for new shapes.
class PixelCanvas {
 public:
  PixelCanvas(int width, int height);
  int Width() const { return _width; }
  int Height() const { return _height; }
  // Fills where the signed distance `sdf(x, y)` (pixels, negative inside; x, y at pixel centres,
  // origin top-left) is below 0, with one pixel of anti-aliasing, blended over what is there.
  template <class Sdf>
  void Fill(Sdf sdf, Color color);
  // Coverage-weighted "over" blend of one pixel.
  void Blend(int x, int y, Color color, float coverage);
  Color At(int x, int y) const;
  std::shared_ptr<UiTexture> ToTexture() const;

 private:
  int _width, _height;
  std::vector<float> _rgba;  // premultiplied
};

template <class Sdf>
void PixelCanvas::Fill(Sdf sdf, Color color) {
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) {
      float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      float coverage = 0.5f - d;
      if (coverage <= 0) continue;
      Blend(x, y, color, coverage > 1 ? 1 : coverage);
    }
  }
}
