#pragma once
// Scene preparation: inside chosen boxes, finds the scenery meshes and builds copies of them without
// the triangles that face given world directions (faces no camera of the game ever sees), and swaps
// cut and uncut meshes in. Nothing here runs during play; the map builder calls it once per load.
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

class MeshRenderer;
class SceneObject;
class Transform;

// An axis-aligned box: world centre and full edge lengths.
struct VertexCutBox {
  Vector3 Center;
  Vector3 Size;
};

struct VertexCutRenderConfig {
  std::string Name;  // the renderer's name
  Ref<MeshRenderer> Renderer;
  MeshPtr MeshObject;  // the mesh to show with that renderer
};

class VertexCut {
 public:
  VertexCut() = delete;

  // The mesh renderers of every collider overlapping each box (in box order, then in the order the
  // physics query gives) whose object lies in one of the roots' hierarchies, with their shared
  // meshes. A renderer hit by several boxes is listed once per box.
  static std::vector<VertexCutRenderConfig> RetrieveConfigs(const std::vector<Ref<SceneObject>>& rootObjects,
                                                            const std::vector<VertexCutBox>& boxes);
  // The same for props the physics never sees: every mesh renderer in the roots' hierarchies whose
  // world bounds overlap the box (touching counts), collider or not, in hierarchy order per box.
  static std::vector<VertexCutRenderConfig> RetrieveConfigsByBounds(const std::vector<Ref<SceneObject>>& rootObjects,
                                                                    const std::vector<VertexCutBox>& boxes);
  // A new mesh without the triangles whose face normal, turned into world space by `transform`
  // (direction only), equals one of `normals`. Keeps positions and the first UV channel of the
  // vertices that kept triangles use, renumbered in order of first use; one sub-mesh; normals,
  // tangents and bounds recomputed.
  static MeshPtr CutTrianglesFromMesh(const Transform& transform, const Mesh& mesh, const std::vector<Vector3>& normals);
  // The same cut, but the kept vertices keep their own normals: a smooth mesh (capsule, cylinder)
  // shades exactly as before, where recomputed normals would tilt along the cut edge and the UV seam.
  static MeshPtr CutTrianglesKeepingNormals(const Transform& transform, const Mesh& mesh,
                                            const std::vector<Vector3>& normals);
  // Shows each record's mesh with its renderer; records whose renderer is gone are skipped.
  static void ApplyConfigs(const std::vector<VertexCutRenderConfig>& configs);
};
