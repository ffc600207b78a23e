#include "content/SceneryExtras.h"

#include <cmath>

#include "content/JsonValues.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/time/GameClock.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// Drifts a material's texture: the slow shimmer of water.
class ScrollingTexture : public Component<ScrollingTexture> {
 public:
  MaterialPtr Target;
  Vector2 Speed;

  void Update() override {
    if (!Target) return;
    _offset += Speed * static_cast<float>(Time::DeltaTime());
    // Kept within one tile so the offset never loses precision over a long session.
    _offset = {_offset.x - std::floor(_offset.x), _offset.y - std::floor(_offset.y)};
    Target->SetTextureOffset(Material::BaseMap, _offset);
  }

 private:
  Vector2 _offset;
};

// Light wavy crests on a plain cell, multiplied with the water's colour.
TexturePtr RippleTexture() {
  static TexturePtr texture = [] {
    constexpr int kSize = 32;
    auto cells = std::make_shared<Texture2D>(kSize, kSize, Color(0.86f, 0.9f, 0.95f));
    for (int x = 0; x < kSize; ++x) {
      float phase = static_cast<float>(x) / kSize * 6.2831853f;
      for (int crest : {8, 24}) {
        int y = crest + static_cast<int>(std::lround(2.0f * std::sin(phase + static_cast<float>(crest))));
        cells->SetPixel(x, (y + kSize) % kSize, Color::White());
        cells->SetPixel(x, (y + 1 + kSize) % kSize, Color(0.95f, 0.97f, 1.0f));
      }
    }
    cells->Name = "Ripples";
    return cells;
  }();
  return texture;
}

std::string ShapeOf(const json& block) { return block.value("shape", "box"); }
}  // namespace

namespace SceneryExtras {
MeshPtr BlockMesh(const json& block, Vector3 size) {
  std::string shape = ShapeOf(block);
  if (shape == "capsule") return Primitives::Capsule(size.x * 0.5f, size.y, 12, 3);
  if (shape == "cylinder") return Primitives::Cylinder(size.x * 0.5f, size.y, 16);
  return Primitives::Box(size);
}

void AddBlockCollider(SceneObject& object, const json& block, Vector3 size) {
  if (ShapeOf(block) == "capsule") {
    object.AddComponent<CapsuleCollider>(size.x * 0.5f, size.y);
  } else {
    object.AddComponent<BoxCollider>(size);
  }
}

MaterialPtr AddRipples(SceneObject& object, const json& ripples, const Material& base) {
  auto water = std::make_shared<Material>(base);
  water->SetMainTexture(RippleTexture());
  water->SetTextureScale(Material::BaseMap, ToVector2(ripples.at("tiles")));
  auto* scroll = object.AddComponent<ScrollingTexture>();
  scroll->Target = water;
  scroll->Speed = ToVector2(ripples.at("scroll"));
  return water;
}

void ApplyLook(RenderSettings& settings, const json& look) {
  // The renderer outlives the scene: what a look leaves out goes back to the defaults, not to the
  // previous map's colours.
  const RenderSettings defaults;
  settings.FogColor = Get(look, "fogColor", settings.SkyHorizon, ToColor);
  settings.SkyBottom = Get(look, "skyBottom", defaults.SkyBottom, ToColor);
  settings.AmbientSky = Get(look, "ambientSky", defaults.AmbientSky, ToColor);
  settings.AmbientGround = Get(look, "ambientGround", defaults.AmbientGround, ToColor);
}
}  // namespace SceneryExtras
