/*
 * Holds indexed geometry as per-vertex arrays plus submeshes that each have their own index list
 * and topology, and derives bounds, normals and tangents from them. Setters replace a whole array
 * and then call MarkModified. New vertices refresh the bounds at once, but normals and tangents
 * keep their old values until they are set or recalculated. The tangent pass reads the stored
 * normals, so RecalculateNormals has to run before RecalculateTangents.
 */
#include "platform/render/Mesh.h"

#include <atomic>

namespace {
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

// Inclusive on both ends, so a point exactly on a face of the box counts as inside.
bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Mesh::Mesh(std::string name) : Name(std::move(name)), _id(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : Name(other.Name),
      _id(NextMeshId()),
      _vertices(other._vertices),
      _normals(other._normals),
      _tangents(other._tangents),
      _colors(other._colors),
      _subMeshes(other._subMeshes),
      _bounds(other._bounds) {
  for (int i = 0; i < UvChannelCount; ++i) _uvs[i] = other._uvs[i];
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  _vertices = std::move(vertices);
  RecalculateBounds();
  MarkModified();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
  _normals = std::move(normals);
  MarkModified();
}
void Mesh::SetTangents(std::vector<Vector4> tangents) {
  _tangents = std::move(tangents);
  MarkModified();
}
void Mesh::SetColors(std::vector<Color> colors) {
  _colors = std::move(colors);
  MarkModified();
}
void Mesh::SetUv(int channel, std::vector<Vector2> uvs) {
  _uvs[static_cast<size_t>(channel)] = std::move(uvs);
  MarkModified();
}

void Mesh::SetSubMeshCount(int count) {
  // Shrinking drops the last submeshes with their indices, growing adds empty ones, and a negative
  // count is treated as 0.
  _subMeshes.resize(static_cast<size_t>(count < 0 ? 0 : count));
  MarkModified();
}

std::vector<uint32_t> Mesh::GetTriangles(int subMesh) const {
  const SubMesh& sub = GetSubMesh(subMesh);
  // A submesh of another topology gives an empty list, not its raw indices.
  if (sub.Topology != MeshTopology::Triangles) return {};
  return sub.Indices;
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles, int subMesh) {
  SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh);
}

void Mesh::SetIndices(std::vector<uint32_t> indices, MeshTopology topology, int subMesh) {
  // Writing past the end grows the list: with one submesh, index 3 makes four, and 1 and 2 stay
  // empty.
  if (subMesh >= SubMeshCount()) _subMeshes.resize(static_cast<size_t>(subMesh) + 1);
  SubMesh& sub = _subMeshes[static_cast<size_t>(subMesh)];
  sub.Indices = std::move(indices);
  sub.Topology = topology;
  MarkModified();
}

std::vector<uint32_t> Mesh::AllTriangles() const {
  std::vector<uint32_t> all;
  for (const SubMesh& sub : _subMeshes) {
    if (sub.Topology == MeshTopology::Triangles) all.insert(all.end(), sub.Indices.begin(), sub.Indices.end());
  }
  return all;
}

int64_t Mesh::TriangleCount(int subMesh) const {
  const SubMesh& sub = GetSubMesh(subMesh);
  // Integer division ignores an incomplete last triangle: 7 indices count as 2.
  return sub.Topology == MeshTopology::Triangles ? static_cast<int64_t>(sub.Indices.size() / 3) : 0;
}

int64_t Mesh::TriangleCount() const {
  int64_t count = 0;
  for (int i = 0; i < SubMeshCount(); ++i) count += TriangleCount(i);
  return count;
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = Bounds();
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: x values 5 and 8 give 5 to 8, not
  // 0 to 8.
  Vector3 lo = _vertices[0], hi = _vertices[0];
  for (Vector3 v : _vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(_vertices.size());
  std::vector<uint32_t> triangles = AllTriangles();
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // One bad index skips the whole triangle, since reading or adding to that vertex would run
    // outside the arrays.
    if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
    // Unnormalised cross product: larger faces weigh more.
    Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  // Vertices shared by several faces hold the sum of those faces here, so they end up with one
  // smooth, area-weighted normal.
  for (Vector3& n : normals) n = n.Normalized();
  _normals = std::move(normals);
  MarkModified();
}

void Mesh::RecalculateTangents() {
  const std::vector<Vector2>& uv = _uvs[0];
  std::vector<Vector3> tan(_vertices.size());
  if (uv.size() == _vertices.size()) {
    std::vector<uint32_t> triangles = AllTriangles();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
      if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
      Vector3 e1 = _vertices[b] - _vertices[a], e2 = _vertices[c] - _vertices[a];
      Vector2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
      // Solves e1 = t * d1.x + b * d1.y and e2 = t * d2.x + b * d2.y for t, the direction in which
      // u grows. With e1 = (2, 0, 0), e2 = (0, 2, 0), d1 = (1, 0) and d2 = (0, 1), det is 1 and t
      // is (2, 0, 0).
      float det = d1.x * d2.y - d2.x * d1.y;
      // A determinant near zero means the UVs collapse to a line or point, which leaves no
      // direction for u and nothing sensible to divide by.
      if (std::fabs(det) < 1e-12f) continue;
      Vector3 t = (e1 * d2.y - e2 * d1.y) / det;
      tan[a] += t;
      tan[b] += t;
      tan[c] += t;
    }
  }
  std::vector<Vector4> tangents(_vertices.size(), Vector4(1, 0, 0, 1));
  for (size_t i = 0; i < tan.size(); ++i) {
    // A vertex without a stored normal uses zero, so the projection below subtracts nothing from
    // its tangent.
    Vector3 n = i < _normals.size() ? _normals[i] : Vector3::Zero();
    // Gram-Schmidt against the normal so the tangent lies in the surface.
    Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).Normalized();
    // A vertex with no usable tangent keeps the default (1, 0, 0, 1) instead of a zero vector.
    if (t.SqrMagnitude() > 0) tangents[i] = Vector4(t, 1);
  }
  _tangents = std::move(tangents);
  MarkModified();
}

void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _tangents.clear();
  _colors.clear();
  for (auto& uv : _uvs) uv.clear();
  _subMeshes.clear();
  // Clearing the vertices directly bypasses SetVertices, so the old box has to be reset here.
  _bounds = Bounds();
  MarkModified();
}
