#pragma once
// A mesh as CPU data: vertex channels (positions, normals, four UV channels, colours, tangents) and
// sub-meshes of indices. The renderer uploads a mesh when it first draws it and again whenever its
// Version changes, so every change goes through the setters.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

enum class MeshTopology { Triangles, Lines, Points };

// Axis-aligned box.
struct Bounds {
  Vector3 Center;
  Vector3 Extents;  // half sizes

  Bounds() = default;
  Bounds(Vector3 center, Vector3 size) : Center(center), Extents(size * 0.5f) {}
  static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }
  Vector3 Size() const { return Extents * 2.0f; }
  Vector3 Min() const { return Center - Extents; }
  Vector3 Max() const { return Center + Extents; }
  void Encapsulate(Vector3 point) { *this = FromMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }
  void Encapsulate(const Bounds& other) {
    *this = FromMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
  }
  bool Contains(Vector3 p) const;
};

struct SubMesh {
  std::vector<uint32_t> Indices;
  MeshTopology Topology = MeshTopology::Triangles;
};

class Mesh {
 public:
  static constexpr int UvChannelCount = 4;

  explicit Mesh(std::string name = "");
  // A copy is a new mesh (own Id) with the same data.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  std::string Name;

  // --- Vertex channels: every non-empty channel has one entry per vertex ---
  const std::vector<Vector3>& Vertices() const { return _vertices; }
  const std::vector<Vector3>& Normals() const { return _normals; }
  const std::vector<Vector4>& Tangents() const { return _tangents; }
  const std::vector<Color>& Colors() const { return _colors; }
  // Channel 0..3 (the first channel is the one textures use).
  const std::vector<Vector2>& Uv(int channel) const { return _uvs[static_cast<size_t>(channel)]; }
  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetTangents(std::vector<Vector4> tangents);
  void SetColors(std::vector<Color> colors);
  void SetUv(int channel, std::vector<Vector2> uvs);
  int VertexCount() const { return static_cast<int>(_vertices.size()); }

  // --- Sub-meshes ---
  int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
  // Grows with empty sub-meshes or drops the last ones.
  void SetSubMeshCount(int count);
  const SubMesh& GetSubMesh(int index) const { return _subMeshes.at(static_cast<size_t>(index)); }
  // Triangle list of a triangle sub-mesh (empty for other topologies).
  std::vector<uint32_t> GetTriangles(int subMesh = 0) const;
  // Replaces the sub-mesh's indices (adding sub-meshes up to `subMesh` when needed).
  void SetTriangles(std::vector<uint32_t> triangles, int subMesh = 0);
  void SetIndices(std::vector<uint32_t> indices, MeshTopology topology, int subMesh = 0);
  // Every triangle of every triangle sub-mesh, concatenated.
  std::vector<uint32_t> AllTriangles() const;
  int64_t TriangleCount() const;
  int64_t TriangleCount(int subMesh) const;

  // --- Derived data ---
  const Bounds& GetBounds() const { return _bounds; }
  void RecalculateBounds();
  // Area-weighted vertex normals from the triangles (vertices shared by faces are smoothed).
  void RecalculateNormals();
  // Tangents from the first UV channel; (1, 0, 0, 1) where no UV is given.
  void RecalculateTangents();
  // Empties every channel and sub-mesh.
  void Clear();

  // Unique for the run; the renderer's key for grouping and caching.
  uint64_t Id() const { return _id; }
  // Changes with every modification.
  uint64_t Version() const { return _version; }
  void MarkModified() { ++_version; }

 private:
  uint64_t _id;
  uint64_t _version = 1;
  std::vector<Vector3> _vertices, _normals;
  std::vector<Vector4> _tangents;
  std::vector<Color> _colors;
  std::vector<Vector2> _uvs[UvChannelCount];
  std::vector<SubMesh> _subMeshes;
  Bounds _bounds;
};

using MeshPtr = std::shared_ptr<Mesh>;
