/*
 * Turns a map's cut entries into cut components under one root, then bakes and applies them when
 * the scene starts.
 */
#include "content/SceneryCut.h"

#include "content/JsonValues.h"
#include "meshtools/VertexCutInstance.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using nlohmann::json;
using namespace JsonValues;

void SceneryCut::Start() {
  for (VertexCutInstance* cut : GetEngine().FindComponents<VertexCutInstance>()) {
    // Bake and apply stay paired: baking all cuts first would start the later ones from meshes the
    // earlier ones had not yet changed.
    cut->Bake();
    cut->ApplyCut();
  }
}

namespace SceneryCutContent {
void BuildVertexCuts(Engine& engine, SceneObject& scenery, const json& cuts) {
  // A map without cuts gets no root and no baker.
  if (cuts.empty()) return;
  SceneObject* root = engine.CreateObject("Vertex Cuts");
  for (const json& entry : cuts) {
    SceneObject* object = engine.CreateObject(entry.at("name").get<std::string>(), &root->GetTransform());
    auto* cut = object->AddComponent<VertexCutInstance>();
    cut->RootObjects = {&scenery};
    for (const json& box : entry.at("boxes")) cut->Boxes.push_back({ToVector3(box.at("center")), ToVector3(box.at("size"))});
    for (const json& normal : entry.at("normals")) cut->NormalsToCut.push_back(ToVector3(normal));
    // Any word but "bounds" means colliders.
    cut->FindByBounds = entry.value("find", "colliders") == "bounds";
  }
  root->AddComponent<SceneryCut>();
}
}  // namespace SceneryCutContent
