/*
 * Gives each material a process-wide unique id and looks up its texture properties by name,
 * returning defaults for unknown names without adding an entry.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace {
uint64_t NextMaterialId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Material::Material(std::string name, ::Color color) : Name(std::move(name)), _id(NextMaterialId()), _color(color) {}

// The id is drawn anew instead of copied, so code that compares Id() values sees the copy as a
// different material.
Material::Material(const Material& other)
    : Name(other.Name),
      Transparent(other.Transparent),
      Unlit(other.Unlit),
      _id(NextMaterialId()),
      _color(other._color),
      _textures(other._textures) {}

TexturePtr Material::GetTexture(const std::string& property) const {
  auto it = _textures.find(property);
  return it == _textures.end() ? nullptr : it->second.Texture;
}

Vector2 Material::GetTextureOffset(const std::string& property) const {
  auto it = _textures.find(property);
  return it == _textures.end() ? Vector2::Zero() : it->second.Offset;
}

Vector2 Material::GetTextureScale(const std::string& property) const {
  auto it = _textures.find(property);
  return it == _textures.end() ? Vector2::One() : it->second.Scale;
}
