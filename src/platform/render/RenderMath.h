#pragma once
// Matrices of engine transforms, in GLM. The engine's axes are x right, y up, z forward; cameras
// look along +z. View matrices flip z into GL's "look along -z" convention.
#include <glm/glm.hpp>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class Transform;

namespace RenderMath {
inline glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }
// Rotation * scale * translation as one matrix (scale applied first).
glm::mat4 Trs(Vector3 position, Quaternion rotation, Vector3 scale);
// Local-to-world matrix of a transform, through its parents (exact for any nesting of scales).
glm::mat4 WorldMatrix(const Transform& transform);
// World-to-view for a camera at `position` turned by `rotation` (view space: x right, y up, -z forward).
glm::mat4 ViewMatrix(Vector3 position, Quaternion rotation);
// Vertical field of view in degrees; maps view depth to GL's -1..1 clip range.
glm::mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
}  // namespace RenderMath
