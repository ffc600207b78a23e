#pragma once
// Small helpers of the scene-preparation tools: arrays, repeating UVs, mesh copies and time stamps.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

class KeloUtils {
 public:
  KeloUtils() = delete;

  // Whether an element equals `item` by the type's own equality.
  template <class T>
  static bool IsInArray(const T& item, const std::vector<T>& array) {
    return std::find(array.begin(), array.end(), item) != array.end();
  }
  // Each component brought into [-epsilon, 1 + epsilon] by whole steps: a repeating texture
  // coordinate that reads the same texel.
  static Vector2 NormalizeRepeatUV(Vector2 uv, float epsilon);
  // A new mesh with every vertex channel (positions, UV channels 0 to 3, normals, colours,
  // tangents) and every sub-mesh with its indices and topology.
  static MeshPtr CloneMesh(const Mesh& mesh);
  // Whole seconds since 1970-01-01 00:00 UTC, truncated to 32 bits.
  static int32_t GetUnixTimestamp();
  static int32_t GetTimestamp() { return GetUnixTimestamp(); }
};
