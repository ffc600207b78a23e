#include "content/RoadRails.h"

#include <algorithm>
#include <cmath>

#include "common/Layers.h"
#include "content/JsonValues.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
constexpr float kDegrees = 57.2957795f;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Across the bar at point i: the horizontal side direction, lengthened so that both neighbouring
// faces keep their width (a mitre), capped where the line turns back sharply.
Vector3 SideAt(const std::vector<Vector3>& line, size_t i) {
  Vector3 in = i > 0 ? Flat(line[i] - line[i - 1]).Normalized() : Vector3::Zero();
  Vector3 out = i + 1 < line.size() ? Flat(line[i + 1] - line[i]).Normalized() : Vector3::Zero();
  Vector3 along = (in + out).Normalized();
  if (along.SqrMagnitude() < 0.5f) along = in.SqrMagnitude() > 0.5f ? in : out;
  Vector3 side{along.z, 0, -along.x};
  Vector3 face = in.SqrMagnitude() > 0.5f ? in : out;
  float cosine = Vector3::Dot(side, Vector3{face.z, 0, -face.x});
  return side / std::max(cosine, 0.5f);
}

struct MeshBuilder {
  std::vector<Vector3> Positions, Normals;
  std::vector<uint32_t> Triangles;

  uint32_t Add(Vector3 p, Vector3 n) {
    Positions.push_back(p);
    Normals.push_back(n);
    return static_cast<uint32_t>(Positions.size() - 1);
  }
  // Wound so that the face looks the way its vertices' normals do.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    Vector3 face = Vector3::Cross(Positions[b] - Positions[a], Positions[c] - Positions[a]);
    if (Vector3::Dot(face, Normals[a] + Normals[b] + Normals[c]) < 0) std::swap(b, c);
    Triangles.insert(Triangles.end(), {a, b, c});
  }
};

// The profile across the bar, as (across, up) corners from the inner foot over the top to the outer
// foot; the bevels take a fifth of the width off each top edge.
std::vector<Vector2> Profile(float width, float height) {
  float half = width * 0.5f, bevel = std::min(width * 0.2f, height * 0.5f);
  return {{-half, 0}, {-half, height - bevel}, {-half + bevel, height}, {half - bevel, height}, {half, height - bevel}, {half, 0}};
}

MeshPtr ToMesh(const char* name, MeshBuilder& b) {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices(std::move(b.Positions));
  mesh->SetNormals(std::move(b.Normals));
  mesh->SetTriangles(std::move(b.Triangles));
  mesh->RecalculateBounds();
  return mesh;
}
}  // namespace

namespace RoadRails {
std::vector<Vector3> RoundCorners(const std::vector<Vector3>& points, float radius, float maxTurnDegrees) {
  if (points.size() < 3) return points;
  std::vector<Vector3> line{points.front()};
  // Two arcs that use up the whole segment between them meet in one point: kept once, so the bar
  // has no piece of zero length.
  auto add = [&line](Vector3 p) {
    if ((p - line.back()).SqrMagnitude() > 1e-8f) line.push_back(p);
  };
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    Vector3 a = points[i - 1], corner = points[i], b = points[i + 1];
    Vector3 in = corner - a, out = b - corner;
    float lengthIn = in.Magnitude(), lengthOut = out.Magnitude();
    if (lengthIn <= 0 || lengthOut <= 0) continue;
    float turn = std::acos(std::clamp(Vector3::Dot(in / lengthIn, out / lengthOut), -1.0f, 1.0f));
    // A circular arc tangent to both sides, cut into pieces that each turn by the same angle; a
    // corner too slight or a radius too small for one is kept sharp.
    Vector3 along = in / lengthIn, towards = out / lengthOut;
    float reach = std::min({radius * std::tan(turn * 0.5f), lengthIn * 0.5f, lengthOut * 0.5f});
    if (turn * kDegrees < 0.01f || reach < 1e-3f) {
      add(corner);
      continue;
    }
    float arcRadius = reach / std::tan(turn * 0.5f);
    Vector3 inward = (towards - along * Vector3::Dot(along, towards)).Normalized();
    Vector3 centre = corner - along * reach + inward * arcRadius;
    int pieces = std::max(2, static_cast<int>(std::ceil(turn * kDegrees / maxTurnDegrees)));
    for (int k = 0; k <= pieces; ++k) {
      float angle = turn * static_cast<float>(k) / static_cast<float>(pieces);
      add(centre - inward * (arcRadius * std::cos(angle)) + along * (arcRadius * std::sin(angle)));
    }
  }
  add(points.back());
  return line;
}

MeshPtr Bar(const std::vector<Vector3>& line, float width, const std::vector<float>& heights, bool top) {
  MeshBuilder b;
  std::vector<Vector3> sides;
  std::vector<std::vector<Vector2>> profiles;
  for (size_t i = 0; i < line.size(); ++i) {
    sides.push_back(SideAt(line, i));
    profiles.push_back(Profile(width, heights[i]));
  }
  auto at = [&](size_t i, size_t corner) {
    Vector2 c = profiles[i][corner];
    return line[i] + sides[i] * c.x + Vector3::Up() * c.y;
  };

  // One strip of quads per profile edge, its normal turning with the line so curves shade smoothly.
  size_t edges = profiles.front().size() - 1;
  for (size_t e = top ? 2 : 0; e < (top ? 3 : edges); ++e) {
    if (!top && e == 2) continue;
    uint32_t first = static_cast<uint32_t>(b.Positions.size());
    for (size_t i = 0; i < line.size(); ++i) {
      Vector2 p = profiles[i][e], q = profiles[i][e + 1];
      Vector2 n = Vector2{q.y - p.y, p.x - q.x}.Normalized();
      if (n.x * (p.x + q.x) + n.y * (p.y + q.y - heights[i]) < 0) n = n * -1.0f;  // outwards
      Vector3 normal = (sides[i].Normalized() * n.x + Vector3::Up() * n.y).Normalized();
      b.Add(at(i, e), normal);
      b.Add(at(i, e + 1), normal);
    }
    for (uint32_t i = 0; i + 1 < line.size(); ++i) {
      uint32_t v = first + 2 * i;
      b.Triangle(v, v + 1, v + 3);
      b.Triangle(v, v + 3, v + 2);
    }
  }
  if (!top) {
    // The two end faces, a fan over the profile.
    for (size_t i : {size_t{0}, line.size() - 1}) {
      Vector3 normal = Flat(i == 0 ? line[0] - line[1] : line[i] - line[i - 1]).Normalized();
      uint32_t first = static_cast<uint32_t>(b.Positions.size());
      for (size_t corner = 0; corner < profiles[i].size(); ++corner) b.Add(at(i, corner), normal);
      for (uint32_t k = 1; k + 1 < profiles[i].size(); ++k) b.Triangle(first, first + k, first + k + 1);
    }
  }
  return ToMesh(top ? "Rail Top" : "Rail", b);
}

void Build(Engine& engine, Transform& parent, const json& rails, const std::function<MaterialPtr(const std::string&)>& material) {
  for (const json& rail : rails) {
    std::vector<Vector3> points;
    for (const json& point : rail.at("points")) points.push_back(ToVector3(point));
    std::vector<Vector3> line = RoundCorners(points, rail.value("round", 8.0f), 4.0f);
    float width = rail.at("width").get<float>(), height = rail.at("height").get<float>();
    std::vector<float> heights(line.size(), height);

    SceneObject* object = engine.CreateObject(rail.at("name").get<std::string>(), &parent);
    object->SetLayer(Layers::Environment);
    MeshPtr body = Bar(line, width, heights, false);
    AddMeshRenderer(*object, body, material(rail.at("material").get<std::string>()));
    SceneObject* top = engine.CreateObject("Top", &object->GetTransform());
    top->SetLayer(Layers::Environment);
    AddMeshRenderer(*top, Bar(line, width, heights, true), material(rail.value("top", rail.at("material").get<std::string>())));

    // One collider over the whole bar, so the ball meets no seam standing out. It reaches
    // "blockHeight" over its foot and at least the height "blockTop" (else just the bar's top): a
    // ball grown by a pick-up, or one held level by the steering as the slope falls away beneath
    // it, leans on the rail's line instead of passing over the bar.
    std::vector<float> reach;
    for (const Vector3& foot : line) {
      reach.push_back(std::max({height, rail.value("blockHeight", height), rail.value("blockTop", 0.0f) - foot.y}));
    }
    MeshPtr wall = Bar(line, width, reach, false), wallTop = Bar(line, width, reach, true);
    std::vector<Vector3> vertices = wall->Vertices();
    std::vector<int> triangles;
    for (uint32_t index : wall->AllTriangles()) triangles.push_back(static_cast<int>(index));
    auto offset = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), wallTop->Vertices().begin(), wallTop->Vertices().end());
    for (uint32_t index : wallTop->AllTriangles()) triangles.push_back(static_cast<int>(index) + offset);
    object->AddComponent<MeshCollider>(std::move(vertices), std::move(triangles));
  }
}
}  // namespace RoadRails
