/*
 * Merges the triangles of many renderers into one mesh, moving each vertex from its renderer's
 * frame through world space into the target frame. Combine first gathers the box-shaped renderers
 * if enclosed triangles are to go, then walks renderers, sub-meshes and triangles, appending to
 * vertex arrays that grow in step. Bakeable guards the walk: once it has passed, the mesh and the
 * material of each triangle sub-mesh can be used without null checks.
 */
#include "meshtools/MeshBake.h"

#include <unordered_map>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace {
const Mesh* MeshOf(const MeshRenderer& renderer) {
  const MeshFilter* filter = renderer.GetComponent<MeshFilter>();
  return filter && filter->SharedMesh ? filter->SharedMesh.get() : nullptr;
}

// Safe reciprocal of a scale component (a zero scale flattens; its normals keep their direction).
float Inverse(float s) { return std::abs(s) > 1e-12f ? 1.0f / s : 0.0f; }

// A renderer whose mesh is a closed box: twelve triangles, every vertex on a corner of its bounds.
bool IsSolidBox(const MeshRenderer& renderer) {
  const Mesh* mesh = MeshOf(renderer);
  if (!mesh || mesh->TriangleCount() != 12) return false;
  const Bounds& b = mesh->GetBounds();
  Vector3 lo = b.Min(), hi = b.Max();
  // A flat box has no inside, so all three extents must be above zero.
  if (!(hi.x - lo.x > 0 && hi.y - lo.y > 0 && hi.z - lo.z > 0)) return false;
  auto corner = [](float v, float a, float c) { return std::abs(v - a) < 1e-5f || std::abs(v - c) < 1e-5f; };
  for (Vector3 p : mesh->Vertices()) {
    if (!corner(p.x, lo.x, hi.x) || !corner(p.y, lo.y, hi.y) || !corner(p.z, lo.z, hi.z)) return false;
  }
  return true;
}

// Whether the triangle (world points) lies inside the solid box of `box`, and does not lie on one of
// its sides facing out of it (there it shows, fighting the side for depth).
bool Enclosed(const MeshRenderer& box, const Vector3 (&world)[3]) {
  // The slack is measured in the box's own units, so its reach in the world grows with the box's
  // scale: at scale 10 it is 0.001.
  constexpr float kSlack = 1e-4f;
  const Transform& t = box.GetTransform();
  const Bounds& b = MeshOf(box)->GetBounds();
  Vector3 lo = b.Min(), hi = b.Max();
  Vector3 local[3];
  for (int i = 0; i < 3; ++i) {
    // In the box's local frame a turned box is aligned to the axes, so plain range tests per axis
    // are enough. One corner outside settles it, as the box is convex and needs all three inside.
    local[i] = t.InverseTransformPoint(world[i]);
    for (int axis = 0; axis < 3; ++axis) {
      if (local[i][axis] < lo[axis] - kSlack || local[i][axis] > hi[axis] + kSlack) return false;
    }
  }
  Vector3 normal = Vector3::Cross(local[1] - local[0], local[2] - local[0]).Normalized();
  Vector3 centre = (local[0] + local[1] + local[2]) * (1.0f / 3);
  for (int axis = 0; axis < 3; ++axis) {
    // With a top side at y = 1, a triangle centred at y = 1 with normal (0, 1, 0) is kept, while
    // one with normal (0, -1, 0) looks into the box and counts as enclosed. The 0.5 accepts
    // normals within 60 degrees of the axis.
    if (std::abs(centre[axis] - hi[axis]) < kSlack && normal[axis] > 0.5f) return false;
    if (std::abs(centre[axis] - lo[axis]) < kSlack && normal[axis] < -0.5f) return false;
  }
  return true;
}
}  // namespace

namespace MeshBake {
bool Bakeable(const MeshRenderer& renderer) {
  const Mesh* mesh = MeshOf(renderer);
  if (!mesh || mesh->VertexCount() == 0) return false;
  const Texture2D* texture = nullptr;
  bool first = true;
  for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
    if (mesh->GetSubMesh(sub).Topology != MeshTopology::Triangles) continue;
    const Material* material = renderer.MaterialFor(sub);
    if (!material || material->Transparent || material->Unlit) return false;
    // A null texture is a valid common value, so the flag, not the pointer, tells whether a
    // material has been seen yet. It also makes a mesh without triangle sub-meshes fail at the
    // end.
    if (!first && material->MainTexture().get() != texture) return false;
    texture = material->MainTexture().get();
    first = false;
  }
  return !first;
}

MeshPtr Combine(const std::vector<MeshRenderer*>& renderers, const Transform& space, bool dropEnclosed) {
  std::vector<const MeshRenderer*> solids;
  if (dropEnclosed) {
    for (const MeshRenderer* renderer : renderers) {
      if (IsSolidBox(*renderer)) solids.push_back(renderer);
    }
  }
  auto hidden = [&](const MeshRenderer* self, const Vector3 (&world)[3]) {
    for (const MeshRenderer* solid : solids) {
      if (solid != self && Enclosed(*solid, world)) return true;
    }
    return false;
  };
  std::vector<Vector3> vertices, normals;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> triangles;
  for (const MeshRenderer* renderer : renderers) {
    if (!Bakeable(*renderer)) continue;
    const Mesh& mesh = *MeshOf(*renderer);
    const Transform& from = renderer->GetTransform();
    Vector3 scale = from.LossyScale();
    // Normals take the inverse scale to stay at right angles to a stretched surface. With scale
    // (2, 1, 1), the slope normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised;
    // multiplying by the scale would tilt it the other way.
    Vector3 inverseScale{Inverse(scale.x), Inverse(scale.y), Inverse(scale.z)};
    // A mirroring scale turns the winding over; keep the faces facing out.
    bool mirrored = scale.x * scale.y * scale.z < 0;
    const std::vector<Vector3>& v = mesh.Vertices();
    const std::vector<Vector3>& n = mesh.Normals();
    const std::vector<Color>& c = mesh.Colors();
    const std::vector<Vector2>& uv = mesh.Uv(0);
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
      const SubMesh& part = mesh.GetSubMesh(sub);
      if (part.Topology != MeshTopology::Triangles) continue;
      const Material& material = *renderer->MaterialFor(sub);
      Color tint = material.GetColor();
      Vector2 uvScale = material.GetTextureScale(Material::BaseMap), uvOffset = material.GetTextureOffset(Material::BaseMap);
      // The map starts anew for each sub-mesh because tint and texture placement are written into
      // the vertices: a vertex used by two sub-meshes may need two different copies.
      std::unordered_map<uint32_t, uint32_t> newIndexOf;
      // One or two indices left over at the end form no triangle and are ignored.
      for (size_t i = 0; i + 2 < part.Indices.size(); i += 3) {
        uint32_t corners[3] = {part.Indices[i], part.Indices[i + 1], part.Indices[i + 2]};
        if (corners[0] >= v.size() || corners[1] >= v.size() || corners[2] >= v.size()) continue;
        if (!solids.empty()) {
          const Vector3 world[3] = {from.TransformPoint(v[corners[0]]), from.TransformPoint(v[corners[1]]),
                                    from.TransformPoint(v[corners[2]])};
          if (hidden(renderer, world)) continue;
        }
        if (mirrored) std::swap(corners[1], corners[2]);
        for (uint32_t old : corners) {
          // The array size before the append is the new index: if 20 vertices exist when old
          // vertex 7 first appears, it becomes 20, and later uses find that entry again. All four
          // vertex arrays must be appended to together to keep this true.
          auto [it, added] = newIndexOf.emplace(old, static_cast<uint32_t>(vertices.size()));
          if (added) {
            vertices.push_back(space.InverseTransformPoint(from.TransformPoint(v[old])));
            Vector3 normal = old < n.size() ? Vector3::Scale(n[old], inverseScale) : Vector3::Zero();
            normals.push_back(space.InverseTransformDirection(from.TransformDirection(normal)).Normalized());
            // Without a vertex colour, white lets the material's tint through unchanged.
            Color base = old < c.size() ? c[old] : Color::White();
            colors.push_back(Color(base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a));
            Vector2 at = old < uv.size() ? uv[old] : Vector2::Zero();
            uvs.push_back({at.x * uvScale.x + uvOffset.x, at.y * uvScale.y + uvOffset.y});
          }
          triangles.push_back(it->second);
        }
      }
    }
  }
  auto baked = std::make_shared<Mesh>("Baked");
  baked->SetVertices(std::move(vertices));
  baked->SetNormals(std::move(normals));
  baked->SetColors(std::move(colors));
  baked->SetUv(0, std::move(uvs));
  baked->SetTriangles(std::move(triangles));
  baked->RecalculateTangents();
  return baked;
}
}  // namespace MeshBake
