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
  SceneObject* vehicles = TrafficManager::Instance ? TrafficManager::Instance->VehiclesParent.Get() : nullptr;
  if (vehicles) {
    // A copy of the child list: EffectHit changes nothing in the hierarchy, but stay safe.
    std::vector<Transform*> children = vehicles->GetTransform().Children();
    for (Transform* child : children) {
      Vector3 position = child->Position();
      float d = Vector3::Distance(position, center);
      if (d > u * EffectRadius) continue;
      Vector3 dir = (position - center).Normalized();
      // The fall-off divides by EffectRadius, not by the upgraded reach: past EffectRadius the factor
      // turns negative and the vehicle is pulled towards the ball and down.
      float factor = (1 - d / EffectRadius) * EffectForce * 0.5f;
      if (auto* body = child->GetSceneObject().GetComponent<Rigidbody>()) body->SetVelocity((Vector3::Up() + dir) * factor);
      if (auto* vehicle = child->GetSceneObject().GetComponent<Vehicle>()) vehicle->EffectHit();
    }
  }

  if (Rigidbody* body = WreckingBall->GetComponent<Rigidbody>()) body->SetVelocity(Vector3::Up() * EffectForce * 0.5f);
  Vibrations::Vibrate(VibrationMode::Tiny);
  if (CameraEffects::Instance) CameraEffects::Instance->Shake();
  if (EffectFired) EffectFired();
  EndGame();
}
