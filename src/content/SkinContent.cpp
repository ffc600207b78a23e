#include "content/SkinContent.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"

namespace {
// A pattern over the sphere's texture: u runs round the ball (0 to 1), v from pole to pole.
using Pattern = std::function<Color(float u, float v)>;

// The skins' painted textures, by name: every map scene builds the skins again, and painting them
// pixel by pixel (and uploading them anew) would be most of their cost. Never changed once painted.
class PaintedSkinTextures final : public EngineSystem {
 public:
  std::unordered_map<std::string, TexturePtr> Made;
};

std::shared_ptr<Material> Painted(const std::string& name, const Pattern& pattern, int width = 128, int height = 64) {
  TexturePtr& texture = Engine::Current().Require<PaintedSkinTextures>().Made[name];
  if (!texture || texture->Width() != width || texture->Height() != height) {
    texture = std::make_shared<Texture2D>(width, height);
    texture->Name = name;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        texture->SetPixel(x, y, pattern(u, v));
      }
    }
  }
  auto material = std::make_shared<Material>(name);
  material->SetMainTexture(texture);
  return material;
}

std::shared_ptr<Material> Plain(const std::string& name, Color color) { return std::make_shared<Material>(name, color); }

SceneObject* Part(Engine& engine, SceneObject& root, const std::string& name, MeshPtr mesh, std::shared_ptr<Material> material) {
  SceneObject* part = engine.CreateObject(name, &root.GetTransform());
  AddMeshRenderer(*part, std::move(mesh), std::move(material));
  return part;
}

SceneObject* Ball(Engine& engine, Transform& kept, const std::string& name, float radius, std::shared_ptr<Material> material,
                  int segments = 32, int rings = 20) {
  SceneObject* root = engine.CreateObject(name + " Skin", &kept);
  Part(engine, *root, "Sphere", Primitives::Sphere(radius, segments, rings), std::move(material));
  return root;
}

// A flat round mark lying on the ball's surface, facing out along -z: towards a camera that looks
// along +z at the ball, as the shop's previews do.
SceneObject* Mark(Engine& engine, SceneObject& root, const std::string& name, float ballRadius, float markRadius, float lift,
                  std::shared_ptr<Material> material) {
  SceneObject* mark = Part(engine, root, name, Primitives::Sphere(markRadius, 24, 12), std::move(material));
  float depth = std::sqrt(std::max(ballRadius * ballRadius - markRadius * markRadius, 0.0f));
  mark->GetTransform().SetLocalPosition({0, 0, -(depth + lift)});
  mark->GetTransform().SetLocalScale({1, 1, 0.18f});
  return mark;
}

bool Band(float value, float count, float share) { return std::fmod(value * count, 1.0f) < share; }

float Hash(float x, float y) {
  float h = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
  return h - std::floor(h);
}

SceneObject* Stripes(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Stripes", r, Painted("Stripes", [](float, float v) {
    return Band(v, 6, 0.5f) ? Color::Hex(0xFFD23F) : Color::Hex(0x3A86FF);
  }));
}

SceneObject* Checker(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Checker", r, Painted("Checker", [](float u, float v) {
    return (Band(u, 8, 0.5f) != Band(v, 4, 0.5f)) ? Color::Hex(0x1B1B1E) : Color::Hex(0xF5F5F5);
  }));
}

SceneObject* BeachBall(Engine& e, Transform& kept, float r) {
  const Color wedges[] = {Color::Hex(0xE63946), Color::Hex(0xFFFFFF), Color::Hex(0x1D7DF2),
                          Color::Hex(0xFFD166), Color::Hex(0xFFFFFF), Color::Hex(0x06D6A0)};
  return Ball(e, kept, "Beach Ball", r, Painted("Beach Ball", [wedges](float u, float v) {
    if (v < 0.08f || v > 0.92f) return Color::Hex(0xFFFFFF);
    return wedges[static_cast<int>(u * 6) % 6];
  }));
}

SceneObject* Watermelon(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Watermelon", r, Painted("Watermelon", [](float u, float v) {
    float wobble = 0.03f * std::sin(v * 25.0f);
    return Band(u + wobble, 10, 0.45f) ? Color::Hex(0x1E5E2A) : Color::Hex(0x5DBB63);
  }));
}

SceneObject* Basketball(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Basketball", r, Painted("Basketball", [](float u, float v) {
    float seam = 0.012f;
    bool line = std::fabs(v - 0.5f) < seam || std::fabs(std::fmod(u * 4 + 0.5f, 1.0f) - 0.5f) < seam * 4 ||
                std::fabs(std::fabs(v - 0.5f) - 0.28f * std::fabs(std::sin(u * 2 * Mathf::Pi))) < seam;
    return line ? Color::Hex(0x1B1B1E) : Color::Hex(0xF77F00);
  }));
}

SceneObject* Football(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Football", r, Painted("Football", [](float u, float v) {
    // Dark patches on a staggered grid, as a football's pentagons read from afar.
    float row = std::floor(v * 5);
    float cu = std::fmod(u * 5 + (std::fmod(row, 2.0f) * 0.5f), 1.0f) - 0.5f;
    float cv = std::fmod(v * 5, 1.0f) - 0.5f;
    return (cu * cu + cv * cv * 0.8f < 0.06f) ? Color::Hex(0x1B1B1E) : Color::Hex(0xFAFAFA);
  }));
}

SceneObject* EightBall(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Eight Ball", r, Plain("Eight Ball", Color::Hex(0x111114)));
  auto white = Plain("Eight Disc", Color::Hex(0xFAFAFA));
  Mark(e, *root, "Disc", r, r * 0.45f, 0.0f, white);
  auto black = Plain("Eight", Color::Hex(0x111114));
  // An "8": two small rings stacked on the disc.
  for (float y : {r * 0.12f, -r * 0.12f}) {
    SceneObject* loop = Part(e, *root, "Loop", Primitives::Torus(r * 0.09f, r * 0.03f, 20, 8), black);
    float depth = std::sqrt(std::max(r * r - r * r * 0.2f, 0.0f));
    loop->GetTransform().SetLocalPosition({0, y, -(depth + r * 0.06f)});
    loop->GetTransform().SetLocalEulerAngles({90, 0, 0});
  }
  return root;
}

SceneObject* Ice(Engine& e, Transform& kept, float r) {
  // Few segments: large flat facets that catch the light one by one.
  return Ball(e, kept, "Ice", r, Painted("Ice", [](float u, float v) {
    float facet = Hash(std::floor(u * 8), std::floor(v * 6));
    return Color::Lerp(Color::Hex(0xBDE0FE), Color::Hex(0xFFFFFF), facet * 0.8f);
  }), 8, 6);
}

SceneObject* Lava(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Lava", r, Painted("Lava", [](float u, float v) {
    float flow = std::sin(v * 22 + std::sin(u * 2 * Mathf::Pi * 3) * 2.5f);
    float glow = 0.5f + 0.5f * flow;
    return Color::Lerp(Color::Hex(0x7A0B0B), Color::Hex(0xFFB703), glow * glow);
  }));
}

SceneObject* Gold(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Gold", r, Painted("Gold", [](float, float v) {
    // A soft sheen band keeps the metal from reading as flat yellow.
    float sheen = std::exp(-std::pow((v - 0.62f) * 9, 2.0f));
    return Color::Lerp(Color::Hex(0xC9971C), Color::Hex(0xFFF1B5), sheen);
  }));
  SceneObject* band = Part(e, *root, "Band", Primitives::Torus(r * 1.0f, r * 0.07f, 40, 8), Plain("Gold Band", Color::Hex(0xFFE066)));
  band->GetTransform().SetLocalEulerAngles({0, 0, 90});
  return root;
}

SceneObject* Disco(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Disco", r, Painted("Disco", [](float u, float v) {
    float gap = std::fmod(u * 24, 1.0f) < 0.12f || std::fmod(v * 12, 1.0f) < 0.12f ? 0.35f : 1.0f;
    float tile = 0.55f + 0.45f * Hash(std::floor(u * 24), std::floor(v * 12));
    float t = tile * gap;
    return Color(t * 0.92f, t * 0.95f, t, 1);
  }, 192, 96));
}

SceneObject* Planet(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Planet", r, Painted("Planet", [](float u, float v) {
    float land = Hash(std::floor(u * 10), std::floor(v * 6)) + 0.3f * std::sin(u * 20 + v * 9);
    return land > 0.75f ? Color::Hex(0x52B788) : Color::Hex(0x2A6FDB);
  }));
  SceneObject* ring = Part(e, *root, "Ring", Primitives::Torus(r * 1.5f, r * 0.1f, 48, 8), Plain("Planet Ring", Color::Hex(0xF4D35E)));
  ring->GetTransform().SetLocalScale({1, 0.25f, 1});
  ring->GetTransform().SetLocalEulerAngles({20, 0, 12});
  return root;
}

SceneObject* Eyeball(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Eyeball", r, Painted("Eyeball", [](float u, float v) {
    // Thin red veins from the back.
    bool vein = std::fabs(std::sin(u * 2 * Mathf::Pi * 7 + v * 6)) < 0.05f && v < 0.45f;
    return vein ? Color::Hex(0xD62828) : Color::Hex(0xFAF7F2);
  }));
  Mark(e, *root, "Iris", r, r * 0.5f, 0.0f, Plain("Iris", Color::Hex(0x2A9D8F)));
  Mark(e, *root, "Pupil", r, r * 0.24f, r * 0.06f, Plain("Pupil", Color::Hex(0x0B0B0D)));
  return root;
}

SceneObject* SpikyMine(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Spiky Mine", r, Plain("Mine", Color::Hex(0x3D405B)));
  auto spike = Plain("Mine Spike", Color::Hex(0xE0E1DD));
  const float spikeLength = r * 0.55f;
  // Spikes along the six axes and the eight diagonals.
  std::vector<Vector3> directions = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      for (float z : {-1.0f, 1.0f}) directions.push_back(Vector3(x, y, z).Normalized());
    }
  }
  for (Vector3 d : directions) {
    SceneObject* cone = Part(e, *root, "Spike", Primitives::Cone(r * 0.18f, spikeLength, 10), spike);
    cone->GetTransform().SetLocalPosition(d * (r + spikeLength * 0.35f));
    cone->GetTransform().SetLocalRotation(Quaternion::FromToRotation(Vector3::Up(), d));
  }
  return root;
}

struct Entry {
  const char* Name;
  int32_t Price;
  SceneObject* (*Build)(Engine&, Transform&, float);
};

// Catalogue order; prices rise with how striking the look is.
const Entry kCatalogue[] = {
    {"Stripes", 150, Stripes},     {"Checker", 200, Checker},       {"Beach Ball", 300, BeachBall},
    {"Watermelon", 400, Watermelon}, {"Basketball", 500, Basketball}, {"Football", 650, Football},
    {"Eight Ball", 800, EightBall}, {"Ice", 1000, Ice},              {"Lava", 1250, Lava},
    {"Gold", 1600, Gold},           {"Disco", 2000, Disco},          {"Planet", 2500, Planet},
    {"Eyeball", 3000, Eyeball},     {"Spiky Mine", 4000, SpikyMine},
};
}  // namespace

namespace SkinContent {
std::vector<SkinDesc> BuildSkins(Engine& engine, Transform& kept, float radius) {
  std::vector<SkinDesc> skins;
  uint8_t id = 0;
  for (const Entry& entry : kCatalogue) skins.push_back({id++, entry.Name, entry.Price, entry.Build(engine, kept, radius)});
  return skins;
}
}  // namespace SkinContent
