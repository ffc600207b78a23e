#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles, then hands them to a mesh.
struct Builder {
  std::vector<Vector3> Positions, Normals;
  std::vector<Vector2> Uvs;
  std::vector<uint32_t> Triangles;

  uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
    Positions.push_back(p);
    Normals.push_back(n);
    Uvs.push_back(uv);
    return static_cast<uint32_t>(Positions.size() - 1);
  }
  // Adds (a, b, c) wound so that its face normal agrees with the vertices' normals.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    Vector3 face = Vector3::Cross(Positions[b] - Positions[a], Positions[c] - Positions[a]);
    Vector3 hint = Normals[a] + Normals[b] + Normals[c];
    if (Vector3::Dot(face, hint) < 0) std::swap(b, c);
    Triangles.insert(Triangles.end(), {a, b, c});
  }
  // Quad a-b-c-d in order around its edge.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A grid of (columns + 1) x (rows + 1) vertices laid out row by row from `first`, as quads.
  void Grid(uint32_t first, int columns, int rows) {
    uint32_t stride = static_cast<uint32_t>(columns) + 1;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
        // Degenerate cells (at sphere poles) would add zero-area triangles: keep only the real one.
        if (Positions[i] == Positions[i + 1]) {
          Triangle(i, i + stride + 1, i + stride);
        } else if (Positions[i + stride] == Positions[i + stride + 1]) {
          Triangle(i, i + 1, i + stride);
        } else {
          Quad(i, i + 1, i + stride + 1, i + stride);
        }
      }
    }
  }
  MeshPtr Build(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(Positions));
    mesh->SetNormals(std::move(Normals));
    mesh->SetUv(0, std::move(Uvs));
    mesh->SetTriangles(std::move(Triangles));
    mesh->RecalculateTangents();
    return mesh;
  }
};

// Rings of a surface of revolution about y: each ring is (radius, y, normal in the r-y plane, v).
struct Ring {
  float Radius, Y, NormalR, NormalY, V;
};

void Revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
  uint32_t first = static_cast<uint32_t>(b.Positions.size());
  for (const Ring& ring : rings) {
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float a = u * 2 * kPi;
      float cx = std::cos(a), sz = std::sin(a);
      b.Add({ring.Radius * cx, ring.Y, ring.Radius * sz}, Vector3(ring.NormalR * cx, ring.NormalY, ring.NormalR * sz).Normalized(),
            {u, ring.V});
    }
  }
  b.Grid(first, segments, static_cast<int>(rings.size()) - 1);
}

// A flat cap of `segments` rim vertices, cut into segments - 2 triangles zig-zagging across it:
// the same surface as a fan round a centre vertex, with two triangles fewer. Its normal is the
// same everywhere and its UVs are linear in position, so either cut shades it alike.
void Disc(Builder& b, float radius, float y, float normalY, int segments) {
  uint32_t first = static_cast<uint32_t>(b.Positions.size());
  for (int s = 0; s < segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
    b.Add({radius * std::cos(a), y, radius * std::sin(a)}, {0, normalY, 0},
          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  uint32_t low = first, high = first + static_cast<uint32_t>(segments) - 1;
  for (bool fromLow = true; low + 1 < high; fromLow = !fromLow) {
    if (fromLow) {
      b.Triangle(low, low + 1, high);
      ++low;
    } else {
      b.Triangle(low, high - 1, high);
      --high;
    }
  }
}

// One face of a box: a grid along the two axes other than `axis`, on the side `sign`.
// The axes a face's u and v run along: x faces (z, y), y faces (x, z), z faces (x, y).
int UAxis(int axis) { return axis == 0 ? 2 : 0; }
int VAxis(int axis) { return axis == 1 ? 2 : 1; }

void BoxFace(Builder& b, int axis, float sign, Vector3 half, const std::vector<float>& us,
             const std::vector<float>& vs, float radius) {
  int ua = UAxis(axis), va = VAxis(axis);
  auto component = [](Vector3& v, int i) -> float& { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
  Vector3 inner = half - Vector3::One() * radius;
  uint32_t first = static_cast<uint32_t>(b.Positions.size());
  for (size_t j = 0; j < vs.size(); ++j) {
    for (size_t i = 0; i < us.size(); ++i) {
      Vector3 p;
      component(p, axis) = sign * component(half, axis);
      component(p, ua) = us[i];
      component(p, va) = vs[j];
      Vector3 n;
      component(n, axis) = sign;
      if (radius > 0) {
        // Push the point out from the nearest point of the inner box: flat in the middle, round at edges.
        Vector3 core = Vector3::Min(Vector3::Max(p, -inner), inner);
        n = (p - core).Normalized();
        p = core + n * radius;
      }
      Vector2 uv{(us[i] / (2 * component(half, ua))) + 0.5f, (vs[j] / (2 * component(half, va))) + 0.5f};
      b.Add(p, n, uv);
    }
  }
  b.Grid(first, static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1);
}

std::vector<float> Steps(float half, float radius, int segments) {
  std::vector<float> values;
  if (radius <= 0 || segments <= 0) return {-half, half};
  float inner = half - radius;
  for (int i = 0; i <= segments; ++i) {
    float a = (1 - static_cast<float>(i) / static_cast<float>(segments)) * kPi / 2;
    values.push_back(-inner - radius * std::sin(a));
  }
  // A side no longer than 2 * radius has no flat middle: do not repeat the centre line.
  for (int i = inner > 1e-6f ? 0 : 1; i <= segments; ++i) {
    float a = static_cast<float>(i) / static_cast<float>(segments) * kPi / 2;
    values.push_back(inner + radius * std::sin(a));
  }
  return values;
}
}  // namespace

namespace Primitives {
MeshPtr Box(Vector3 size) {
  Builder b;
  Vector3 half = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    float hu = half[UAxis(axis)], hv = half[VAxis(axis)];
    for (float sign : {1.0f, -1.0f}) BoxFace(b, axis, sign, half, {-hu, hu}, {-hv, hv}, 0);
  }
  return b.Build("Box");
}

MeshPtr Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Builder b;
  std::vector<Ring> profile;
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float polar = v * kPi;  // 0 at the bottom pole
    float ny = -std::cos(polar), nr = std::sin(polar);
    profile.push_back({radius * nr, radius * ny, nr, ny, v});
  }
  Revolve(b, profile, segments);
  return b.Build("Sphere");
}

MeshPtr Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b;
  float h = height * 0.5f;
  Revolve(b, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
  Disc(b, radius, h, 1, segments);
  Disc(b, radius, -h, -1, segments);
  return b.Build("Cylinder");
}

MeshPtr Capsule(float radius, float height, int segments, int ringsPerCap) {
  segments = std::max(segments, 3);
  ringsPerCap = std::max(ringsPerCap, 1);
  height = std::max(height, 2 * radius);
  float h = height * 0.5f - radius;  // half length of the straight part
  Builder b;
  std::vector<Ring> profile;
  auto add = [&](float polar, float centerY) {
    float ny = -std::cos(polar), nr = std::sin(polar);
    float y = centerY + radius * ny;
    profile.push_back({radius * nr, y, nr, ny, (y + height * 0.5f) / height});
  };
  for (int r = 0; r <= ringsPerCap; ++r) add(static_cast<float>(r) / static_cast<float>(ringsPerCap) * kPi / 2, -h);
  for (int r = 0; r <= ringsPerCap; ++r) add(kPi / 2 + static_cast<float>(r) / static_cast<float>(ringsPerCap) * kPi / 2, h);
  Revolve(b, profile, segments);
  return b.Build("Capsule");
}

MeshPtr Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b;
  float h = height * 0.5f;
  float slant = std::sqrt(height * height + radius * radius);
  float nr = slant > 0 ? height / slant : 1, ny = slant > 0 ? radius / slant : 0;
  Revolve(b, {{radius, -h, nr, ny, 0}, {0, h, nr, ny, 1}}, segments);
  Disc(b, radius, -h, -1, segments);
  return b.Build("Cone");
}

MeshPtr Torus(float radius, float tube, int segments, int tubeSegments) {
  segments = std::max(segments, 3);
  tubeSegments = std::max(tubeSegments, 3);
  Builder b;
  std::vector<Ring> profile;
  // Once round the tube, starting on its inner side and passing under it first, so the winding
  // faces out as for a sphere.
  for (int t = 0; t <= tubeSegments; ++t) {
    float v = static_cast<float>(t) / static_cast<float>(tubeSegments);
    float a = -kPi + v * 2 * kPi;
    profile.push_back({radius + tube * std::cos(a), tube * std::sin(a), std::cos(a), std::sin(a), v});
  }
  Revolve(b, profile, segments);
  return b.Build("Torus");
}

MeshPtr Plane(float width, float depth, int cells) {
  cells = std::max(cells, 1);
  Builder b;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(cells), v = static_cast<float>(j) / static_cast<float>(cells);
      b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::Up(), {u, v});
    }
  }
  b.Grid(0, cells, cells);
  return b.Build("Plane");
}

MeshPtr RoundedBox(Vector3 size, float radius, int segments) {
  Vector3 half = size * 0.5f;
  radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  segments = std::max(segments, 1);
  Builder b;
  for (int axis = 0; axis < 3; ++axis) {
    std::vector<float> us = Steps(half[UAxis(axis)], radius, segments), vs = Steps(half[VAxis(axis)], radius, segments);
    for (float sign : {1.0f, -1.0f}) BoxFace(b, axis, sign, half, us, vs, radius);
  }
  auto mesh = b.Build("RoundedBox");
  return mesh;
}
}  // namespace Primitives
