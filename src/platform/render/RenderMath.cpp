/*
 * Builds the matrices that take points from local to world, view and clip space. Trs is the
 * building block: WorldMatrix chains it up the parents and ViewMatrix inverts it. Vectors multiply
 * on the right, so the rightmost factor applies first.
 */
#include "platform/render/RenderMath.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace RenderMath {
glm::mat4 Trs(Vector3 position, Quaternion rotation, Vector3 scale) {
  Vector3 x = rotation * Vector3::Right() * scale.x;
  Vector3 y = rotation * Vector3::Up() * scale.y;
  Vector3 z = rotation * Vector3::Forward() * scale.z;
  return glm::mat4(glm::vec4(ToGlm(x), 0), glm::vec4(ToGlm(y), 0), glm::vec4(ToGlm(z), 0), glm::vec4(ToGlm(position), 1));
}

glm::mat4 WorldMatrix(const Transform& transform) {
  glm::mat4 m = Trs(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
  for (const Transform* p = transform.Parent(); p; p = p->Parent()) {
    // The parent goes on the left so that it acts after the child.
    m = Trs(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * m;
  }
  return m;
}

glm::mat4 ViewMatrix(Vector3 position, Quaternion rotation) {
  glm::mat4 cameraToWorld = Trs(position, rotation, Vector3::One());
  glm::mat4 flipZ(1.0f);
  flipZ[2][2] = -1;
  return flipZ * glm::inverse(cameraToWorld);
}

glm::mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  // Dividing by 360 halves the angle while converting to radians: 90 degrees gives f = 1.
  float f = 1.0f / std::tan(fovDegrees * 3.14159265358979f / 360.0f);
  glm::mat4 p(0.0f);
  p[0][0] = f / aspect;
  p[1][1] = f;
  p[2][2] = (farPlane + nearPlane) / (nearPlane - farPlane);
  p[2][3] = -1;
  p[3][2] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  return p;
}
}  // namespace RenderMath
