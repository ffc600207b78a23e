#include "meshtools/KeloUtils.h"

#include <chrono>
#include <cmath>

namespace {
// Whole steps rather than a loop, so a far-out coordinate costs no more than a near one; the result
// is the loop's (add 1 while below -epsilon, subtract 1 while above 1 + epsilon).
float NormalizeRepeat(float value, float epsilon) {
  if (value < -epsilon) value += std::ceil(-epsilon - value);
  if (value < -epsilon) value += 1;
  if (value > 1 + epsilon) value -= std::ceil(value - 1 - epsilon);
  if (value > 1 + epsilon) value -= 1;
  return value;
}
}  // namespace

Vector2 KeloUtils::NormalizeRepeatUV(Vector2 uv, float epsilon) {
  return {NormalizeRepeat(uv.x, epsilon), NormalizeRepeat(uv.y, epsilon)};
}

MeshPtr KeloUtils::CloneMesh(const Mesh& mesh) {
  auto clone = std::make_shared<Mesh>(mesh.Name);
  clone->SetVertices(mesh.Vertices());
  for (int channel = 0; channel < Mesh::UvChannelCount; ++channel) clone->SetUv(channel, mesh.Uv(channel));
  clone->SetNormals(mesh.Normals());
  clone->SetColors(mesh.Colors());
  clone->SetTangents(mesh.Tangents());
  clone->SetSubMeshCount(mesh.SubMeshCount());
  for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
    const SubMesh& source = mesh.GetSubMesh(sub);
    clone->SetIndices(source.Indices, source.Topology, sub);
  }
  clone->RecalculateBounds();
  return clone;
}

int32_t KeloUtils::GetUnixTimestamp() {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return static_cast<int32_t>(static_cast<int64_t>(seconds.count()));
}
