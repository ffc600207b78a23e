#pragma once
// What a map's scenery may add to plain boxes: rounded shapes (a cactus is capsules, a tank a
// cylinder), water whose ripples drift, and the look's own fog and ambient colours (a heat haze is
// a warm fog nearer than the sky's horizon colour).
#include <nlohmann/json.hpp>

#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

struct RenderSettings;
class SceneObject;

namespace SceneryExtras {
// The mesh of a block's "shape" (box when absent; a capsule or cylinder stands along y, size x its
// diameter, size y its height).
MeshPtr BlockMesh(const nlohmann::json& block, Vector3 size);
// The collider that matches BlockMesh.
void AddBlockCollider(SceneObject& object, const nlohmann::json& block, Vector3 size);
// A block with "ripples": its own copy of `base` with a ripple texture, tiled and scrolled each frame.
MaterialPtr AddRipples(SceneObject& object, const nlohmann::json& ripples, const Material& base);
// The optional colours of a look: fog (else the sky's horizon), sky below the horizon, ambient.
void ApplyLook(RenderSettings& settings, const nlohmann::json& look);
}  // namespace SceneryExtras
