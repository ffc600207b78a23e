/*
 * Turns the state of the game into sound requests, mostly by polling: each frame Update compares
 * the phase, score, pick-ups, level bar and unlock pop-up with what it saw last and plays a sound
 * for the difference. Contacts are pushed instead: the physics observer set in Start queues them
 * in _impacts, and the next Update plays the loudest and empties the queue. The blast comes
 * through a callback on the game controller. OnDestroy takes the observer off and silences the
 * roll.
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
#include "platform/render/Camera.h"
#include "platform/sdk/Audio.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "progression/Progression.h"
#include "scoring/Scoring.h"

namespace {
// A pause in the count longer than this (real seconds) starts the ticks' rise over.
constexpr float kTickRunGap = 0.4f;
constexpr int kTicksPerOctave = 24;
// How far from the centre a sound at the screen's edge is placed, and how much the middle of the
// screen is widened (the crash pile sits near the centre; a linear spread would leave it mono).
constexpr float kPanWidth = 0.9f;
constexpr float kPanCurve = 0.6f;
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

float GameSounds::PitchFor(float timeScale) { return std::clamp(timeScale, MinPitch, 1.0f); }

// A power below 1 pushes small offsets outwards: at x 600 of 1000 pixels the offset is 0.2,
// 0.2^0.6 is about 0.38, and times kPanWidth the pan is about 0.34. The sign is left out of the
// power, which has no real result for a negative base, and put back after it.
float GameSounds::PanAt(float screenX, float width, float depth) {
  if (!(width > 0) || !(depth > 0)) return 0;
  float x = std::clamp(2.0f * screenX / width - 1.0f, -1.0f, 1.0f);
  return std::copysign(std::pow(std::fabs(x), kPanCurve), x) * kPanWidth;
}

// Equal steps of a 24th of an octave: tick 12 gives about 1.41, and from tick 24 on the factor
// stays at 2.
float GameSounds::TickPitch(int tick) {
  return std::pow(2.0f, static_cast<float>(std::clamp(tick, 0, kTicksPerOctave)) / static_cast<float>(kTicksPerOctave));
}

float GameSounds::PanOf(Vector3 world) {
  Camera* camera = Camera::Main();
  if (!camera) return 0;
  Vector3 screen = camera->WorldToScreenPoint(world);
  return PanAt(screen.x, static_cast<float>(camera->PixelWidth()), screen.z);
}

float GameSounds::Vary(float low, float high) {
  // One xorshift step. The state must not be zero, or it would stay zero; the seed is not. The top
  // 24 bits divided by 2^24 give a fraction below 1 that a float holds exactly.
  _variation ^= _variation << 13;
  _variation ^= _variation >> 17;
  _variation ^= _variation << 5;
  return low + (high - low) * static_cast<float>(_variation >> 8) / 16777216.0f;
}

void GameSounds::Start() {
  PhysicsSystem::Of(GetEngine()).SetContactObserver([this](const PhysicsSystem::ContactReport& contact) {
    if (contact.A && contact.B) OnContact(*contact.A, *contact.B, contact.Impulse, contact.Point);
  });
  _observing = true;
  if (Gameplay::Instance) {
    // Captures nothing and looks the game controller up when the blast fires, so the pan comes
    // from the ball's position at that moment.
    Gameplay::Instance->EffectFired = [] {
      float pan = 0;
      if (Gameplay::Instance && Gameplay::Instance->WreckingBall) pan = PanOf(Gameplay::Instance->WreckingBall->GetTransform().Position());
      Log::Info("Sound: Blast at {:.2f} s of audio", Audio::MixedSeconds());
      Audio::PlayEffect("blast", 1.0f, PitchFor(Time::TimeScale()), pan);
    };
  }
}

void GameSounds::OnDestroy() {
  if (_observing) PhysicsSystem::Of(GetEngine()).SetContactObserver(nullptr);
  Audio::SetLoop("roll", 0, 1);
}

void GameSounds::OnContact(const SceneObject& a, const SceneObject& b, float impulse, Vector3 point) {
  auto has = [&](std::string_view tag) { return a.CompareTag(tag) || b.CompareTag(tag); };
  bool ball = has(Tags::Ball), vehicle = has(Tags::Vehicle), building = has(Tags::Building);
  const char* name = nullptr;
  // Buildings are tested first, so a ball or vehicle hitting one always gets the building sound.
  // The vehicle pair has to test both sides itself, since has() is already true when one side
  // matches.
  if (building && (ball || vehicle)) {
    name = "impact_building";
  } else if (ball && vehicle) {
    name = "impact_ball";
  } else if (a.CompareTag(Tags::Vehicle) && b.CompareTag(Tags::Vehicle)) {
    name = "impact_vehicle";
  }
  if (!name || impulse < FullImpulse * kQuietestImpact) return;
  // Heavier hits sound lower.
  float pitch = std::clamp(1.25f - 0.5f * impulse / FullImpulse, 0.7f, 1.25f);
  // The slow-motion factor is left out of the stored pitch; PlayImpacts multiplies it in. An
  // impulse of half FullImpulse gets 1.25 - 0.25 = 1, a full one 0.75.
  _impacts.push_back({name, impulse, pitch, point});
}

void GameSounds::Update() {
  Gameplay* gameplay = Gameplay::Instance.Get();
  float pitch = PitchFor(Time::TimeScale());
  if (gameplay) {
    // _phase starts as Count, so the first frame with a game controller logs its phase too.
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
  // Loudest first, so that the cut below drops the softest. Impacts over the limit are lost, not
  // put off to the next frame.
  std::sort(_impacts.begin(), _impacts.end(), [](const Impact& x, const Impact& y) { return x.Impulse > y.Impulse; });
  if (_impacts.size() > MaxImpactsPerFrame) _impacts.resize(MaxImpactsPerFrame);
  for (const Impact& impact : _impacts) {
    // Soft hits stay audible under the pile: the volume grows slower than the impulse.
    float volume = 0.25f + 0.75f * std::pow(std::min(impact.Impulse / FullImpulse, 1.0f), 0.7f);
    Audio::PlayEffect(impact.Name, volume, impact.Pitch * pitch, PanOf(impact.Point));
  }
  _impacts.clear();
}

void GameSounds::UpdateMusic(const Gameplay& gameplay) {
  bool playing = gameplay.IsInGameplay() || gameplay.CurrentPhase() != Phase::Launch;
  const char* music = playing ? "music_play" : "music_menu";
  // Compares addresses, not text, which works because both names come from the line above. _music
  // starts as null, so the first call starts the music.
  if (music == _music) return;
  _music = music;
  Audio::PlayMusic(music);
}

void GameSounds::UpdateRoll(const Gameplay& gameplay, float pitch) {
  float speed = 0;
  if (gameplay.CurrentPhase() != Phase::Launch && gameplay.WreckingBall) {
    if (const Rigidbody* body = gameplay.WreckingBall->GetComponent<Rigidbody>()) speed = body->Velocity().Magnitude();
  }
  // At half FullRollSpeed the loop plays at volume 0.5 and pitch 0.5 + 0.4 = 0.9; above full speed
  // both stay at their top. Before the launch the speed is 0, which keeps the loop silent.
  float ratio = std::min(speed / FullRollSpeed, 1.0f);
  Audio::SetLoop("roll", ratio, (0.5f + 0.8f * ratio) * pitch);
}

void GameSounds::UpdatePickups(const Gameplay& gameplay, float pitch) {
  const std::vector<BonusType>& taken = gameplay.TakenBonuses();
  // _pickups is the number of entries already heard, so each new entry chimes once as long as the
  // list only grows.
  for (size_t i = _pickups; i < taken.size(); ++i) Audio::PlayEffect(PickupSound(taken[i]), 0.7f, pitch);
  _pickups = taken.size();
}

void GameSounds::UpdateTaps(float pitch) {
  if (!Input::PrimaryButtonDown()) return;
  UiSystem* ui = UiSystem::Existing();
  SceneObject* hit = ui ? ui->Raycast(Input::PointerPosition()) : nullptr;
  if (hit && hit->GetComponentInParent<Button>()) Audio::PlayEffect("tap", 0.8f, pitch);
}

void GameSounds::UpdateCountUp(float pitch) {
  if (!Scoring::Instance) return;
  int shown = Scoring::Instance->DisplayedScore();
  if (shown == _shownScore) return;
  float now = Time::RealTime();
  // Returning without storing the shown score keeps the change pending, so the last number of a
  // count still gets its tick once the interval is over.
  if (now - _lastTick < TickInterval) return;
  _ticksInRun = now - _lastTick > kTickRunGap ? 0 : _ticksInRun + 1;
  _lastTick = now;
  // A tiny blip a step higher with every tick of the run, never twice quite the same.
  Audio::PlayEffect("tick", Vary(0.2f, 0.28f), TickPitch(_ticksInRun) * Vary(0.99f, 1.01f) * pitch);
  _shownScore = shown;
}

void GameSounds::UpdateStingers() {
  if (Progression* progression = Progression::Instance.Get()) {
    // A drop of more than half the bar counts as a passed level: 0.95 to 0.05 plays the sound, 0.4
    // to 0 does not. The ratio is stored even when nothing is animating, so a later frame is
    // compared with the bar as last seen.
    float ratio = progression->DisplayedRatio();
    // The fill starts over from empty each time the animation passes a level.
    if (progression->IsAnimating() && ratio + 0.5f < _barRatio) Audio::PlayEffect("levelup");
    _barRatio = ratio;
  }
  bool unlock = Unlock::Instance && Unlock::Instance->IsShown();
  if (unlock && !_unlockShown) Audio::PlayEffect("unlock");
  _unlockShown = unlock;
}
