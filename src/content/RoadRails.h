#pragma once
// A map's barriers ("rails" in the map file): each rail is a line of foot points along the road's
// edge, rounded at every corner and swept into one continuous bar (a bevelled box profile) that is
// both what is drawn and what the ball collides with. Built from separate boxes, a bend or the foot
// of a slope leaves corners standing into the road that throw the ball up and over.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class Engine;
class Transform;

namespace RoadRails {
// The line with every corner replaced by a circular arc tangent to both sides (of `radius`, or
// tighter where half a neighbouring segment is shorter than the arc would reach), cut into pieces
// that turn by at most `maxTurnDegrees` each. The ends stay where they are.
std::vector<Vector3> RoundCorners(const std::vector<Vector3>& points, float radius, float maxTurnDegrees);

// The bar swept along `line` (foot points): `width` across, `heights[i]` up at point i, mitred at
// every point so its faces run on without steps. The body's sides, bevels and ends, or with `top`
// its flat top only.
MeshPtr Bar(const std::vector<Vector3>& line, float width, const std::vector<float>& heights, bool top);

// Every rail of `rails` under `parent`, with a collider over its whole surface; `material` gives a
// material by its name in the map's "materials".
void Build(Engine& engine, Transform& parent, const nlohmann::json& rails,
           const std::function<MaterialPtr(const std::string&)>& material);
}  // namespace RoadRails
