/*
 * Runs one game as a sequence of phases: Update calls the current phase's method from a table, and
 * the game moves from Launch through Roll, PreCrash and Crash to End. Input setters only store
 * values, which UpdateLaunch and the physics step's SteerBall act on later. Time stamps taken
 * along the way drive the camera moves and the crash countdown, and a deadline counted from the
 * launch ends the game in whichever phase it has reached by then. After the rewards, ReloadScene
 * loads a scene for the next game.
 */
#include "game/Gameplay.h"

#include <algorithm>
#include <cmath>

#include "game/Ball.h"
#include "game/CameraEffects.h"
#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "game/SceneChange.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/time/GameClock.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiImage.h"
#include "progression/Progression.h"
#include "progression/Rewards.h"
#include "save/SaveManager.h"
#include "scoring/Scoring.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"
#include "traffic/TrafficManager.h"
#include "ui/Menu.h"
#include "ui/Tutorial.h"
#include "upgrades/Upgrades.h"

Ref<Gameplay> Gameplay::Instance;

// ---------------------------------------------------------------------------------------------
// Creation and scene start

void Gameplay::Awake() {
  Instance = this;
  // Update uses the phase's numeric value as an index here, so the entries must stay in the order
  // of the Phase values.
  _phaseUpdates = {&Gameplay::UpdateLaunch, &Gameplay::UpdateRoll, &Gameplay::UpdatePreCrash, &Gameplay::UpdateCrash,
                   &Gameplay::UpdateEnd};
  _vehiclePhysicLayer = Layers::IndexOf(PhysicLayer);
  _ballPhysicLayer = Layers::IndexOf(BallPhysicLayer);
  _envPhysicLayer = Layers::IndexOf(EnvLayer);
}

void Gameplay::Start() {
  // Until the launch, vehicles pass through each other and the scenery, and the ball through them.
  SetGameContacts(false);
  // UpdateEnd leaves the time scale wherever its curve ended, so a new game sets it back.
  Time::SetTimeScale(1);

  Vector3 center = TrafficCenter ? TrafficCenter->Position() : Vector3::Zero();
  _cameraCrashRot = Quaternion::LookRotation((center - CrashCameraPos).Normalized());
  _crashCenter = center;
  _currentCrashFollowPos = center;

  Transform& ball = WreckingBall->GetTransform();
  _wreckingStartPos = ball.Position();
  _wreckingStartScale = ball.LocalScale();
  _cameraStartPos = GameCameraParent->Position();
  _cameraRollOffset = _cameraStartPos - _wreckingStartPos;
  _cameraZoom = 1;
  _cameraZoomVelocity = 0;
  _cameraZoomShift = Vector3::Zero();

  _isInGameplay = _shouldLaunch = _ballHitGround = _bumpOnFinishDone = false;
  _currentPhase = Phase::Launch;
  _launchTime = _rollTime = _preCrashTime = _crashTime = _slowMotionTime = 0;

  float a = SteeringMaxAngle * Mathf::Deg2Rad;
  // The road runs towards -x, and each target leans away from it by the steering angle: at 30
  // degrees left is about (-0.87, 0, -0.5) and right (-0.87, 0, 0.5). SteerBall turns the velocity
  // towards one of them, so held steering never turns the ball back.
  _leftSteering = {-std::cos(a), 0, -std::sin(a)};
  _rightSteering = {-std::cos(a), 0, std::sin(a)};
  _steeringSpeedRad = SteeringAngleSpeed * Mathf::Deg2Rad;

  _spikesBonus = _multiplyBonus = false;
  _takenBonuses.clear();
  EquipSavedSkin();
  UpdateVehiclesRandom();
  SpawnBonuses();

  if (Progression::Instance) {
    Progression::Instance->SetOnTriggerProgressionKeyUICallback([this](const GrantedKey& key) { OnTriggerProgressionKeyUI(key); });
  }
  if (Economy::Instance) {
    Economy::Instance->SubscribeKeyGranted([self = Ref<Gameplay>(this)](const GrantedKey& key) {
      if (self) self->OnTriggerProgressionKey(key);
    });
  }
  WireCollection();
  if (Rewards::Instance) {
    // UpdateEnd shows the rewards; settling them leads from here to the next scene load.
    Rewards::Instance->RewardSettled = [self = Ref<Gameplay>(this)] {
      if (self) self->LaunchReloadScene();
    };
  }
  PayForcedAdGift();
}

// The end of the previous game called for a forced video (shown or not): announce and pay the gift.
void Gameplay::PayForcedAdGift() {
  if (!Kelo::AdsManager::Instance || !Kelo::AdsManager::Instance->ConsumeForcedAd()) return;
  if (Unlock::Instance) {
    Unlock::Instance->Show(PrefabMoneyStack.Get(), Localisation::Get("ad.bonus.title"), Localisation::Get("ad.bonus.desc"), 1);
  }
  if (Economy::Instance) Economy::Instance->PayForcedAdGift(ForcedAdBonusMoney);
}

void Gameplay::SetGameContacts(bool enabled) {
  for (auto [a, b] : Layers::GameContactPairs(_ballPhysicLayer, _vehiclePhysicLayer, _envPhysicLayer)) {
    PhysicsLayers::IgnoreLayerCollision(a, b, !enabled);
  }
}

// ---------------------------------------------------------------------------------------------
// Frame and physics step

void Gameplay::Update() {
  (this->*_phaseUpdates[static_cast<size_t>(_currentPhase)])();

  // Checked after the phase's own update, so a phase can begin and be ended in the same frame.
  // Leaving out End keeps EndGame from running again every frame. The comparison needs the Phase
  // values to be in playing order.
  bool underWay = _currentPhase >= Phase::Roll && _currentPhase != Phase::End;
  if (underWay && Time::GameTime() > _launchTime + TimeAfterLaunchDuration) EndGame();
  UpdateBonusEffects();
}

void Gameplay::FixedUpdate() { SteerBall(); }

void Gameplay::SteerBall() {
  if (_currentPhase != Phase::Roll) return;
  Rigidbody* body = _wreckingRigidbody.Get();
  if (!body) return;

  Vector3 v = body->Velocity();
  if (_screenTouched && _ballHitGround) {
    Tutorial::NotifySteered();
    float halfWidth = static_cast<float>(Device::Screen().Width / 2);
    Vector3 target = _screenTouchPos.x > halfWidth ? _rightSteering : _leftSteering;
    // Turns by at most one step's share of the steering speed, 1.8 degrees for 90 degrees per
    // second and a step of 0.02 s. The final 0 allows no change of length, so steering does not
    // alter the speed.
    v = Vector3::RotateTowards(v, target, _steeringSpeedRad * Time::PhysicsStep(), 0);
  }
  // Lifts a slowed ball back to MinSpeed along its own direction, so that it goes on towards
  // PreCrashX, where the roll ends.
  if (v.Magnitude() < MinSpeed) v = v.Normalized() * MinSpeed;

  Vector3 position = WreckingBall->GetTransform().Position();
  // Beyond the side limits the ball keeps its speed but heads straight down the road. It is put
  // 0.1 inside the limit, 5.3 becoming 4.9 for a limit of 5, so the next step does not start
  // outside again.
  if (position.z < ZMinMax.x || position.z > ZMinMax.y) {
    v = Vector3(-1, 0, 0) * v.Magnitude();
    position.z = Mathf::Clamp(position.z, ZMinMax.x + 0.1f, ZMinMax.y - 0.1f);
    body->SetPosition(position);
  }
  body->SetVelocity(v);
}

// ---------------------------------------------------------------------------------------------
// Phase updates

void Gameplay::UpdateLaunch() {
  if (!_shouldLaunch) return;
  _currentPhase = Phase::Roll;

  _wreckingRigidbody = WreckingBall->GetComponent<Rigidbody>();
  if (Ball* ball = WreckingBall->GetComponent<Ball>()) ball->SetEnabled(false);
  Rigidbody* body = _wreckingRigidbody.Get();
  body->SetDrag(DragRoll);
  float speed = Mathf::Lerp(Speed0MinMax.x, Speed0MinMax.y, _forceRatio);
  body->SetVelocity(WreckingBall->GetTransform().Forward() * speed);
  body->SetIsKinematic(false);

  _rollTime = 0;
  _launchTime = Time::GameTime();
  if (RegionControl) RegionControl->SetActive(true);
  SetGameContacts(true);
  // The steering hint belongs to the roll, where steering is done.
  if (Tutorial::Instance) Tutorial::Instance->OnRollStarted();
}

void Gameplay::UpdateRoll() {
  Vector3 ball = WreckingBall->GetTransform().Position();
  // Zero means the camera still waits at its start position. The follow begins once the ball has
  // passed its own starting x, and its blend is timed from that moment, not from the launch.
  if (_rollTime == 0) {
    if (ball.x < _wreckingStartPos.x) _rollTime = Time::GameTime();
  } else {
    Transform& rig = *GameCameraParent;
    Vector3 target = ball + _cameraRollOffset;
    float progress = (Time::GameTime() - _rollTime) / RollCameraTransitionDuration;
    Vector3 next;
    if (progress < 1) {
      next = Vector3::LerpUnclamped(_cameraStartPos, target, RollCameraTransition.Evaluate(progress));
    } else {
      // Last frame's zoom shift is taken off before following and the new one added at the end;
      // otherwise the shift would pile up frame after frame. The rig keeps level with the ball in
      // x and lags only in y and z, by RollMaxCameraOffset at the most, and closes a smaller lag
      // at a speed read from the curve.
      Vector3 current = rig.Position() - _cameraZoomShift;
      Vector3 lag{0, current.y - target.y, current.z - target.z};
      float distance = lag.Magnitude();
      if (distance > RollMaxCameraOffset) {
        Vector3 held = Vector3(0, target.y, target.z) + lag.Normalized() * RollMaxCameraOffset;
        next = {target.x, held.y, held.z};
      } else {
        float step = RollCameraSpeedCurve.Evaluate(distance / RollMaxCameraOffset) * Time::DeltaTime() * RollCameraSpeed;
        Vector3 moved = Vector3::MoveTowards({0, current.y, current.z}, {0, target.y, target.z}, step);
        next = {target.x, moved.y, moved.z};
      }
    }
    EaseCameraZoom();
    rig.SetPosition(next + _cameraZoomShift);
  }

  if (ball.x <= PreCrashX) {
    if (RegionControl) RegionControl->SetActive(false);
    // Pick-ups can only be taken while rolling.
    if (BonusesParent) BonusesParent->SetActive(false);
    if (Tutorial::Instance) Tutorial::Instance->Hide();
    _currentPhase = Phase::PreCrash;
    _preCrashTime = Time::GameTime();
    // Both tweens last as long as UpdatePreCrash waits, so the rig has arrived before UpdateCrash
    // starts turning it.
    Tween::Move(*GameCameraParent, CrashCameraPos, CrashCameraTransitionDuration).SetEase(CrashCameraTransition);
    Tween::Rotate(*GameCameraParent, _cameraCrashRot, CrashCameraTransitionDuration).SetEase(CrashCameraTransition);
  }
}

void Gameplay::EaseCameraZoom() {
  float start = _wreckingStartScale.x;
  float size = start > 0 ? WreckingBall->GetTransform().LocalScale().x / start : 1.0f;
  if (_spikesBonus) size *= SpikesViewScale;
  // A ball at twice its starting size with a growth of 0.5 wants a zoom of 1.5. A ball smaller
  // than at the start leaves it at 1, so the camera never moves closer than its normal offset.
  float wanted = 1 + RollCameraGrowth * std::max(0.0f, size - 1);
  if (!(RollCameraGrowthTime > 0)) {
    _cameraZoom = wanted;
    _cameraZoomVelocity = 0;
  } else {
    // A critically damped spring: the camera starts backing away from rest and settles without
    // overshoot, whatever the size of the change.
    float omega = 2 / RollCameraGrowthTime;
    float dt = Time::DeltaTime();
    // The exact solution of the spring over dt, not a small-step estimate, so a long frame cannot
    // make it blow up. With omega 2, zoom 1, wanted 2, no velocity and dt 0.5, error is -1,
    // carried -1 and decay about 0.37, which gives a zoom of about 1.26.
    float error = _cameraZoom - wanted;
    float decay = std::exp(-omega * dt);
    float carried = (_cameraZoomVelocity + omega * error) * dt;
    _cameraZoomVelocity = (_cameraZoomVelocity - omega * carried) * decay;
    _cameraZoom = wanted + (error + carried) * decay;
  }
  // Lengthens the resting offset from ball to rig: a zoom of 1.2 adds a fifth of it, so the rig
  // backs away along the same line and the viewing angle stays.
  _cameraZoomShift = _cameraRollOffset * (_cameraZoom - 1);
}

void Gameplay::UpdatePreCrash() {
  float now = Time::GameTime();
  if ((now - _preCrashTime) / CrashCameraTransitionDuration < 1) return;
  _currentPhase = Phase::Crash;
  if (Rigidbody* body = _wreckingRigidbody.Get()) body->SetDrag(DragCrash);
  _crashTime = now;
  // The share of the time after launch that is still left. With 10 s in all and the crash phase
  // starting at 4 s it is 0.6; 3 s later the progress is 3 / 10 / 0.6 = 0.5, and it reaches 1 just
  // at the deadline.
  _crashCountdownRatio = 1 - (now - _launchTime) / TimeAfterLaunchDuration;
  SetCountdown(CrashCountdownProgress(now));
  if (EffectButton) EffectButton->SetActive(true);
}

void Gameplay::UpdateCrash() {
  SetCountdown(CrashCountdownProgress(Time::GameTime()));

  _crashCenter = WreckingBall->GetTransform().Position();
  // Inside the minimum distance the view rests, so small movements of the ball do not stir it. The
  // followed point starts at the traffic centre, where the tween aimed the camera, so the view
  // does not jump. It moves on real time, at the same pace in slow motion.
  if (Vector3::Distance(_crashCenter, _currentCrashFollowPos) < FollowCrashMinDistance) return;
  _currentCrashFollowPos += (_crashCenter - _currentCrashFollowPos).Normalized() * FollowCrashSpeed * Time::RealDeltaTime();
  Transform& rig = *GameCameraParent;
  rig.SetRotation(Quaternion::LookRotation((_currentCrashFollowPos - rig.Position()).Normalized()));
}

void Gameplay::UpdateEnd() {
  float s = (Time::RealTime() - _slowMotionTime) / EndSlowMotionDuration;
  float k = Mathf::Clamp01(EndSlowMoCurve.Evaluate(s));
  // Reads the time scale before this frame's value is written. On the first frame past the
  // duration it is still the slowed one, so the rewards are shown; the curve must end at 1, or
  // they would be shown again on every later frame.
  if (s >= 1 && Time::TimeScale() < 1) {
    if (Rewards::Instance) Rewards::Instance->Show(true, Scoring::Instance ? Scoring::Instance->GetScore() : 0);
    if (SlowMotionOver) SlowMotionOver();
  }
  Time::SetTimeScale(k);
}

float Gameplay::CrashCountdownProgress(float now) const {
  // The flight ended at the deadline or past it: nothing is left to count down (and no 0/0).
  if (!(_crashCountdownRatio > 0)) return 1;
  return (now - _crashTime) / TimeAfterLaunchDuration / _crashCountdownRatio;
}

void Gameplay::SetCountdown(float progress) {
  _crashCurrentProgressRatio = progress;
  if (CountdownImage) CountdownImage->SetFillAmount(progress);
}

// ---------------------------------------------------------------------------------------------
// Entry points

void Gameplay::SetLaunch(bool launch, float forceRatio) {
  // Only stored here; the next UpdateLaunch acts on it. The clamp keeps the launch speed within
  // Speed0MinMax.
  _forceRatio = Mathf::Clamp01(forceRatio);
  _shouldLaunch = launch;
}

void Gameplay::SetScreenTouch(bool touched, Vector2 position) {
  _screenTouched = touched;
  _screenTouchPos = position;
}

void Gameplay::BumpOnFinish() {
  // Works once per game. The velocity is replaced, not added to: up, and half as fast back towards
  // +x, against the roll.
  if (_bumpOnFinishDone) return;
  _bumpOnFinishDone = true;
  if (Rigidbody* body = WreckingBall->GetComponent<Rigidbody>()) {
    body->SetVelocity({0.5f * BumpOnFinishForce, BumpOnFinishForce, 0});
  }
}

// Until this is called SteerBall ignores touches, so the ball cannot be steered before it lands.
void Gameplay::BallHitGround() { _ballHitGround = true; }

void Gameplay::LaunchGamePrepareUI() {
  if (Upgrades::Instance) Upgrades::Instance->Hide();
  if (MenuRef) MenuRef->LaunchGame();
  if (Tutorial::Instance) Tutorial::Instance->Hide();
  if (Progression::Instance) Progression::Instance->Hide();
  if (Shop::Instance) Shop::Instance->HideButton();
  if (MapsManager::Instance) MapsManager::Instance->HideButton();
  _isInGameplay = true;
}

void Gameplay::EndGame() {
  _currentPhase = Phase::End;
  // Stamped in real time because UpdateEnd slows game time itself. Scoring is ended before the
  // score is read for the report below.
  _slowMotionTime = Time::RealTime();
  if (Scoring::Instance) Scoring::Instance->EndScoring();
  if (Kelo::GameServices::Instance) Kelo::GameServices::Instance->ReportScore(Scoring::Instance ? Scoring::Instance->GetScore() : 0);
  if (EffectButton) EffectButton->SetActive(false);
  if (TrafficManager::Instance) TrafficManager::Instance->StopSpawning();
  if (BallEffectsTransform) BallEffectsTransform->GetSceneObject().SetActive(false);
  if (CameraEffects::Instance) CameraEffects::Instance->EnableCircle(true);
}

void Gameplay::OpenLeaderboardUI() {
  if (Kelo::GameServices::Instance) Kelo::GameServices::Instance->ShowHighScores();
}

void Gameplay::LaunchReloadScene() {
  if (SceneChangeRef) {
    SceneChangeRef->TriggerSceneReload();
  } else {
    ReloadScene();
  }
}

void Gameplay::ReloadScene() {
  // Tweens such as the crash camera's still point at transforms of this scene, so they are stopped
  // before the load replaces it.
  Tween::CancelAll();
  // The saved map's scene; without a maps manager or with a map it does not know, this one again.
  int scene = GetEngine().ActiveScene();
  if (MapsManager::Instance && SaveManager::Instance) {
    int saved = MapsManager::Instance->GetSceneIndex(SaveManager::Instance->Map());
    if (saved >= 0 && saved < GetEngine().SceneCount()) scene = saved;
  }
  GetEngine().LoadScene(scene);
}

void Gameplay::EquipSkin(const SceneObject& skin) {
  // The holder carries one skin at a time: all that hangs below it is destroyed before a copy of
  // the new skin goes in.
  Transform& holder = *BallRenderTransform;
  for (Transform* child : holder.Children()) GetEngine().Destroy(&child->GetSceneObject());
  GetEngine().Instantiate(skin, &holder, false);
}

void Gameplay::EquipDefaultSkin() {
  if (BallDefaultSkin) EquipSkin(*BallDefaultSkin);
}
