#pragma once
// A material: base colour, named texture properties (texture, offset, scale) and a few switches.
// The lit shader reads the "_BaseMap" property as its base texture, multiplied by the colour and
// the mesh's vertex colours. Materials are shared between renderers through MaterialPtr;
// MeshRenderer::GetMaterial gives a renderer its own copy.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

struct TextureProperty {
  TexturePtr Texture;
  Vector2 Offset;
  Vector2 Scale = Vector2::One();
};

class Material {
 public:
  static constexpr const char* BaseMap = "_BaseMap";

  explicit Material(std::string name = "", ::Color color = ::Color::White());
  // A copy is a new material (own Id) with the same values.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  std::string Name;
  // Drawn after the opaque objects, blended by alpha, without writing depth.
  bool Transparent = false;
  // Ignores the light and the shadows (effects, sky-coloured props).
  bool Unlit = false;

  ::Color GetColor() const { return _color; }
  void SetColor(::Color color) { _color = color; }

  // Properties are created on first set; reading an unknown property gives the defaults.
  void SetTexture(const std::string& property, TexturePtr texture) { _textures[property].Texture = std::move(texture); }
  TexturePtr GetTexture(const std::string& property) const;
  void SetTextureOffset(const std::string& property, Vector2 offset) { _textures[property].Offset = offset; }
  Vector2 GetTextureOffset(const std::string& property) const;
  void SetTextureScale(const std::string& property, Vector2 scale) { _textures[property].Scale = scale; }
  Vector2 GetTextureScale(const std::string& property) const;
  bool HasProperty(const std::string& property) const { return _textures.count(property) != 0; }

  // The "_BaseMap" property.
  TexturePtr MainTexture() const { return GetTexture(BaseMap); }
  void SetMainTexture(TexturePtr texture) { SetTexture(BaseMap, std::move(texture)); }
  Vector2 MainTextureOffset() const { return GetTextureOffset(BaseMap); }
  void SetMainTextureOffset(Vector2 offset) { SetTextureOffset(BaseMap, offset); }

  uint64_t Id() const { return _id; }

 private:
  uint64_t _id;
  ::Color _color;
  std::map<std::string, TextureProperty> _textures;
};

using MaterialPtr = std::shared_ptr<Material>;
