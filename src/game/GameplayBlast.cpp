// The blast: an explosion on the ball, the vehicles within reach thrown and scored, the ball popped
// up, a tiny vibration, the camera shaken, and the end of the game.
#include <vector>

#include "game/CameraEffects.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "services/Vibrations.h"
#include "traffic/TrafficManager.h"
#include "traffic/Vehicle.h"
#include "upgrades/Upgrades.h"

void Gameplay::TriggerEffect() {
  float u = Upgrades::Instance ? Upgrades::Instance->GetUpgradeValue(Upgrade::BlastSize) : 1.0f;
  Transform& ball = WreckingBall->GetTransform();

  if (EffectExplosion) {
    SceneObject* explosion = GetEngine().Instantiate(*EffectExplosion, &ball, false);
    explosion->GetTransform().SetLocalScale({u, u, u});
  }

  Vector3 center = ball.Position();
  float reach = u * EffectRadius;
  SceneObject* vehicles = TrafficManager::Instance ? TrafficManager::Instance->VehiclesParent.Get() : nullptr;
  if (vehicles) {
    // A copy of the child list: EffectHit changes nothing in the hierarchy, but stay safe.
    std::vector<Transform*> children = vehicles->GetTransform().Children();
    for (Transform* child : children) {
      Vector3 position = child->Position();
      float d = Vector3::Distance(position, center);
      if (d > reach) continue;
      Vector3 dir = (position - center).Normalized();
      // The fall-off runs over the upgraded reach: a vehicle at its edge is barely nudged, and none
      // within it is ever pulled towards the ball.
      float factor = (1 - d / reach) * EffectForce * 0.5f;
      if (auto* body = child->GetSceneObject().GetComponent<Rigidbody>()) {
        body->SetVelocity((Vector3::Up() + dir) * factor);
        // Tumbling outwards, top first, as fast as it was thrown.
        if (EffectSpin > 0) body->SetAngularVelocity(Vector3::Cross(Vector3::Up(), dir) * (factor * EffectSpin));
      }
      if (auto* vehicle = child->GetSceneObject().GetComponent<Vehicle>()) vehicle->EffectHit();
    }
  }

  if (Rigidbody* body = WreckingBall->GetComponent<Rigidbody>()) body->SetVelocity(Vector3::Up() * EffectForce * 0.5f);
  Vibrations::Vibrate(VibrationMode::Tiny);
  if (CameraEffects::Instance) CameraEffects::Instance->Shake();
  _effectTriggered = true;
  if (EffectFired) EffectFired();
  EndGame();
}
