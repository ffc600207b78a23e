/*
 * Replaces many block renderers by a few combined ones. Start picks the renderers that can be
 * baked and remembers them, and Rebuild groups them by look, bakes one mesh for each group and
 * switches the originals off. The batch objects are kept by look, so a later Rebuild swaps their
 * meshes instead of adding objects.
 */
#include "content/SceneryBatch.h"

#include <map>
#include <tuple>

#include "meshtools/MeshBake.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace {
// A block whose object carries nothing but its mesh and colliders: anything else (water scrolling
// its ripples) may change what the renderer shows, which a baked copy would freeze.
bool PlainBlock(const MeshRenderer& renderer) {
  for (const auto& component : renderer.GetSceneObject().Components()) {
    const ComponentBase* c = component.get();
    if (c == &renderer || dynamic_cast<const MeshFilter*>(c) || dynamic_cast<const Collider*>(c)) continue;
    return false;
  }
  return true;
}
}  // namespace

void SceneryBatch::Start() {
  if (!Root) return;
  for (MeshRenderer* renderer : Root->GetComponentsInChildren<MeshRenderer>()) {
    // Enabled is tested here and not in Rebuild, which switches these renderers off itself and
    // would find none the second time.
    if (renderer->Enabled() && MeshBake::Bakeable(*renderer) && PlainBlock(*renderer)) _sources.emplace_back(renderer);
  }
  Rebuild();
}

void SceneryBatch::Rebuild() {
  std::map<Look, std::vector<MeshRenderer*>> groups;
  for (const Ref<MeshRenderer>& source : _sources) {
    if (!source) continue;
    MeshRenderer& renderer = *source;
    // The texture's address is part of the key, so equal pictures in separate textures form
    // separate batches.
    groups[{renderer.MaterialFor(0)->MainTexture().get(), renderer.CastShadows, renderer.ReceiveShadows}].push_back(&renderer);
  }
  for (auto& [look, renderers] : groups) {
    Ref<MeshRenderer>& drawn = _batches[look];
    if (!drawn) {
      SceneObject* batch = GetEngine().CreateObject("Scenery Batch", &GetTransform());
      auto material = std::make_shared<Material>("Scenery", Color::White());
      material->SetMainTexture(renderers.front()->MaterialFor(0)->MainTexture());
      drawn = AddMeshRenderer(*batch, nullptr, material);
      drawn->CastShadows = std::get<1>(look);
      drawn->ReceiveShadows = std::get<2>(look);
    }
    // Baked relative to the batch's own transform, which then places the mesh.
    drawn->GetComponent<MeshFilter>()->SharedMesh = MeshBake::Combine(renderers, drawn->GetTransform());
    for (MeshRenderer* renderer : renderers) renderer->SetEnabled(false);
  }
}

std::vector<MeshRenderer*> SceneryBatch::Batches() const {
  std::vector<MeshRenderer*> batches;
  for (const auto& [look, drawn] : _batches) {
    if (drawn) batches.push_back(drawn.Get());
  }
  return batches;
}
