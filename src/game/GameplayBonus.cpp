// Gameplay's bonuses: placing the pick-ups, what each kind does when taken, and the armed spikes and
// multiply bonuses firing at the crossroads.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bonus/BonusMagnet.h"
#include "bonus/BonusPlacement.h"
#include "bonus/BonusSpikes.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/time/GameClock.h"
#include "platform/tween/Tween.h"
#include "traffic/Repartition.h"
#include "traffic/TrafficManager.h"
#include "ui/FreezeRotation.h"
#include "ui/PickupNames.h"
#include "upgrades/Upgrades.h"

namespace {
constexpr float kSizeBonusScale = 5;
constexpr float kSizeBonusDuration = 0.2f;
constexpr float kMagnetForce = 100;
constexpr float kMagnetReach = 20;
constexpr float kSpikesBurstHeight = -0.3f;

// One entry of the bonus mix for the upgrade's value; 0 without a mix or with an empty one.
int DrawBonusCount(const Repartition* mix) {
  if (!mix) return 0;
  // Without an Upgrades instance the mix is read at value 1.
  float t = Upgrades::Instance ? Upgrades::Instance->GetUpgradeValue(Upgrade::BonusCount) : 1.0f;
  std::vector<int32_t> counts = mix->GetRepartition(t);
  if (counts.empty()) return 0;
  // The draw picks a position in the list, not a number, so a count filling several entries comes
  // up more often. The size is passed as an exclusive bound: four entries give indexes 0 to 3.
  return counts[static_cast<size_t>(Random::Range(0, static_cast<int>(counts.size())))];
}

// Returns null when the prefab or the holder is unset, so callers that keep the result must test
// it before destroying it.
SceneObject* AttachEffect(const Ref<SceneObject>& prefab, const Ref<Transform>& holder) {
  if (!prefab || !holder) return nullptr;
  return Instantiate(*prefab, holder.Get(), false);
}
}  // namespace

// The old pick-ups go first, so a repeated call replaces the set instead of adding to it. Without
// a parent object nothing is cleared or placed.
void Gameplay::SpawnBonuses() {
  if (!BonusesParent) return;
  for (Transform* child : BonusesParent->GetTransform().Children()) GetEngine().Destroy(&child->GetSceneObject());
  int count = DrawBonusCount(BonusRepartition.Get());
  BonusArea area{BonusSpawnX, BonusSpawnZ, BonusSpawnY, BonusMinDistanceSpawn};
  for (const PlacedBonus& placed : BonusPlacement::Place(count, static_cast<int>(Bonuses.size()), area)) {
    // The placement knows only how many kinds there are; its Kind is an index into Bonuses. An
    // unset entry leaves its spot empty.
    const Ref<SceneObject>& kind = Bonuses[static_cast<size_t>(placed.Kind)];
    if (kind) GetEngine().Instantiate(*kind, placed.Position, Quaternion::Identity(), &BonusesParent->GetTransform());
  }
}

// Size, speed and magnet act at once. Spikes and multiply only arm a flag and show a feedback
// object; UpdateBonusEffects fires them later.
void Gameplay::TriggerBonus(BonusType type, BonusRarity rarity) {
  (void)rarity;
  _takenBonuses.push_back(type);
  if (PickupNames::Instance) PickupNames::Instance->OnTaken(type);
  switch (type) {
    case BonusType::Size:
      // The target is an absolute scale, not a factor, so a second size bonus ends at the same 5.
      Tween::Scale(*WreckingBall, {kSizeBonusScale, kSizeBonusScale, kSizeBonusScale}, kSizeBonusDuration);
      break;
    case BonusType::Speed:
      if (SpeedBoosterPrefab) {
        const Transform& at = SpeedBoosterPrefab->GetTransform();
        // The booster appears where its prefab's own transform stands, with no parent, so it does
        // not follow the ball. The ball's velocity changes only in TriggerSpeedBoost.
        GetEngine().Instantiate(*SpeedBoosterPrefab, at.Position(), at.Rotation(), nullptr);
      }
      break;
    case BonusType::Magnet:
      AddMagnet();
      break;
    case BonusType::Spikes:
      _spikesBonus = true;
      _spikesFeedback = AttachEffect(SpikesFeedbackPrefab, BallEffectsTransform);
      break;
    case BonusType::Multiply:
      _multiplyBonus = true;
      _multiplyFeedback = AttachEffect(MultiplyFeedbackPrefab, BallEffectsTransform);
      break;
    default:
      break;
  }
}

void Gameplay::AddMagnet() {
  auto* magnet = WreckingBall->AddComponent<BonusMagnet>();
  Ref<SceneObject> vehicles = TrafficManager::Instance ? TrafficManager::Instance->VehiclesParent : Ref<SceneObject>();
  magnet->Setup(vehicles, kMagnetForce, kMagnetReach);
  // The condition is worked out afresh at each call, so a ball that comes back down frees the
  // magnet to pull again, while an ended game keeps it stopped.
  magnet->Stopped = [self = Ref<Gameplay>(this)] { return !self || self->IsEnded() || self->BallCarriedAloft(); };
  AttachEffect(MagnetEffectPrefab, BallEffectsTransform);
}

bool Gameplay::BallCarriedAloft() const {
  const Transform& ball = WreckingBall->GetTransform();
  Vector3 scale = ball.LocalScale();
  const SphereCollider* sphere = WreckingBall->GetComponent<SphereCollider>();
  // The largest axis of the scale sets the radius: 0.5 at scale 5 gives 2.5. Without a sphere
  // collider the ball's centre counts as its lowest point.
  float radius = sphere ? sphere->Radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) : 0;
  float ground = TrafficCenter ? TrafficCenter->Position().y : 0;
  return ball.Position().y - radius - ground > MagnetLetGoClearance;
}

void Gameplay::TriggerSpeedBoost() {
  // The whole velocity is scaled, its vertical part included; a ball at rest stays at rest.
  if (Rigidbody* body = _wreckingRigidbody.Get()) body->SetVelocity(body->Velocity() * SpeedBoost);
}

void Gameplay::UpdateBonusEffects() {
  if (!_spikesBonus && !_multiplyBonus) return;
  // The ball counts as past the crossroads once its x is below the centre's. Without a
  // TrafficCenter only the timeout can fire the bonuses.
  bool passed = TrafficCenter && WreckingBall->GetTransform().Position().x < TrafficCenter->Position().x;
  // A _crashTime of 0 keeps the timeout off. With a crash time of 12 and a timeout of 3, it fires
  // after 15.
  bool timedOut = _crashTime > 0 && Time::GameTime() > _crashTime + BonusAutoTriggerTimeout;
  if (!passed && !timedOut) return;
  if (_spikesBonus) FireSpikes();
  if (_multiplyBonus) FireMultiply();
}

void Gameplay::FireSpikes() {
  // Disarmed before anything else, so the burst is not repeated on the next update, even when no
  // effect prefab is set.
  _spikesBonus = false;
  if (_spikesFeedback) GetEngine().Destroy(_spikesFeedback.Get());
  if (!SpikesEffectPrefab) return;
  Vector3 ball = WreckingBall->GetTransform().Position();
  SceneObject* burst = GetEngine().Instantiate(*SpikesEffectPrefab, {ball.x, kSpikesBurstHeight, ball.z}, Quaternion::Identity(), nullptr);
  if (auto* spikes = burst->GetComponent<BonusSpikes>()) {
    if (TrafficManager::Instance) spikes->VehiclesParent = TrafficManager::Instance->VehiclesParent;
    spikes->ThrowSpeed = SpikesThrowSpeed;
  }
}

void Gameplay::FireMultiply() {
  _multiplyBonus = false;
  if (_multiplyFeedback) GetEngine().Destroy(_multiplyFeedback.Get());
  for (Vector3 position : MultiplyPos) {
    SceneObject* copy = GetEngine().Instantiate(*WreckingBall, position, Quaternion::Identity(), nullptr);
    // The copy is made from the ball as it is now, perhaps grown by a size bonus, so its scale is
    // put back to the start scale.
    copy->GetTransform().SetLocalScale(_wreckingStartScale);
    if (auto* body = copy->GetComponent<Rigidbody>()) body->SetVelocity(MultiplyVelocity);
    // This switches off the whole object holding the FreezeRotation, not just that component.
    if (auto* freeze = copy->GetComponentInChildren<FreezeRotation>(true)) freeze->GetSceneObject().SetActive(false);
    // Only the player's own ball pulls vehicles.
    if (auto* magnet = copy->GetComponentInChildren<BonusMagnet>(true)) magnet->SetEnabled(false);
  }
}
