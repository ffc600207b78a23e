#pragma once
// The vertex cuts of a map scene ("vertexCuts" in the map file): each names boxes over the scenery
// and the world face directions no camera of the game sees there (bottoms, backs turned away from
// every camera position of the roll, the flight and the crash). A box finds the blocks whose
// colliders overlap it, or with "find": "bounds" the blocks whose drawn bounds do (props without a
// collider: cactus arms, mesas, crane parts). The cut meshes are made and shown before the scene's
// first frame.
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

class Engine;
class SceneObject;

// Bakes and applies every VertexCutInstance of the scene, in creation order, at start: by then the
// scenery's colliders are registered with the physics, which finds the renderers in the boxes.
// Each cut starts from the meshes the previous ones left, so cuts over one renderer add up.
class SceneryCut : public Component<SceneryCut> {
 public:
  void Start() override;
};

namespace SceneryCutContent {
// One VertexCutInstance per entry of `cuts`, over the hierarchy of `scenery`.
void BuildVertexCuts(Engine& engine, SceneObject& scenery, const nlohmann::json& cuts);
}  // namespace SceneryCutContent
