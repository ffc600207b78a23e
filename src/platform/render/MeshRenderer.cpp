/*
 * Picks a material for each sub-mesh and works out world-space bounds for a renderer whose mesh
 * sits in a separate MeshFilter. Materials stay shared until GetMaterials swaps in private copies,
 * and a flag makes later calls return those same copies. Bounds are computed afresh from the
 * transform chain on each call.
 */
#include "platform/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include "platform/render/RenderMath.h"

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component<MeshRenderer>(other),
      SharedMaterials(other.SharedMaterials),
      CastShadows(other.CastShadows),
      ReceiveShadows(other.ReceiveShadows),
      ShadowCaster(other.ShadowCaster) {}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
  if (SharedMaterials.empty()) {
    SharedMaterials.push_back(std::move(material));
  } else {
    SharedMaterials.front() = std::move(material);
  }
  // The next GetMaterials copies every entry again, even ones already private, so pointers it
  // returned earlier no longer match the list.
  _ownsMaterials = false;
}

const Material* MeshRenderer::MaterialFor(int subMesh) const {
  if (SharedMaterials.empty()) return nullptr;
  // With two materials, sub-mesh 5 gets entry 1 and a negative index gets entry 0.
  size_t i = std::min(static_cast<size_t>(subMesh < 0 ? 0 : subMesh), SharedMaterials.size() - 1);
  return SharedMaterials[i].get();
}

std::vector<Material*> MeshRenderer::GetMaterials() {
  if (!_ownsMaterials) {
    for (MaterialPtr& material : SharedMaterials) {
      // A null entry stays null, so positions still match sub-meshes.
      if (material) material = std::make_shared<Material>(*material);
    }
    _ownsMaterials = true;
  }
  std::vector<Material*> result;
  for (const MaterialPtr& material : SharedMaterials) result.push_back(material.get());
  return result;
}

Material* MeshRenderer::GetMaterial() {
  if (SharedMaterials.empty()) return nullptr;
  return GetMaterials().front();
}

Bounds MeshRenderer::WorldBounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  glm::mat4 m = RenderMath::WorldMatrix(GetSceneObject().GetTransform());
  if (!filter || !filter->SharedMesh) return Bounds(RenderMath::FromGlm(glm::vec3(m[3])), Vector3::Zero());
  const Bounds& local = filter->SharedMesh->GetBounds();
  // Transform the box's centre and its extents through the absolute matrix (tight for rotations).
  glm::vec3 center = glm::vec3(m * glm::vec4(RenderMath::ToGlm(local.Center), 1));
  glm::vec3 e = RenderMath::ToGlm(local.Extents);
  glm::vec3 extents(0);
  // Half sizes (1, 2, 3) turned 90 degrees about y become (3, 2, 1).
  for (int axis = 0; axis < 3; ++axis) {
    for (int row = 0; row < 3; ++row) extents[row] += std::abs(m[axis][row]) * e[axis];
  }
  // Bounds takes a full size and halves it, hence the doubling.
  return Bounds(RenderMath::FromGlm(center), RenderMath::FromGlm(extents * 2.0f));
}

MeshRenderer* AddMeshRenderer(SceneObject& object, MeshPtr mesh, MaterialPtr material) {
  object.AddComponent<MeshFilter>(std::move(mesh));
  return object.AddComponent<MeshRenderer>(std::move(material));
}
