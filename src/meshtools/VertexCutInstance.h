#pragma once
// The configuration of one vertex cut in a scene: which hierarchies may be cut, where to look, and
// which face directions go, with the renderers found and their uncut and cut meshes. Its boxes and
// the bounds of the renderers found are drawn by the debug overlay (F3) in place of an editor.
#include <vector>

#include "meshtools/VertexCut.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Mesh.h"

class VertexCutInstance : public Component<VertexCutInstance> {
 public:
  std::vector<Ref<SceneObject>> RootObjects;
  std::vector<VertexCutBox> Boxes;
  std::vector<Vector3> NormalsToCut;
  // Find the renderers by their world bounds instead of their colliders (props without any).
  bool FindByBounds = false;
  std::vector<VertexCutRenderConfig> OriginalConfigs;
  std::vector<VertexCutRenderConfig> VertexCutConfigs;

  // Fills OriginalConfigs from the boxes and VertexCutConfigs with their cut meshes (a renderer
  // listed by several boxes is cut once); the cut meshes keep their vertices' normals, so what is
  // left shades as before. Finding by colliders needs them registered with the physics.
  void Bake();
  // Shows the cut meshes, or the uncut ones back.
  void ApplyCut() const { VertexCut::ApplyConfigs(VertexCutConfigs); }
  void ApplyOriginal() const { VertexCut::ApplyConfigs(OriginalConfigs); }

  struct Gizmo {
    Bounds Box;
    Color Fill;
  };
  // What a selection would draw: each box in the box colour, then the world bounds of every
  // renderer found in the hit colour.
  std::vector<Gizmo> Gizmos() const;

 private:
  Color _gizmoBoxColor{0, 1, 0, 0.1f};
  Color _gizmoHitColor{0, 1, 1, 0.3f};
};
