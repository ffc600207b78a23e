#pragma once
// The components that put a mesh on screen: MeshFilter holds the mesh, MeshRenderer the materials
// (one per sub-mesh; the last is reused for extra sub-meshes) and the shadow switches.
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshFilter : public Component<MeshFilter> {
 public:
  MeshFilter() = default;
  explicit MeshFilter(MeshPtr mesh) : SharedMesh(std::move(mesh)) {}
  MeshPtr SharedMesh;
};

class MeshRenderer : public Component<MeshRenderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MaterialPtr material) { SharedMaterials.push_back(std::move(material)); }
  // A copy shares the original's materials, even those the original had copied for itself: the
  // copy makes its own on its first GetMaterial.
  MeshRenderer(const MeshRenderer& other);

  std::vector<MaterialPtr> SharedMaterials;
  bool CastShadows = true;
  bool ReceiveShadows = true;
  // Drawn into the shadow map in place of the mesh when set: a stand-in with fewer triangles and
  // the same outline seen from the light (a vehicle's wheels as boxes). Every sub-mesh casts.
  MeshPtr ShadowCaster;

  MaterialPtr SharedMaterial() const { return SharedMaterials.empty() ? nullptr : SharedMaterials.front(); }
  void SetSharedMaterial(MaterialPtr material);
  // The material of sub-mesh `subMesh` (the last one for sub-meshes beyond the list), or nullptr.
  const Material* MaterialFor(int subMesh) const;

  // This renderer's own copy of its first material, made on the first call, so changing it
  // (a scrolling texture offset) leaves other renderers alone. nullptr without materials.
  Material* GetMaterial();
  // The same for every material.
  std::vector<Material*> GetMaterials();

  // The scene object's name.
  const std::string& Name() const { return GetSceneObject().Name; }
  // The mesh's bounds in world space (an empty box at the object's position without a mesh).
  Bounds WorldBounds() const;

 private:
  bool _ownsMaterials = false;
};

// Adds a MeshFilter with `mesh` and a MeshRenderer with `material` to `object`; returns the renderer.
MeshRenderer* AddMeshRenderer(SceneObject& object, MeshPtr mesh, MaterialPtr material);
