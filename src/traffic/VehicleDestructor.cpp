/*
 * Goes from the entering collider to its rigid body, so a model's child collider removes the whole
 * vehicle.
 */
#include "traffic/VehicleDestructor.h"

#include "common/Common.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

void VehicleDestructor::OnTriggerEnter(Collider& other) {
  Rigidbody* body = other.AttachedRigidbody();
  if (!body) return;
  SceneObject& vehicle = body->GetSceneObject();
  if (vehicle.CompareTag(Tags::Vehicle)) GetEngine().Destroy(&vehicle);
}
