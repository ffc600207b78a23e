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
      if (!inRoots.contains(&object.GetTransform())) continue;
      MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
      const MeshFilter* filter = object.GetComponent<MeshFilter>();
      if (!renderer) continue;
      configs.push_back({renderer->Name(), renderer, filter ? filter->SharedMesh : nullptr});
    }
  }
  return configs;
}

MeshPtr VertexCut::CutTrianglesFromMesh(const Transform& transform, const Mesh& mesh, const std::vector<Vector3>& normals) {
  const std::vector<Vector3>& vertices = mesh.Vertices();
  const std::vector<Vector2>& uvs = mesh.Uv(0);
  std::vector<uint32_t> triangles = mesh.AllTriangles();

  std::vector<Vector3> newVertices;
  std::vector<Vector2> newUvs;
  std::vector<uint32_t> newIndices;
  std::unordered_map<uint32_t, uint32_t> newIndexOf;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (std::max({a, b, c}) >= vertices.size()) continue;  // a broken triangle draws nothing anyway
    Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]).Normalized();
    Vector3 world = transform.TransformDirection(face);
    if (std::find(normals.begin(), normals.end(), world) != normals.end()) continue;
    for (uint32_t old : {a, b, c}) {
      auto [it, added] = newIndexOf.emplace(old, static_cast<uint32_t>(newVertices.size()));
      if (added) {
        newVertices.push_back(vertices[old]);
        if (!uvs.empty()) newUvs.push_back(uvs[old]);
      }
      newIndices.push_back(it->second);
    }
  }

  auto cut = std::make_shared<Mesh>(mesh.Name);
  cut->SetVertices(std::move(newVertices));
  if (!newUvs.empty()) cut->SetUv(0, std::move(newUvs));
  cut->SetTriangles(std::move(newIndices));
  cut->RecalculateBounds();
  cut->RecalculateNormals();
  cut->RecalculateTangents();
  return cut;
}

void VertexCut::ApplyConfigs(const std::vector<VertexCutRenderConfig>& configs) {
  for (const VertexCutRenderConfig& config : configs) {
    if (!config.Renderer) continue;
    if (MeshFilter* filter = config.Renderer->GetComponent<MeshFilter>()) filter->SharedMesh = config.MeshObject;
  }
}
