/*
 * Copies each renderer's material list and mesh pointer into a record, and later assigns them back
 * through the renderer and its filter. The records point at the materials and meshes themselves,
 * so a swap is undone but an edit made inside one of them is not.
 */
#include "meshtools/KeloMatPack.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

std::vector<KeloRendererConfig> KeloMatPack::RetrieveInfos(const std::vector<Ref<SceneObject>>& rootObjects) {
  std::vector<KeloRendererConfig> configs;
  for (const Ref<SceneObject>& root : rootObjects) {
    if (!root) continue;
    for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) {
      const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
      configs.push_back({renderer->Name(), renderer, renderer->SharedMaterials, filter ? filter->SharedMesh : nullptr});
    }
  }
  return configs;
}

void KeloMatPack::RestoreInfos(const std::vector<KeloRendererConfig>& configs) {
  for (const KeloRendererConfig& config : configs) {
    if (!config.meshRenderer) continue;
    config.meshRenderer->SharedMaterials = config.materials;
    // The filter is looked up afresh; a renderer recorded without a mesh gets a null one if it has
    // a filter now.
    if (MeshFilter* filter = config.meshRenderer->GetComponent<MeshFilter>()) filter->SharedMesh = config.mesh;
  }
}

KeloMatPackInfos KeloMatPackInfos::GenerateInfos(const std::vector<Ref<SceneObject>>& rootObjects) {
  return {KeloMatPack::RetrieveInfos(rootObjects)};
}

void KeloMatPackInfos::RestoreInfos(const KeloMatPackInfos& infos) { KeloMatPack::RestoreInfos(infos.originalConfigs); }
