/*
 * Makes textures and sprites in memory and turns a sprite's pixel region into the fractions that
 * drawing needs. A texture gets its id and a buffer of exact size here.
 */
#include "platform/ui/Sprite.h"

std::shared_ptr<UiTexture> MakeUiTexture(int width, int height, std::vector<uint8_t> pixels) {
  // Single-threaded engine: a plain counter gives run-unique ids (0 is "plain white").
  static uint32_t s_nextId = 1;
  auto texture = std::make_shared<UiTexture>();
  texture->Id = s_nextId++;
  texture->Version = 1;
  texture->Width = width;
  texture->Height = height;
  texture->Pixels = std::move(pixels);
  // Forces the buffer to four bytes a pixel: missing bytes become clear black and surplus ones are
  // cut.
  texture->Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return texture;
}

std::shared_ptr<const Sprite> Sprite::Whole(std::shared_ptr<UiTexture> texture, Vector4 border) {
  auto sprite = std::make_shared<Sprite>();
  // Read the size before the move below empties the pointer.
  sprite->Width = static_cast<float>(texture ? texture->Width : 0);
  sprite->Height = static_cast<float>(texture ? texture->Height : 0);
  sprite->Texture = std::move(texture);
  sprite->Border = border;
  return sprite;
}

// X 16 in a texture 64 wide gives 0.25.
float Sprite::U0() const { return Texture && Texture->Width > 0 ? X / static_cast<float>(Texture->Width) : 0; }
float Sprite::V0() const { return Texture && Texture->Height > 0 ? Y / static_cast<float>(Texture->Height) : 0; }
float Sprite::U1() const {
  return Texture && Texture->Width > 0 ? (X + Width) / static_cast<float>(Texture->Width) : 1;
}
float Sprite::V1() const {
  return Texture && Texture->Height > 0 ? (Y + Height) / static_cast<float>(Texture->Height) : 1;
}
