/*
 * Selects mesh renderers by boxes, rebuilds their meshes without triangles facing chosen world
 * directions, and swaps meshes on the renderers' filters. Both searches produce the same kind of
 * record, pairing a renderer with its current mesh, and the final swap takes such records
 * whichever mesh they carry. Both cuts share one path: triangles are filtered and their vertices
 * renumbered, then a new mesh is built from that result, and the cuts differ only in where the
 * normals come from. The source mesh is only read, so records taken before a swap can put it back.
 */
#include "meshtools/VertexCut.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace {
void CollectHierarchy(Transform& root, std::unordered_set<const Transform*>& into) {
  into.insert(&root);
  for (Transform* child : root.Children()) CollectHierarchy(*child, into);
}

bool Overlap(const Bounds& a, const Bounds& b) {
  Vector3 lo = Vector3::Max(a.Min(), b.Min()), hi = Vector3::Min(a.Max(), b.Max());
  return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
}

// The triangles a cut keeps: for each new vertex the old one it copies (in order of first use), and
// the kept triangles over the new vertices.
struct KeptTriangles {
  std::vector<uint32_t> OldVertexOf;
  std::vector<uint32_t> Indices;
};

KeptTriangles KeepTriangles(const Transform& transform, const Mesh& mesh, const std::vector<Vector3>& normals) {
  const std::vector<Vector3>& vertices = mesh.Vertices();
  std::vector<uint32_t> triangles = mesh.AllTriangles();
  KeptTriangles kept;
  std::unordered_map<uint32_t, uint32_t> newIndexOf;
  // One or two indices left over at the end form no triangle and are ignored.
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (std::max({a, b, c}) >= vertices.size()) continue;  // a broken triangle draws nothing anyway
    // The direction comes from the winding order, not from the mesh's stored normals, so swapping
    // two corners would flip which side counts as facing.
    Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]).Normalized();
    Vector3 world = transform.TransformDirection(face);
    // The match uses Vector3's own equality against a normalized face, so the given directions
    // need unit length. An empty list cuts nothing.
    if (std::find(normals.begin(), normals.end(), world) != normals.end()) continue;
    for (uint32_t old : {a, b, c}) {
      // The size is read before the push, so a new vertex's index is its position in OldVertexOf.
      // Triangles (5,2,7) and (7,2,9) give OldVertexOf 5,2,7,9 and Indices 0,1,2,2,1,3.
      auto [it, added] = newIndexOf.emplace(old, static_cast<uint32_t>(kept.OldVertexOf.size()));
      if (added) kept.OldVertexOf.push_back(old);
      kept.Indices.push_back(it->second);
    }
  }
  return kept;
}

// A mesh of the kept vertices' positions and first UVs (when the source has them) and the kept
// triangles, in one sub-mesh, with its bounds.
MeshPtr BuildKept(const Mesh& mesh, const KeptTriangles& kept) {
  const std::vector<Vector3>& vertices = mesh.Vertices();
  const std::vector<Vector2>& uvs = mesh.Uv(0);
  // UVs are read by vertex index, so a channel of any other length is left out entirely.
  bool hasUvs = uvs.size() == vertices.size();
  std::vector<Vector3> newVertices;
  std::vector<Vector2> newUvs;
  for (uint32_t old : kept.OldVertexOf) {
    newVertices.push_back(vertices[old]);
    if (hasUvs) newUvs.push_back(uvs[old]);
  }
  auto cut = std::make_shared<Mesh>(mesh.Name);
  cut->SetVertices(std::move(newVertices));
  if (!newUvs.empty()) cut->SetUv(0, std::move(newUvs));
  cut->SetTriangles(kept.Indices);
  cut->RecalculateBounds();
  return cut;
}
}  // namespace

std::vector<VertexCutRenderConfig> VertexCut::RetrieveConfigs(const std::vector<Ref<SceneObject>>& rootObjects,
                                                              const std::vector<VertexCutBox>& boxes) {
  std::unordered_set<const Transform*> inRoots;
  for (const Ref<SceneObject>& root : rootObjects) {
    if (root) CollectHierarchy(root->GetTransform(), inRoots);
  }
  std::vector<VertexCutRenderConfig> configs;
  for (const VertexCutBox& box : boxes) {
    for (Collider* collider : Physics::OverlapBox(box.Center, box.Size * 0.5f)) {
      SceneObject& object = collider->GetSceneObject();
      // The query covers the whole physics world; this limits the hits to the given roots.
      if (!inRoots.contains(&object.GetTransform())) continue;
      MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
      const MeshFilter* filter = object.GetComponent<MeshFilter>();
      if (!renderer) continue;
      configs.push_back({renderer->Name(), renderer, filter ? filter->SharedMesh : nullptr});
    }
  }
  return configs;
}

std::vector<VertexCutRenderConfig> VertexCut::RetrieveConfigsByBounds(const std::vector<Ref<SceneObject>>& rootObjects,
                                                                      const std::vector<VertexCutBox>& boxes) {
  std::vector<MeshRenderer*> renderers;
  // Each renderer's bounds once, not once a box: a map's scenery has hundreds of renderers.
  std::vector<Bounds> drawn;
  // The two lists are filled in step, so one index addresses a renderer and its bounds.
  for (const Ref<SceneObject>& root : rootObjects) {
    if (!root) continue;
    for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>()) {
      renderers.push_back(renderer);
      drawn.push_back(renderer->WorldBounds());
    }
  }
  std::vector<VertexCutRenderConfig> configs;
  for (const VertexCutBox& box : boxes) {
    // Bounds gets the full size here, while the physics query above is given half of it.
    Bounds area(box.Center, box.Size);
    for (size_t i = 0; i < renderers.size(); ++i) {
      MeshRenderer* renderer = renderers[i];
      if (!Overlap(area, drawn[i])) continue;
      const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
      configs.push_back({renderer->Name(), renderer, filter ? filter->SharedMesh : nullptr});
    }
  }
  return configs;
}

MeshPtr VertexCut::CutTrianglesFromMesh(const Transform& transform, const Mesh& mesh, const std::vector<Vector3>& normals) {
  MeshPtr cut = BuildKept(mesh, KeepTriangles(transform, mesh, normals));
  // Normals come first because tangents are derived from them.
  cut->RecalculateNormals();
  cut->RecalculateTangents();
  return cut;
}

MeshPtr VertexCut::CutTrianglesKeepingNormals(const Transform& transform, const Mesh& mesh,
                                              const std::vector<Vector3>& normals) {
  KeptTriangles kept = KeepTriangles(transform, mesh, normals);
  MeshPtr cut = BuildKept(mesh, kept);
  const std::vector<Vector3>& normalsBefore = mesh.Normals();
  // Vertex indices were checked against the vertex count only, so equal lengths are what make the
  // lookup below stay in range.
  if (normalsBefore.size() == mesh.Vertices().size()) {
    std::vector<Vector3> keptNormals;
    keptNormals.reserve(kept.OldVertexOf.size());
    for (uint32_t old : kept.OldVertexOf) keptNormals.push_back(normalsBefore[old]);
    cut->SetNormals(std::move(keptNormals));
  } else {
    cut->RecalculateNormals();
  }
  cut->RecalculateTangents();
  return cut;
}

void VertexCut::ApplyConfigs(const std::vector<VertexCutRenderConfig>& configs) {
  for (const VertexCutRenderConfig& config : configs) {
    if (!config.Renderer) continue;
    // A renderer without a filter is passed over. If a renderer appears in several records, the
    // last one's mesh stays.
    if (MeshFilter* filter = config.Renderer->GetComponent<MeshFilter>()) filter->SharedMesh = config.MeshObject;
  }
}
