#include "content/CloudContent.h"

#include <memory>
#include <vector>

#include "content/JsonValues.h"
#include "game/Clouds.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

using nlohmann::json;
using namespace JsonValues;

namespace {
// A few coarse puffs of a unit-sized cloud: centre and radius.
struct Puff {
  Vector3 Center;
  float Radius;
};
constexpr Puff kPuffs[] = {
    {{0, 0, 0}, 0.32f}, {{-0.26f, -0.06f, 0.05f}, 0.24f}, {{0.27f, -0.05f, -0.04f}, 0.25f}, {{0.05f, 0.1f, -0.15f}, 0.2f},
};

// The puffs in one mesh with one normal per face, so every cloud is one draw (all clouds one
// instanced batch) and reads as faceted, like the rest of the low-poly world.
MeshPtr CloudMesh() {
  std::vector<Vector3> vertices, normals;
  std::vector<uint32_t> triangles;
  for (const Puff& puff : kPuffs) {
    MeshPtr ball = Primitives::Sphere(puff.Radius, 7, 4);
    const std::vector<Vector3>& v = ball->Vertices();
    std::vector<uint32_t> source = ball->AllTriangles();
    for (size_t i = 0; i + 2 < source.size(); i += 3) {
      Vector3 a = v[source[i]] + puff.Center, b = v[source[i + 1]] + puff.Center, c = v[source[i + 2]] + puff.Center;
      Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
      if (n == Vector3::Zero()) continue;  // the poles' collapsed triangles
      for (Vector3 p : {a, b, c}) {
        triangles.push_back(static_cast<uint32_t>(vertices.size()));
        vertices.push_back(p);
        normals.push_back(n);
      }
    }
  }
  auto mesh = std::make_shared<Mesh>("Cloud");
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}
}  // namespace

namespace CloudContent {
void BuildClouds(Engine& engine, Transform& templates, const json& data) {
  SceneObject* cloud = engine.CreateObject("Cloud", &templates);
  auto material = std::make_shared<Material>("Cloud", ToColor(data.at("colour")));
  MeshRenderer* renderer = AddMeshRenderer(*cloud, CloudMesh(), material);
  // High in the sky: a shadow would fall far off the crossroads and only cost a shadow draw.
  renderer->CastShadows = false;
  renderer->ReceiveShadows = false;

  SceneObject* stream = engine.CreateObject("Clouds");
  stream->GetTransform().SetPosition(ToVector3(data.at("position")));
  Clouds* clouds = stream->AddComponent<Clouds>();
  clouds->Cloud = cloud;
  clouds->SpeedZ = data.at("SpeedZ").get<float>();
  clouds->SpawnPosZ = data.at("SpawnPosZ").get<float>();
  clouds->DespawnPosZ = data.at("DespawnPosZ").get<float>();
  clouds->SpawnCooldown = data.at("SpawnCooldown").get<float>();
  clouds->SpawnPosXMin = data.at("SpawnPosXMin").get<float>();
  clouds->SpawnPosXMax = data.at("SpawnPosXMax").get<float>();
  clouds->MinSize = ToVector3(data.at("MinSize"));
  clouds->MaxSize = ToVector3(data.at("MaxSize"));
}
}  // namespace CloudContent
