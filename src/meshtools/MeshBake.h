#pragma once
// Baking many renderers into one mesh, so that what is drawn together costs one draw call: the
// parts of a vehicle model (one instanced batch per model), the static scenery of a map (one batch
// per look). A material's colour goes into the vertex colours and its texture scale and offset into
// the UVs, so renderers that differ only in those share one material afterwards.
#include <vector>

#include "platform/render/Mesh.h"

class MeshRenderer;
class Transform;

namespace MeshBake {
// Whether `renderer` can go into a baked mesh: a mesh with triangles, and every sub-mesh's material
// opaque and lit with the same main texture (or none).
bool Bakeable(const MeshRenderer& renderer);
// The triangles of every renderer, in `space`'s local frame, with positions, normals, colours
// (material colour x vertex colour) and the first UV channel (texture scale and offset applied);
// one sub-mesh, tangents and bounds recomputed. Renderers that are not Bakeable are left out.
// With `dropEnclosed`, triangles that lie inside another renderer's solid box (a part sitting in or
// on another: a cabin's floor, a lamp's back) are left out too: no direction can see them. A face
// lying on a box's side and facing out of it is kept.
MeshPtr Combine(const std::vector<MeshRenderer*>& renderers, const Transform& space, bool dropEnclosed = false);
}  // namespace MeshBake
