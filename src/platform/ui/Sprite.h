#pragma once
// A picture for UI images: a region of an RGBA texture owned by the UI, with optional borders for
// nine-slice stretching (corners keep their size, edges and centre stretch).
#include <memory>

#include "platform/math/Vector.h"
#include "platform/ui/UiDrawList.h"

// A new texture with a run-unique id. Pixels: RGBA8, top row first, width * height * 4 bytes.
std::shared_ptr<UiTexture> MakeUiTexture(int width, int height, std::vector<uint8_t> pixels);

struct Sprite {
  std::shared_ptr<UiTexture> Texture;
  // Region of the texture in pixels, origin top-left.
  float X = 0, Y = 0, Width = 0, Height = 0;
  // Nine-slice borders in texture pixels: left, bottom, right, top.
  Vector4 Border;
  // Texture pixels per canvas unit for sliced borders (2 draws the borders at half size).
  float PixelsPerUnit = 1;

  // The whole texture.
  static std::shared_ptr<const Sprite> Whole(std::shared_ptr<UiTexture> texture, Vector4 border = {});
  bool HasBorder() const { return Border.x > 0 || Border.y > 0 || Border.z > 0 || Border.w > 0; }
  // Texture coordinates of the region: (u0, v0) top-left, (u1, v1) bottom-right.
  float U0() const;
  float V0() const;
  float U1() const;
  float V1() const;
};
