/*
 * Builds the shop's ball skins in code. A builder makes a root object with a sphere under it,
 * coloured plainly or painted by a function of texture coordinates, and some builders hang further
 * meshes on that root. The catalogue table ties an id, names and a price to a builder; building
 * the skins, listing the text keys and checking a save all read that same table, so they cannot
 * disagree about what is sold. Painted textures are kept by name in an engine system and reused,
 * while objects, meshes and materials are made anew at each build. A pattern must therefore depend
 * on nothing but u and v and the constants it captures.
 */
#include "content/SkinContent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "datafiles/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"
#include "save/Save.h"

namespace {
// A pattern over the sphere's texture: u runs round the ball (0 to 1), v from pole to pole.
using Pattern = std::function<Color(float u, float v)>;

// The skins' painted textures, by name: every map scene builds the skins again, and painting them
// pixel by pixel (and uploading them anew) would be most of their cost. Never changed once painted.
class PaintedSkinTextures final : public EngineSystem {
 public:
  // Keyed by the name handed to Painted: two patterns under one name and size would both show the
  // pixels of whichever was painted first.
  std::unordered_map<std::string, TexturePtr> Made;
};

// Looks the texture up by name and runs the pattern only when there is none yet or its size
// differs. A new pattern under an old name and size therefore has no effect while the engine
// system lives. The material is made on each call, but its texture is shared with the other
// materials of that name.
std::shared_ptr<Material> Painted(const std::string& name, const Pattern& pattern, int width = 128, int height = 64) {
  // A new name inserts a null pointer here, and because this is a reference into the map, the
  // assignment below is what stores the texture for the next scene.
  TexturePtr& texture = Engine::Current().Require<PaintedSkinTextures>().Made[name];
  if (!texture || texture->Width() != width || texture->Height() != height) {
    texture = std::make_shared<Texture2D>(width, height);
    texture->Name = name;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Samples at the texel's centre: at width 128, x = 0 gives u = 0.0039 and x = 127 gives
        // 0.9961. So u and v stay strictly between 0 and 1, and a pattern that cuts them into n
        // cells gets cell numbers from 0 to n - 1.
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

// The sphere sits on a child and the bare root is returned, so extra parts become the sphere's
// siblings and can be moved or scaled without touching it. Low segment and ring counts are used on
// purpose by the faceted skins.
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
  // The distance from the centre at which a slice through the ball has the mark's radius, so the
  // mark's rim meets the surface there: for a ball of 1 and a mark of 0.5 it is sqrt(1 - 0.25) =
  // 0.866. The max keeps the root real if a mark is larger than its ball.
  float depth = std::sqrt(std::max(ballRadius * ballRadius - markRadius * markRadius, 0.0f));
  mark->GetTransform().SetLocalPosition({0, 0, -(depth + lift)});
  mark->GetTransform().SetLocalScale({1, 1, 0.18f});
  return mark;
}

// Cuts 0 to 1 into `count` equal bands and is true in the first `share` of each. With count 6 and
// share 0.5, value 0.2 gives 1.2, fraction 0.2, true; value 0.3 gives 1.8, fraction 0.8, false.
// fmod keeps the sign, so a negative value counts as inside.
bool Band(float value, float count, float share) { return std::fmod(value * count, 1.0f) < share; }

// A repeatable pseudo-random value from 0 to 1 for a pair of numbers: the fraction left of a
// hugely scaled sine. Callers pass whole cell numbers, so all texels of a cell agree. Rounding can
// yield exactly 1 for a tiny negative h, so clamp before using it to pick an index, as Pixel does.
float Hash(float x, float y) {
  float h = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
  return h - std::floor(h);
}

SceneObject* Stripes(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Stripes", r, Painted("Stripes", [](float, float v) {
    // Ignores u, so the bands are rings about the pole axis: six yellow and six blue, each a
    // twelfth of v.
    return Band(v, 6, 0.5f) ? Color::Hex(0xFFD23F) : Color::Hex(0x3A86FF);
  }));
}

SceneObject* Checker(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Checker", r, Painted("Checker", [](float u, float v) {
    // The inequality works as an exclusive or and gives 16 by 8 squares. The even number round the
    // ball keeps the colours alternating where u wraps.
    return (Band(u, 8, 0.5f) != Band(v, 4, 0.5f)) ? Color::Hex(0x1B1B1E) : Color::Hex(0xF5F5F5);
  }));
}

SceneObject* BeachBall(Engine& e, Transform& kept, float r) {
  const Color wedges[] = {Color::Hex(0xE63946), Color::Hex(0xFFFFFF), Color::Hex(0x1D7DF2),
                          Color::Hex(0xFFD166), Color::Hex(0xFFFFFF), Color::Hex(0x06D6A0)};
  return Ball(e, kept, "Beach Ball", r, Painted("Beach Ball", [wedges](float u, float v) {
    // White caps cover the outer 8 % of v at both poles, where the wedges would narrow to points.
    if (v < 0.08f || v > 0.92f) return Color::Hex(0xFFFFFF);
    // u = 0.5 picks wedge 3. The remainder would bring a u of exactly 1 back to wedge 0 rather
    // than past the array.
    return wedges[static_cast<int>(u * 6) % 6];
  }));
}

SceneObject* Watermelon(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Watermelon", r, Painted("Watermelon", [](float u, float v) {
    // Shifts the stripes sideways by up to 0.03 of a turn as v changes; 25 radians make about four
    // waves from pole to pole.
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
    // Odd rows move by half a cell, which gives the stagger. cu and cv are offsets from the cell's
    // centre, from -0.5 to 0.5.
    float cu = std::fmod(u * 5 + (std::fmod(row, 2.0f) * 0.5f), 1.0f) - 0.5f;
    float cv = std::fmod(v * 5, 1.0f) - 0.5f;
    // A patch reaches sqrt(0.06) = 0.245 of a cell sideways and, through the 0.8 weight, 0.274
    // along v.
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
    // The 8 by 6 cells match the segments and rings passed to Ball below, so each facet gets a
    // single shade. Change both together.
    float facet = Hash(std::floor(u * 8), std::floor(v * 6));
    return Color::Lerp(Color::Hex(0xBDE0FE), Color::Hex(0xFFFFFF), facet * 0.8f);
  }), 8, 6);
}

SceneObject* Lava(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Lava", r, Painted("Lava", [](float u, float v) {
    // The inner sine makes three whole waves round the ball, so the streams join up where u wraps;
    // it pushes the bands along by up to 2.5 radians.
    float flow = std::sin(v * 22 + std::sin(u * 2 * Mathf::Pi * 3) * 2.5f);
    float glow = 0.5f + 0.5f * flow;
    // Squaring the glow keeps most of the ball dark: a middling 0.5 mixes in just 0.25 of the
    // bright colour.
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
    // Joints are dimmed to 35 %. On the 192 by 96 texture a tile is 8 by 8 texels, with centres at
    // 0.0625, 0.1875 and so on, so the 0.12 limit gives joints one texel wide. A smaller texture
    // could lose them.
    float gap = std::fmod(u * 24, 1.0f) < 0.12f || std::fmod(v * 12, 1.0f) < 0.12f ? 0.35f : 1.0f;
    float tile = 0.55f + 0.45f * Hash(std::floor(u * 24), std::floor(v * 12));
    float t = tile * gap;
    return Color(t * 0.92f, t * 0.95f, t, 1);
  }, 192, 96));
}

SceneObject* Planet(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Planet", r, Painted("Planet", [](float u, float v) {
    // One random height per cell plus a wave that bends the coastlines. A cell whose hash is under
    // 0.45 cannot pass 0.75 even at the wave's peak of 0.3, so it is all sea.
    float land = Hash(std::floor(u * 10), std::floor(v * 6)) + 0.3f * std::sin(u * 20 + v * 9);
    return land > 0.75f ? Color::Hex(0x52B788) : Color::Hex(0x2A6FDB);
  }));
  SceneObject* ring = Part(e, *root, "Ring", Primitives::Torus(r * 1.5f, r * 0.1f, 48, 8), Plain("Planet Ring", Color::Hex(0xF4D35E)));
  // Flattens the ring along its own y axis; scale applies before rotation, so the tilt below does
  // not skew it.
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
  // A red warning band round the middle: a dark body alone would read like a locked preview.
  Part(e, *root, "Band", Primitives::Torus(r * 1.0f, r * 0.09f, 40, 8), Plain("Mine Band", Color::Hex(0xE63946)));
  auto spike = Plain("Mine Spike", Color::Hex(0xE0E1DD));
  const float spikeLength = r * 0.55f;
  // Spikes along the six axes and the eight diagonals.
  std::vector<Vector3> directions = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      // A corner such as (1, 1, 1) is 1.732 long; unnormalised, the diagonal spikes would stand
      // that much further out than the six on the axes.
      for (float z : {-1.0f, 1.0f}) directions.push_back(Vector3(x, y, z).Normalized());
    }
  }
  for (Vector3 d : directions) {
    SceneObject* cone = Part(e, *root, "Spike", Primitives::Cone(r * 0.18f, spikeLength, 10), spike);
    // With a length of 0.55 r this puts the cone's origin at r + 0.1925 r from the ball's centre.
    cone->GetTransform().SetLocalPosition(d * (r + spikeLength * 0.35f));
    cone->GetTransform().SetLocalRotation(Quaternion::FromToRotation(Vector3::Up(), d));
  }
  return root;
}

// The point of the unit sphere that texture coordinate (u, v) paints, as the sphere mesh lays it out.
Vector3 Direction(float u, float v) {
  // v = 0 is the bottom pole (0, -1, 0), and u = 0, v = 0.5 is (1, 0, 0). Patterns that measure on
  // this point rather than on u and v keep their shapes round near the poles and show no seam, as
  // long as the formula agrees with the sphere mesh.
  float around = u * 2 * Mathf::Pi, polar = v * Mathf::Pi;
  return {std::sin(polar) * std::cos(around), -std::cos(polar), std::sin(polar) * std::sin(around)};
}

// `count` points spread evenly over the unit sphere (a golden-angle spiral), for dots and craters.
std::vector<Vector3> SpreadPoints(int count) {
  std::vector<Vector3> points;
  // About 2.4 radians, or 137.5 degrees: turning by it at each step keeps successive points from
  // lining up in columns.
  const float golden = Mathf::Pi * (3 - std::sqrt(5.0f));
  for (int i = 0; i < count; ++i) {
    // Equal steps in height cut a sphere into equal areas, hence the even spread. For 20 points y
    // runs from 0.95 down to -0.95, with the half step keeping points off the poles.
    float y = 1 - (static_cast<float>(i) + 0.5f) * 2 / static_cast<float>(count);
    float ring = std::sqrt(std::max(1 - y * y, 0.0f));
    float around = golden * static_cast<float>(i);
    points.push_back({ring * std::cos(around), y, ring * std::sin(around)});
  }
  return points;
}

// The index of the point nearest to `at` and the angle to it, in radians.
std::pair<int, float> Nearest(Vector3 at, const std::vector<Vector3>& points) {
  // Compares cosines, since for unit vectors the largest dot product is the smallest angle, and
  // takes the arc cosine just once at the end. Starting at -2 lets the first point win whatever
  // its side. Ties keep the earlier point; an empty list returns index 0 with an angle of pi.
  int best = 0;
  float bestDot = -2;
  for (size_t i = 0; i < points.size(); ++i) {
    float dot = Vector3::Dot(at, points[i]);
    if (dot > bestDot) {
      bestDot = dot;
      best = static_cast<int>(i);
    }
  }
  // Rounding can lift the dot of two equal unit vectors just above 1, where acos gives NaN and the
  // callers' angle tests would fail.
  return {best, std::acos(std::clamp(bestDot, -1.0f, 1.0f))};
}

// Smooth blotches over the sphere, in -1 to 1, without a seam where u wraps.
float Blotches(Vector3 p, float scale, float seed) {
  // The weights 0.5, 0.3 and 0.2 add up to 1, which bounds the result. `scale` sets how small the
  // blotches are; `seed` shifts each wave by a different amount, so two seeds give unlike maps at
  // the same scale.
  return 0.5f * std::sin(scale * p.x * 2.1f + seed) * std::sin(scale * p.y * 1.7f + seed * 1.3f + 0.8f) +
         0.3f * std::sin(scale * (p.z * 2.3f + p.x) + seed * 2.1f) +
         0.2f * std::sin(scale * 2.6f * (p.y - p.z) + seed * 0.7f);
}

// A flat mark on the ball's surface along `direction`, `shape` stretching it across and up.
SceneObject* SurfaceMark(Engine& engine, SceneObject& root, const std::string& name, float ballRadius, Vector3 direction,
                         float markRadius, Vector2 shape, std::shared_ptr<Material> material) {
  // Any length of direction will do except zero, which names no point on the ball.
  Vector3 d = direction.Normalized();
  SceneObject* mark = Part(engine, root, name, Primitives::Sphere(markRadius, 16, 8), std::move(material));
  float depth = std::sqrt(std::max(ballRadius * ballRadius - markRadius * markRadius, 0.0f));
  mark->GetTransform().SetLocalPosition(d * depth);
  // The mark is thin along its own z, so turning -z onto the surface normal lays it flat. `shape`
  // works in the mark's own axes, before that turn.
  mark->GetTransform().SetLocalRotation(Quaternion::FromToRotation({0, 0, -1}, d));
  mark->GetTransform().SetLocalScale({shape.x, shape.y, 0.18f});
  return mark;
}

// A point on the side facing the previews' camera (-z), at (x, y) across the ball's face.
Vector3 OnFace(float x, float y) { return {x, y, -std::sqrt(std::max(1 - x * x - y * y, 0.0f))}; }

SceneObject* Classic(Engine& e, Transform& kept, float r) {
  std::vector<Vector3> dots = SpreadPoints(20);
  return Ball(e, kept, "Classic", r, Painted("Classic", [dots](float u, float v) {
    // A dot is a cap of 0.28 radians, about 16 degrees. Painting tests 20 dots for each of 18432
    // texels, one reason the texture is kept.
    return Nearest(Direction(u, v), dots).second < 0.28f ? Color::Hex(0xFFFFFF) : Color::Hex(0xE5171F);
  }, 192, 96));
}

SceneObject* Tennis(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Tennis", r, Painted("Tennis", [](float u, float v) {
    // The seam: a white line swinging above and below the equator twice round the ball.
    float latitude = (v - 0.5f) * Mathf::Pi;
    bool seam = std::fabs(latitude - 0.62f * std::sin(u * 4 * Mathf::Pi)) < 0.07f;
    // Speckles of 3 by 3 texels on this texture. At most 0.08 times 6 = 0.48, so the mix stops
    // short of half way to the darker green.
    float fuzz = 0.08f * Hash(std::floor(u * 64), std::floor(v * 32));
    return seam ? Color::Hex(0xFAFAF0) : Color::Lerp(Color::Hex(0xD4F53C), Color::Hex(0xB8E02A), fuzz * 6);
  }, 192, 96));
}

SceneObject* Cookie(Engine& e, Transform& kept, float r) {
  std::vector<Vector3> chips = SpreadPoints(24);
  return Ball(e, kept, "Cookie", r, Painted("Cookie", [chips](float u, float v) {
    Vector3 p = Direction(u, v);
    auto [chip, angle] = Nearest(p, chips);
    // Hashing the chip's index, not the texel, gives all texels round a chip the same radius, from
    // 0.13 to 0.23 radians. The fixed second number merely picks a series of its own.
    float size = 0.13f + 0.1f * Hash(static_cast<float>(chip), 3.0f);
    if (angle < size) return Color::Hex(0x3B1E0E);
    float bake = 0.5f + 0.5f * Blotches(p, 3.0f, 1.0f);
    return Color::Lerp(Color::Hex(0xE7B36A), Color::Hex(0xB97A3A), bake);
  }, 192, 96));
}

SceneObject* Camo(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Camo", r, Painted("Camo", [](float u, float v) {
    Vector3 p = Direction(u, v);
    // The first match wins, so dark green lies over brown, brown over sand, and the last colour
    // fills what is left.
    if (Blotches(p, 4.0f, 0.3f) > 0.25f) return Color::Hex(0x2F3B1E);
    if (Blotches(p, 3.5f, 2.7f) > 0.2f) return Color::Hex(0x6E4B2A);
    if (Blotches(p, 4.5f, 5.1f) > 0.15f) return Color::Hex(0xC8B47E);
    return Color::Hex(0x6B7F3A);
  }, 192, 96));
}

SceneObject* Candy(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Candy", r, Painted("Candy", [](float u, float v) {
    // Bands climbing round the ball: a swirl that turns as the ball rolls.
    return Band(u * 3 + v * 2, 2, 0.5f) ? Color::Hex(0xFF3F8E) : Color::Hex(0xFFF4F8);
  }));
}

SceneObject* Moon(Engine& e, Transform& kept, float r) {
  std::vector<Vector3> craters = SpreadPoints(16);
  return Ball(e, kept, "Moon", r, Painted("Moon", [craters](float u, float v) {
    Vector3 p = Direction(u, v);
    auto [crater, angle] = Nearest(p, craters);
    float size = 0.14f + 0.2f * Hash(static_cast<float>(crater), 7.0f);
    Color ground = Color::Lerp(Color::Hex(0xDCD8CC), Color::Hex(0xC4BFB1), 0.5f + 0.5f * Blotches(p, 2.5f, 4.0f));
    // The floor must be tested before the rim, since a floor texel passes both tests. For a size
    // of 0.2 the floor reaches 0.16 radians and the rim fills 0.16 to 0.2.
    if (angle < size * 0.8f) return Color::Hex(0x8F8A7E);
    if (angle < size) return Color::Hex(0xF2EFE6);  // the lit rim
    return ground;
  }, 192, 96));
}

SceneObject* Rainbow(Engine& e, Transform& kept, float r) {
  const Color bands[] = {Color::Hex(0xE63946), Color::Hex(0xFF8C1A), Color::Hex(0xFFD60A), Color::Hex(0x2DC653),
                         Color::Hex(0x1D7DF2), Color::Hex(0x5A3FD6), Color::Hex(0xB5179E)};
  return Ball(e, kept, "Rainbow", r, Painted("Rainbow", [bands](float, float v) {
    // v = 0.5 gives band 3, green; the min holds a v of 1 in the last band.
    return bands[std::min(static_cast<int>(v * 7), 6)];
  }));
}

SceneObject* Pixel(Engine& e, Transform& kept, float r) {
  const Color palette[] = {Color::Hex(0xFF006E), Color::Hex(0x3A86FF), Color::Hex(0xFFBE0B),
                           Color::Hex(0x06D6A0), Color::Hex(0x8338EC), Color::Hex(0xFB5607)};
  // One block of colour per facet: the mesh has as many segments and rings as the pattern has blocks.
  return Ball(e, kept, "Pixel", r, Painted("Pixel", [palette](float u, float v) {
    int pick = static_cast<int>(Hash(std::floor(u * 16), std::floor(v * 8)) * 6);
    // A hash of 0.99 gives 5; the clamp catches a hash that rounds to 1 and would give 6, past the
    // palette.
    return palette[std::clamp(pick, 0, 5)];
  }), 16, 8);
}

SceneObject* Bowling(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Bowling", r, Painted("Bowling", [](float u, float v) {
    Vector3 p = Direction(u, v);
    // A sine inside a sine bends the veins. The cube below thins the light ones: 0.5 becomes
    // 0.125.
    float marble = 0.5f + 0.5f * std::sin(9 * p.x + 4 * std::sin(5 * p.y) + 3 * p.z);
    return Color::Lerp(Color::Hex(0x0D1B6F), Color::Hex(0x3FA9F5), marble * marble * marble);
  }, 192, 96));
  auto hole = Plain("Bowling Hole", Color::Hex(0x070B1F));
  SurfaceMark(e, *root, "Finger Hole", r, OnFace(-0.2f, 0.36f), r * 0.11f, {1, 1}, hole);
  SurfaceMark(e, *root, "Finger Hole", r, OnFace(0.2f, 0.36f), r * 0.11f, {1, 1}, hole);
  SurfaceMark(e, *root, "Thumb Hole", r, OnFace(0, -0.05f), r * 0.13f, {1, 1}, hole);
  return root;
}

SceneObject* Galaxy(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Galaxy", r, Painted("Galaxy", [](float u, float v) {
    Vector3 p = Direction(u, v);
    // Tested first so that stars lie over the clouds. Of 96 by 48 cells about 3.5 % light up, some
    // 160 stars.
    if (Hash(std::floor(u * 96), std::floor(v * 48)) > 0.965f) return Color::Hex(0xFFFFFF);
    float nebula = std::clamp(Blotches(p, 3.0f, 6.0f) + 0.3f, 0.0f, 1.0f);
    float glow = std::clamp(Blotches(p, 5.0f, 9.0f), 0.0f, 1.0f);
    Color sky = Color::Lerp(Color::Hex(0x0B0F3A), Color::Hex(0x4B1C8C), nebula);
    return Color::Lerp(sky, Color::Hex(0xFF4FD8), glow * glow);
  }, 256, 128));
}

SceneObject* Smiley(Engine& e, Transform& kept, float r) {
  SceneObject* root = Ball(e, kept, "Smiley", r, Plain("Smiley", Color::Hex(0xFFD60A)));
  auto ink = Plain("Smiley Ink", Color::Hex(0x2B1A00));
  for (float x : {-0.3f, 0.3f}) SurfaceMark(e, *root, "Eye", r, OnFace(x, 0.28f), r * 0.12f, {0.75f, 1.3f}, ink);
  // The smile: overlapping dots along an arc whose ends turn up.
  constexpr int kSmileDots = 11;
  for (int i = 0; i < kSmileDots; ++i) {
    // Runs from -1.1 to 1.1 over the eleven dots. The middle dot lands at (0, -0.4) and the ends
    // near (±0.43, -0.24), higher up, which makes the smile. The division needs at least two dots.
    float t = (static_cast<float>(i) / (kSmileDots - 1) - 0.5f) * 2.2f;
    SurfaceMark(e, *root, "Smile", r, OnFace(0.48f * std::sin(t), -0.1f - 0.3f * std::cos(t)), r * 0.075f, {1, 1}, ink);
  }
  return root;
}

SceneObject* Neon(Engine& e, Transform& kept, float r) {
  return Ball(e, kept, "Neon", r, Painted("Neon", [](float u, float v) {
    float across = std::fabs(std::fmod(u * 8, 1.0f) - 0.5f), along = std::fabs(std::fmod(v * 6, 1.0f) - 0.5f);
    float line = std::max(across, along);  // 0.5 on a grid line
    // Has to come before the grid test: v = 0.5 is also a grid line (0.5 times 6 is 3), which
    // would paint it cyan.
    if (std::fabs(v - 0.5f) < 0.025f) return Color::Hex(0xFF2BD6);
    if (line > 0.45f) return Color::Hex(0x00F0FF);
    // A glow that fades away from the lines: 0.9 of the brighter blue beside a line, nothing once
    // `line` is down to 0.3.
    return Color::Lerp(Color::Hex(0x0A0A16), Color::Hex(0x0A4A66), std::max(line - 0.3f, 0.0f) * 6);
  }, 256, 128));
}

SceneObject* Ruby(Engine& e, Transform& kept, float r) {
  // A cut gem: few, large facets, each its own shade of red, a few of them flashing white.
  return Ball(e, kept, "Ruby", r, Painted("Ruby", [](float u, float v) {
    // The same 10 by 7 as the mesh, so a shade fills a facet; roughly one facet in ten passes 0.9
    // and flashes.
    float facet = Hash(std::floor(u * 10), std::floor(v * 7));
    if (facet > 0.9f) return Color::Hex(0xFFD6E2);
    return Color::Lerp(Color::Hex(0x8E0A2E), Color::Hex(0xFF2E63), facet);
  }), 10, 7);
}

// A row of the catalogue. Build is a plain function pointer, so a new look needs a free function
// with this signature as well as its row.
struct Entry {
  uint8_t Skin;
  const char* Name;
  const char* NameKey;
  int32_t Price;
  SceneObject* (*Build)(Engine&, Transform&, float);
};

// Display order, prices rising with how striking the look is. The ids are what saves hold: an id
// never changes or passes to another look, and a new skin takes the next free one.
const Entry kCatalogue[] = {
    {0, "Stripes", "skin.stripes", 150, Stripes},
    {1, "Checker", "skin.checker", 200, Checker},
    {14, "Classic", "skin.classic", 250, Classic},
    {2, "Beach Ball", "skin.beachball", 300, BeachBall},
    {15, "Tennis", "skin.tennis", 350, Tennis},
    {3, "Watermelon", "skin.watermelon", 400, Watermelon},
    {16, "Cookie", "skin.cookie", 450, Cookie},
    {4, "Basketball", "skin.basketball", 500, Basketball},
    {17, "Camo", "skin.camo", 575, Camo},
    {5, "Football", "skin.football", 650, Football},
    {18, "Candy", "skin.candy", 725, Candy},
    {6, "Eight Ball", "skin.eightball", 800, EightBall},
    {19, "Moon", "skin.moon", 900, Moon},
    {7, "Ice", "skin.ice", 1000, Ice},
    {20, "Rainbow", "skin.rainbow", 1100, Rainbow},
    {8, "Lava", "skin.lava", 1250, Lava},
    {21, "Pixel", "skin.pixel", 1400, Pixel},
    {9, "Gold", "skin.gold", 1600, Gold},
    {22, "Bowling", "skin.bowling", 1800, Bowling},
    {10, "Disco", "skin.disco", 2000, Disco},
    {23, "Galaxy", "skin.galaxy", 2250, Galaxy},
    {11, "Planet", "skin.planet", 2500, Planet},
    {24, "Smiley", "skin.smiley", 2750, Smiley},
    {12, "Eyeball", "skin.eyeball", 3000, Eyeball},
    {25, "Neon", "skin.neon", 3500, Neon},
    {13, "Spiky Mine", "skin.spikymine", 4000, SpikyMine},
    {26, "Ruby", "skin.ruby", 5000, Ruby},
};
}  // namespace

namespace SkinContent {
// Runs each row's builder anew, so a second call makes a second set of objects. Item is a bare
// pointer to an object under `kept` and is good only while that object lives.
std::vector<SkinDesc> BuildSkins(Engine& engine, Transform& kept, float radius) {
  std::vector<SkinDesc> skins;
  for (const Entry& entry : kCatalogue) {
    skins.push_back({entry.Skin, entry.Name, entry.NameKey, entry.Price, entry.Build(engine, kept, radius)});
  }
  return skins;
}

// Needs no engine and builds nothing, so the keys can be had without a scene.
std::vector<std::string> NameKeys() {
  std::vector<std::string> keys;
  for (const Entry& entry : kCatalogue) keys.emplace_back(entry.NameKey);
  return keys;
}

// Throws at the first unknown id, naming its place in the list, such as Skins[2]; an empty list
// passes. Ids are sought through the rows because they are not row numbers: id 14 stands in the
// third row.
void CheckSave(const std::string& file, const Save& save) {
  auto known = [](uint8_t id) {
    return std::any_of(std::begin(kCatalogue), std::end(kCatalogue), [id](const Entry& entry) { return entry.Skin == id; });
  };
  for (size_t i = 0; i < save.Skins.size(); ++i) {
    if (!known(save.Skins[i])) {
      throw DataFileError(file, fmt::format("Skins[{}]", i), "names no skin of the shop", std::to_string(save.Skins[i]));
    }
  }
}
}  // namespace SkinContent
