/*
 * Takes a vehicle from driving to knocked out. Start picks a kind, attaches its model and sets the
 * velocity; a first contact or a blast then calls StopDriving, which turns gravity on and ends the
 * agent's steering. The collision count has two uses: zero marks the contact that gives the
 * knock-out impulse, and the total limits how many contacts score.
 */
#include "traffic/Vehicle.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/time/GameClock.h"
#include "scoring/Scoring.h"
#include "traffic/TrafficAgent.h"
#include "traffic/TrafficManager.h"

void Vehicle::Start() {
  _driving = true;
  _collisionCount = 0;
  TrafficManager* traffic = TrafficManager::Instance.Get();
  _collisionForce = traffic ? traffic->CollisionForce : 0.0f;
  _rigidbody = GetComponent<Rigidbody>();

  if (traffic) {
    const VehicleDesc& desc = traffic->GetRandomVehicle();
    if (desc.Vehicle) {
      SceneObject* model = GetEngine().Instantiate(*desc.Vehicle, &GetTransform(), false);
      _vehicleMesh = &model->GetTransform();
      model->GetTransform().SetLocalEulerAngles({0, 180, 0});
      // The top object only: its colliders join the root's body on the root's layer.
      model->SetLayer(GetSceneObject().Layer());
    }
    _type = desc.Type;
  }
  UpdateSpeed();
  _lastCollisionScoreTime = 0;
}

void Vehicle::UpdateSpeed() {
  // The lookup covers a call that comes before Start has stored the body.
  Rigidbody* body = _rigidbody ? _rigidbody.Get() : GetComponent<Rigidbody>();
  if (!body) return;
  float speed = TrafficManager::Instance ? TrafficManager::Instance->GetVehicleSpeed() : 0.0f;
  body->SetVelocity(GetTransform().Forward() * speed);
}

void Vehicle::StopDriving() {
  // Later contacts and blasts end here, so the vehicle is registered as hit once.
  if (!_driving) return;
  _driving = false;
  if (Rigidbody* body = _rigidbody.Get()) body->SetUseGravity(true);
  if (TrafficManager* traffic = TrafficManager::Instance.Get()) {
    traffic->RegisterHitVehicle(GetTransform());
    if (TrafficAgent* agent = GetComponent<TrafficAgent>()) traffic->Unregister(*agent);
  }
}

void Vehicle::OnContactBegin(const Collision& collision) {
  HitType hit = Common::GetHitTypeFromTag(collision.Other ? std::string_view(collision.Other->Tag) : "");

  if (_collisionCount == 0) {
    // Steering has to end before the impulse, because an agent aligning the velocity would set its
    // upward part to zero.
    StopDriving();
    if (Rigidbody* body = _rigidbody.Get()) {
      const Transform& t = GetTransform();
      float f = _collisionForce;
      // A force of 10 gives 2 forward and 8 up, with a spin of 5 about the forward axis.
      body->SetVelocity(t.Forward() * (f * 0.2f) + t.Up() * (f * 0.8f));
      body->SetAngularVelocity(t.Forward() * (f * 0.5f));
    }
  }

  Scoring* scoring = Scoring::Instance.Get();
  if (!scoring) return;
  if (_collisionCount >= scoring->CollisionScoreCount) return;
  float now = static_cast<float>(Time::GameTime());
  if (!(now > _lastCollisionScoreTime + scoring->CollisionScoreCooldown)) return;
  if (hit != HitType::Count) scoring->RegisterHit(_type, hit, GetTransform().Position());
  // A contact that scores nothing because its hit type is Count still uses up one of the allowed
  // collisions and restarts the cooldown.
  ++_collisionCount;
  _lastCollisionScoreTime = now;
}

void Vehicle::EffectHit() {
  StopDriving();
  if (Scoring::Instance) Scoring::Instance->RegisterHit(_type, HitType::Effect, GetTransform().Position());
}
