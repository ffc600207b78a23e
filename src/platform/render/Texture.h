#pragma once
// A 2D texture as CPU pixels. The renderer uploads it when first used and again when Version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp };

class Texture2D {
 public:
  Texture2D(int width, int height, Color fill = Color::White());

  std::string Name;
  TextureFilter Filter = TextureFilter::Linear;
  TextureWrap Wrap = TextureWrap::Repeat;

  int Width() const { return _width; }
  int Height() const { return _height; }
  // RGBA8, row-major, top row first.
  const std::vector<uint8_t>& Pixels() const { return _pixels; }
  void SetPixel(int x, int y, Color color);
  Color GetPixel(int x, int y) const;
  void SetPixels(std::vector<uint8_t> rgba);

  uint64_t Id() const { return _id; }
  uint64_t Version() const { return _version; }

 private:
  int _width, _height;
  std::vector<uint8_t> _pixels;
  uint64_t _id;
  uint64_t _version = 1;
};

using TexturePtr = std::shared_ptr<Texture2D>;
