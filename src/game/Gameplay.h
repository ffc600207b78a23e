#pragma once
// The one controller of a game in a map scene: its tuning, the phase machine, the ball's launch and
// steering, the end of the game, the reload between games and the ball's skin. Other components
// reach it through Instance.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "common/Common.h"
#include "common/Layers.h"
#include "economy/Economy.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/curve/Curve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "traffic/VehicleDesc.h"

class UiImage;
class Menu;
class Rigidbody;
class SceneChange;
class Repartition;

class Gameplay : public Component<Gameplay> {
 public:
  using PhaseUpdate = void (Gameplay::*)();

  static Ref<Gameplay> Instance;

  // --- Scene references ---
  Ref<SceneObject> WreckingBall;
  Ref<Transform> GameCameraParent;
  Ref<SceneChange> SceneChangeRef;
  Ref<Transform> BallRenderTransform;
  Ref<Transform> BallEffectsTransform;
  Ref<SceneObject> BallDefaultSkin;
  Ref<SceneObject> RegionControl;
  Ref<SceneObject> EffectButton;
  Ref<SceneObject> EffectExplosion;
  Ref<UiImage> CountdownImage;
  // The menu screen; told when a game is launched.
  Ref<Menu> MenuRef;

  // --- Ball physics and steering ---
  float DragRoll = 0;
  float DragCrash = 0;
  Vector2 Speed0MinMax;
  float MinSpeed = 0;
  float PreCrashX = 0;
  Vector2 ZMinMax;
  float BumpOnFinishForce = 0;
  float SteeringAngleSpeed = 0;
  float SteeringMaxAngle = 0;
  uint32_t BallPhysicLayer = Layers::Mask(Layers::Ball);

  // --- Blast ---
  float EffectRadius = 0;
  float EffectForce = 0;
  // Radians per second of tumble given to a thrown vehicle per unit of its throw speed (0: none).
  float EffectSpin = 0;

  // --- Traffic (its tuning and vehicles belong to TrafficManager) ---
  uint32_t PhysicLayer = Layers::Mask(Layers::Vehicle);
  uint32_t EnvLayer = Layers::Mask(Layers::Environment);

  // --- Bonuses ---
  // The pick-up kinds, each template carrying a Bonus.
  std::vector<Ref<SceneObject>> Bonuses;
  Ref<SceneObject> BonusesParent;
  // World x and z ranges (x = lower, y = upper bound) and height of the pick-ups, and the least
  // distance between two of them.
  Vector2 BonusSpawnX;
  Vector2 BonusSpawnZ;
  float BonusSpawnY = 0;
  float BonusMinDistanceSpawn = 0;
  // Numbers of pick-ups for the bonus upgrade's value.
  Ref<Repartition> BonusRepartition;
  Ref<SceneObject> SpeedBoosterPrefab;
  Ref<SceneObject> MagnetEffectPrefab;
  Ref<SceneObject> SpikesFeedbackPrefab;
  Ref<SceneObject> MultiplyFeedbackPrefab;
  Ref<SceneObject> SpikesEffectPrefab;
  std::vector<Vector3> MultiplyPos;
  Vector3 MultiplyVelocity;
  float SpeedBoost = 1;
  float BonusAutoTriggerTimeout = 0;
  // How fast the spikes burst throws the vehicles it spears upwards (0: it spears nothing).
  float SpikesThrowSpeed = 0;

  // --- Crash camera ---
  Vector3 CrashCameraPos;
  Ref<Transform> TrafficCenter;
  Curve CrashCameraTransition;
  float CrashCameraTransitionDuration = 0;

  // --- Roll camera ---
  Curve RollCameraTransition;
  float RollCameraTransitionDuration = 0;
  float RollCameraSpeed = 0;
  float RollMaxCameraOffset = 0;
  Curve RollCameraSpeedCurve;
  // The roll camera backs away along its offset as the ball's look grows: the offset is multiplied
  // by 1 + RollCameraGrowth × (size − 1), size being the ball's scale over its start scale (times
  // SpikesViewScale while spikes are armed), eased in by a spring settling in about
  // 2 × RollCameraGrowthTime seconds.
  float RollCameraGrowth = 0;
  float RollCameraGrowthTime = 0;
  float SpikesViewScale = 1;

  // --- Crash follow ---
  float FollowCrashSpeed = 0;
  float FollowCrashMinDistance = 0;

  // --- Magnet ---
  // Nothing pulls back on the ball, so the vehicles the field draws up under a grown ball push it up
  // with them. While the ball's lowest point is more than this above the crossroads' ground the field
  // lets go, taking hold again once the ball is back down; infinite, it holds however high the ball goes.
  float MagnetLetGoClearance = std::numeric_limits<float>::infinity();

  // --- Timing ---
  float TimeAfterLaunchDuration = 0;
  float EndSlowMotionDuration = 0;
  Curve EndSlowMoCurve;

  // --- Forced-advertisement gift ---
  // Shown in the gift pop-up; ForcedAdBonusMoney is the money credited.
  Ref<SceneObject> PrefabMoneyStack;
  int32_t ForcedAdBonusMoney = 0;

  // --- Entry points ---
  // The ball was released: the launch happens at the next Launch update.
  void SetLaunch(bool launch, float forceRatio);
  void SetScreenTouch(bool touched, Vector2 position);
  void BumpOnFinish();
  void BallHitGround();
  // The blast: throws the vehicles within reach, scores them and ends the game.
  void TriggerEffect();
  bool IsEnded() const { return _currentPhase > Phase::Crash; }
  // The ball's lowest point is more than MagnetLetGoClearance above the crossroads' ground.
  bool BallCarriedAloft() const;
  float GetCrashCurrentProgressRatio() const { return _crashCurrentProgressRatio; }
  // The ball was first pressed: the menus leave the screen (the upgrades panel, the menu, the
  // tutorial overlay if the scene has one, the level bar) and the game is under way.
  void LaunchGamePrepareUI();
  void SetIsInGameplay(bool value) { _isInGameplay = value; }
  bool IsInGameplay() const { return _isInGameplay; }
  // The leaderboard button: the leaderboard overlay, signing in first when needed.
  void OpenLeaderboardUI();
  // Covers the screen, then reloads the map scene.
  void LaunchReloadScene();
  void ReloadScene();
  void EquipSkin(const SceneObject& skin);
  void EquipDefaultSkin();
  void EndGame();

  // --- Bonus operations ---
  // Replaces the pick-ups on the road by a new placement; at scene start, and bound to the purchase
  // of the bonus upgrade.
  void SpawnBonuses();
  // Acts on the type alone.
  void TriggerBonus(BonusType type, BonusRarity rarity);
  // The ball crossed a speed pad: its velocity times SpeedBoost.
  void TriggerSpeedBoost();
  // The kinds taken this game, in order.
  const std::vector<BonusType>& TakenBonuses() const { return _takenBonuses; }

  // --- Traffic operations: handed to the scene's TrafficManager (nothing happens without one) ---
  void RegisterHitVehicle(Transform& vehicle);
  const VehicleDesc& GetRandomVehicle() const;
  float GetVehicleSpeed() const;
  float GetSpawnCooldown() const;
  // Bound to the purchase of the traffic upgrade.
  void UpdateVehiclesSpeed();
  // At scene start, and bound to the purchase of the mix upgrade.
  void UpdateVehiclesRandom();
  // Called on a frame after the closing slow motion while time still runs slowed (once, when the
  // slow-motion curve ends at 1): the reward screen opens there.
  std::function<void()> SlowMotionOver;
  // Called when the blast fires, before the game ends (its sound).
  std::function<void()> EffectFired;

  // --- Level keys (the level bar's rewards) ---
  // A key the economy granted with the reward (before the reload): a skin it gave is put on the
  // ball at once. What each key gives is the economy's.
  void OnTriggerProgressionKey(const GrantedKey& key);
  // The UI callback: the level bar's animation reached the level (after the reload); shows it.
  void OnTriggerProgressionKeyUI(const GrantedKey& key);

  // --- State, for tools, tests and the built-in player ---
  Phase CurrentPhase() const { return _currentPhase; }
  float LaunchTime() const { return _launchTime; }
  // The ball has bounced off "Finish" in this game (it does so once at most).
  bool BumpedOnFinish() const { return _bumpOnFinishDone; }
  // The blast fired in this game.
  bool EffectTriggered() const { return _effectTriggered; }
  // The vehicles knocked out this game (empty without a TrafficManager).
  const std::vector<Ref<Transform>>& HitVehicles() const;
  int VehiclePhysicLayer() const { return _vehiclePhysicLayer; }
  int BallPhysicLayerIndex() const { return _ballPhysicLayer; }
  int EnvPhysicLayerIndex() const { return _envPhysicLayer; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void UpdateLaunch();
  void UpdateRoll();
  void UpdatePreCrash();
  void UpdateCrash();
  void UpdateEnd();
  void SteerBall();
  void EaseCameraZoom();
  void EquipSavedSkin();
  void WireCollection();
  void OnVehicleUnlocked(int vehicleIndex);
  void UpdateBonusEffects();
  void FireSpikes();
  void FireMultiply();
  void AddMagnet();
  float CrashCountdownProgress(float now) const;
  void SetCountdown(float progress);
  void SetGameContacts(bool enabled);
  void PayForcedAdGift();

  Phase _currentPhase = Phase::Launch;
  std::array<PhaseUpdate, 5> _phaseUpdates{};
  Ref<Rigidbody> _wreckingRigidbody;
  Vector3 _wreckingStartPos;
  Vector3 _wreckingStartScale;
  float _preCrashTime = 0;
  Quaternion _cameraCrashRot;
  Vector3 _cameraStartPos;
  Vector3 _cameraRollOffset;
  float _cameraZoom = 1;
  float _cameraZoomVelocity = 0;
  // What the zoom adds to the rig's position; the follow's lag works on the position without it.
  Vector3 _cameraZoomShift;
  float _rollTime = 0;
  bool _ballHitGround = false;
  float _crashTime = 0;
  float _crashCountdownRatio = 0;
  float _crashCurrentProgressRatio = 0;
  float _slowMotionTime = 0;
  bool _isInGameplay = false;
  bool _shouldLaunch = false;
  float _forceRatio = 0;
  float _launchTime = 0;
  Vector3 _crashCenter;
  Vector3 _currentCrashFollowPos;
  int _vehiclePhysicLayer = 0;
  int _ballPhysicLayer = 0;
  int _envPhysicLayer = 0;
  bool _screenTouched = false;
  Vector2 _screenTouchPos;
  Vector3 _leftSteering;
  Vector3 _rightSteering;
  float _steeringSpeedRad = 0;
  bool _bumpOnFinishDone = false;
  bool _effectTriggered = false;
  bool _spikesBonus = false;
  Ref<SceneObject> _spikesFeedback;
  bool _multiplyBonus = false;
  Ref<SceneObject> _multiplyFeedback;
  std::vector<BonusType> _takenBonuses;
};
