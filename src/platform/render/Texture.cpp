/*
 * Keeps a texture's pixels as RGBA bytes, four per pixel, converting to and from float colours.
 * Each successful write raises the version, so whoever holds a copy of the pixels can tell that it
 * is stale.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {
uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
// Clamps before scaling and rounds to nearest: 0.5 becomes 127.5 and is stored as 128, and 1.7 is
// stored as 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture2D::Texture2D(int width, int height, Color fill)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _id(NextTextureId()) {
  _pixels.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    _pixels[i] = ToByte(fill.r);
    _pixels[i + 1] = ToByte(fill.g);
    _pixels[i + 2] = ToByte(fill.b);
    _pixels[i + 3] = ToByte(fill.a);
  }
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  // Byte offset of the pixel's red: in a texture 4 wide, (1, 2) gives (2 * 4 + 1) * 4 = 36.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
  _pixels[i] = ToByte(color.r);
  _pixels[i + 1] = ToByte(color.g);
  _pixels[i + 2] = ToByte(color.b);
  _pixels[i + 3] = ToByte(color.a);
  ++_version;
}

Color Texture2D::GetPixel(int x, int y) const {
  // Reads outside the texture return the nearest edge pixel, whereas SetPixel ignores such writes.
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
  return {_pixels[i] / 255.0f, _pixels[i + 1] / 255.0f, _pixels[i + 2] / 255.0f, _pixels[i + 3] / 255.0f};
}

void Texture2D::SetPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != _pixels.size()) throw std::invalid_argument("Texture2D::SetPixels: wrong pixel count");
  _pixels = std::move(rgba);
  ++_version;
}
