#pragma once
// The static scenery of a map drawn as one mesh per look (main texture and shadow switches): one
// draw call each in the camera and shadow passes, however many blocks the map has. Colours and
// texture scales go into the vertices (MeshBake). The blocks keep their colliders; their own
// renderers are switched off, so nothing under Root may move after start. Blocks whose objects carry
// other components (water scrolling its ripples) keep their own renderers.
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MeshRenderer;
class SceneObject;
class Texture2D;

class SceneryBatch : public Component<SceneryBatch> {
 public:
  // The hierarchy whose renderers are batched.
  Ref<SceneObject> Root;

  // Bakes the renderers' current meshes (after the vertex cuts, which start before this).
  void Start() override;
  // Bakes again from the renderers' meshes as they are now (after a cut was swapped in or out).
  void Rebuild();
  // The renderers that draw the batches.
  std::vector<MeshRenderer*> Batches() const;

 private:
  using Look = std::tuple<const Texture2D*, bool, bool>;  // main texture, casts, receives shadows
  std::vector<Ref<MeshRenderer>> _sources;
  std::map<Look, Ref<MeshRenderer>> _batches;
};
