/*
 * Bake fills two lists of equal length and order, one with the meshes found and one with their cut
 * copies, so applying either list shows that state. It takes whatever the filters hold as the
 * original, so the uncut meshes must be in place when it runs.
 */
#include "meshtools/VertexCutInstance.h"

#include <map>

#include "platform/render/MeshRenderer.h"

void VertexCutInstance::Bake() {
  OriginalConfigs = FindByBounds ? VertexCut::RetrieveConfigsByBounds(RootObjects, Boxes)
                                 : VertexCut::RetrieveConfigs(RootObjects, Boxes);
  VertexCutConfigs.clear();
  std::map<const MeshRenderer*, MeshPtr> cutOf;
  for (const VertexCutRenderConfig& original : OriginalConfigs) {
    // A renderer hit by several boxes is cut once, and its records share that mesh.
    MeshPtr& cut = cutOf[original.Renderer.Get()];
    if (!cut && original.MeshObject) {
      cut = VertexCut::CutTrianglesKeepingNormals(original.Renderer->GetTransform(), *original.MeshObject, NormalsToCut);
    }
    VertexCutConfigs.push_back({original.Name, original.Renderer, cut ? cut : original.MeshObject});
  }
}

std::vector<VertexCutInstance::Gizmo> VertexCutInstance::Gizmos() const {
  std::vector<Gizmo> gizmos;
  for (const VertexCutBox& box : Boxes) gizmos.push_back({Bounds(box.Center, box.Size), _gizmoBoxColor});
  for (const VertexCutRenderConfig& config : OriginalConfigs) {
    if (config.Renderer) gizmos.push_back({config.Renderer->WorldBounds(), _gizmoHitColor});
  }
  return gizmos;
}
