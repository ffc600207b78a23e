/*
 * Polls the game once a frame and plays a sound where a value differs from the one remembered from
 * an earlier frame. Contacts are the exception: the physics observer queues them in _impacts as
 * they are reported, and Update plays and empties the queue. The pitch factor for slow motion is
 * worked out once per Update and handed to the methods that need it. Start hooks into the physics
 * and the blast callback, and OnDestroy takes the physics hook back.
 */
#include "game/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "collection/Unlock.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/Audio.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "progression/Progression.h"
#include "scoring/Scoring.h"

namespace {
// Count-up ticks at most this often (real seconds), however fast the number runs.
constexpr float kTickInterval = 0.05f;
// Impacts softer than this share of FullImpulse are not heard (resting bodies settling).
constexpr float kQuietestImpact = 0.04f;

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Launch:
      return "Launch";
    case Phase::Roll:
      return "Roll";
    case Phase::PreCrash:
      return "PreCrash";
    case Phase::Crash:
      return "Crash";
    case Phase::End:
      return "End";
    case Phase::Count:
      break;
  }
  return "?";
}

const char* PickupSound(BonusType type) {
  switch (type) {
    case BonusType::Size:
      return "pickup_size";
    case BonusType::Speed:
      return "pickup_speed";
    case BonusType::Magnet:
      return "pickup_magnet";
    case BonusType::Spikes:
      return "pickup_spikes";
    case BonusType::Multiply:
    case BonusType::Count:
      break;
  }
  return "pickup_multiply";
}
}  // namespace

// A scale of 0.5 gives 0.5, 0.1 gives MinPitch (0.3), and a scale above 1 still gives 1.
float GameSounds::PitchFor(float timeScale) { return std::clamp(timeScale, MinPitch, 1.0f); }

void GameSounds::Start() {
  // The observer captures this component, so it must be removed in OnDestroy before the object
  // goes.
  PhysicsSystem::Of(GetEngine()).SetContactObserver([this](const PhysicsSystem::ContactReport& contact) {
    if (contact.A && contact.B) OnContact(*contact.A, *contact.B, contact.Impulse);
  });
  _observing = true;
  if (Gameplay::Instance) {
    Gameplay::Instance->EffectFired = [this] { Audio::PlayEffect("blast", 1.0f, PitchFor(Time::TimeScale())); };
  }
}

void GameSounds::OnDestroy() {
  if (_observing) PhysicsSystem::Of(GetEngine()).SetContactObserver(nullptr);
  Audio::SetLoop("roll", 0, 1);
}

// A building hit by the ball or a vehicle is tested first. Two vehicles need the tag checked on
// both sides, because has() is already true when one side carries it.
void GameSounds::OnContact(const SceneObject& a, const SceneObject& b, float impulse) {
  auto has = [&](std::string_view tag) { return a.CompareTag(tag) || b.CompareTag(tag); };
  bool ball = has(Tags::Ball), vehicle = has(Tags::Vehicle), building = has(Tags::Building);
  const char* name = nullptr;
  if (building && (ball || vehicle)) {
    name = "impact_building";
  } else if (ball && vehicle) {
    name = "impact_ball";
  } else if (a.CompareTag(Tags::Vehicle) && b.CompareTag(Tags::Vehicle)) {
    name = "impact_vehicle";
  }
  // With FullImpulse at 20 the limit is 0.8.
  if (!name || impulse < FullImpulse * kQuietestImpact) return;
  // Heavier hits sound lower.
  float pitch = std::clamp(1.25f - 0.5f * impulse / FullImpulse, 0.7f, 1.25f);
  // With FullImpulse at 20, an impulse of 10 gives pitch 0.75 + 0.25 = 1 and one of 22 or more the
  // lowest, 0.7. Slow motion is applied later, when the impact is played.
  _impacts.push_back({name, impulse, pitch});
}

void GameSounds::Update() {
  Gameplay* gameplay = Gameplay::Instance.Get();
  float pitch = PitchFor(Time::TimeScale());
  if (gameplay) {
    // _phase starts as Phase::Count, so the first update with a game logs its phase too.
    if (gameplay->CurrentPhase() != _phase) {
      _phase = gameplay->CurrentPhase();
      Log::Info("Sound: {} at {:.2f} s of audio", PhaseName(_phase), Audio::MixedSeconds());
    }
    UpdateMusic(*gameplay);
    UpdateRoll(*gameplay, pitch);
    UpdatePickups(*gameplay, pitch);
  }
  PlayImpacts(pitch);
  UpdateTaps(pitch);
  UpdateCountUp(pitch);
  UpdateStingers();
}

void GameSounds::PlayImpacts(float pitch) {
  // Sorting by impulse before the cut makes the hits that are dropped the weakest ones.
  std::sort(_impacts.begin(), _impacts.end(), [](const Impact& x, const Impact& y) { return x.Impulse > y.Impulse; });
  if (_impacts.size() > MaxImpactsPerFrame) _impacts.resize(MaxImpactsPerFrame);
  for (const Impact& impact : _impacts) {
    Audio::PlayEffect(impact.Name, std::min(impact.Impulse / FullImpulse, 1.0f), impact.Pitch * pitch);
  }
  _impacts.clear();
}

void GameSounds::UpdateMusic(const Gameplay& gameplay) {
  // The press sets the gameplay flag while the phase is still Launch; after that the phase alone
  // keeps the driving music on.
  bool playing = gameplay.IsInGameplay() || gameplay.CurrentPhase() != Phase::Launch;
  const char* music = playing ? "music_play" : "music_menu";
  if (music == _music) return;
  _music = music;
  Audio::PlayMusic(music);
}

// Runs every frame, so the loop falls to volume 0 in Launch or without a body. At 15 of a
// FullRollSpeed of 30 the volume is 0.5 and the pitch 0.9 before slow motion.
void GameSounds::UpdateRoll(const Gameplay& gameplay, float pitch) {
  float speed = 0;
  if (gameplay.CurrentPhase() != Phase::Launch && gameplay.WreckingBall) {
    if (const Rigidbody* body = gameplay.WreckingBall->GetComponent<Rigidbody>()) speed = body->Velocity().Magnitude();
  }
  float ratio = std::min(speed / FullRollSpeed, 1.0f);
  Audio::SetLoop("roll", ratio, (0.5f + 0.8f * ratio) * pitch);
}

void GameSounds::UpdatePickups(const Gameplay& gameplay, float pitch) {
  const std::vector<BonusType>& taken = gameplay.TakenBonuses();
  // _pickups is the number already heard, so several pick-ups taken within one frame each get
  // their chime.
  for (size_t i = _pickups; i < taken.size(); ++i) Audio::PlayEffect(PickupSound(taken[i]), 1.0f, pitch);
  _pickups = taken.size();
}

void GameSounds::UpdateTaps(float pitch) {
  if (!Input::PrimaryButtonDown()) return;
  UiSystem* ui = UiSystem::Existing();
  SceneObject* hit = ui ? ui->Raycast(Input::PointerPosition()) : nullptr;
  // The ray may hit a graphic inside a button, hence the search through the parents.
  if (hit && hit->GetComponentInParent<Button>()) Audio::PlayEffect("tap", 0.8f, pitch);
}

void GameSounds::UpdateCountUp(float pitch) {
  if (!Scoring::Instance) return;
  int shown = Scoring::Instance->DisplayedScore();
  if (shown == _shownScore) return;
  float now = Time::RealTime();
  // Returning before _shownScore is updated keeps the change pending, so the final number still
  // ticks once the interval has passed.
  if (now - _lastTick < kTickInterval) return;
  _lastTick = now;
  // The blip rises with the count, an octave over the first thousand points.
  float rise = 1.0f + std::min(static_cast<float>(std::max(shown, 0)) / 1000.0f, 1.0f);
  Audio::PlayEffect("tick", 0.5f, rise * pitch);
  _shownScore = shown;
}

void GameSounds::UpdateStingers() {
  if (Progression* progression = Progression::Instance.Get()) {
    float ratio = progression->DisplayedRatio();
    // The fill starts over from empty each time the animation passes a level.
    if (progression->IsAnimating() && ratio + 0.5f < _barRatio) Audio::PlayEffect("levelup");
    _barRatio = ratio;
  }
  bool unlock = Unlock::Instance && Unlock::Instance->IsShown();
  // Sounds on the change from hidden to shown, not on each frame the pop-up stays open.
  if (unlock && !_unlockShown) Audio::PlayEffect("unlock");
  _unlockShown = unlock;
}
