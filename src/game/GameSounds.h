#pragma once
// What the player hears of a map scene: it watches the game and asks the audio backend for named
// sounds (platform/sdk/Audio.h); it never touches the mixer itself.
//
// - Music: the calm loop while the menu is up, the driving one from the press on the ball.
// - The roll: a loop whose volume and pitch follow the ball's speed once it rolls.
// - Impacts of the ball, vehicles and buildings, from the physics' contact begins: the loudest
//   MaxImpactsPerFrame of a frame are played, louder with a larger impulse, lower for heavier hits,
//   panned by where the contact is on the screen (the blast by where the ball is).
// - The blast, pick-ups (one chime per kind), UI taps (a press on a button), the score's count-up
//   ticks (at most one per TickInterval, each a step higher while the count runs, slightly varied
//   by a generator of their own so the engine's random numbers do not move), the level bar's
//   level-ups and the unlock pop-up.
// - Slow motion pitches the effects down with the time scale (no lower than MinPitch).
// Each phase change and the blast write one information line with the audio position ("Sound: Roll
// at 3.42 s of audio", "Sound: Blast at ..."), which places the game on the timeline of a recorded mix.
#include <cstdint>
#include <vector>

#include "common/Common.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class Gameplay;

class GameSounds : public Component<GameSounds> {
 public:
  static constexpr int MaxImpactsPerFrame = 3;
  static constexpr float MinPitch = 0.3f;
  // Real seconds between two count-up ticks at the least, however fast the number runs.
  static constexpr float TickInterval = 0.09f;
  // Impulse (mass x speed) of a hit played at full volume.
  float FullImpulse = 20;
  // Ball speed of the loudest, highest roll.
  float FullRollSpeed = 30;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The slow-motion pitch factor for a time scale.
  static float PitchFor(float timeScale);
  // The pan of a point at `screenX` of a screen `width` pixels wide, `depth` in front of the camera:
  // the screen's edges are not quite hard left and right, and a point behind the camera is central.
  static float PanAt(float screenX, float width, float depth);
  // The count-up tick's pitch factor for the n-th tick (from 0) of a run of the count.
  static float TickPitch(int tick);

 private:
  struct Impact {
    const char* Name;
    float Impulse;
    float Pitch;
    Vector3 Point;
  };
  void OnContact(const SceneObject& a, const SceneObject& b, float impulse, Vector3 point);
  // Where a world point sounds, seen from the main camera.
  static float PanOf(Vector3 world);
  // A uniform number in [low, high) from the sounds' own generator.
  float Vary(float low, float high);
  void PlayImpacts(float pitch);
  void UpdateMusic(const Gameplay& gameplay);
  void UpdateRoll(const Gameplay& gameplay, float pitch);
  void UpdatePickups(const Gameplay& gameplay, float pitch);
  void UpdateTaps(float pitch);
  void UpdateCountUp(float pitch);
  void UpdateStingers();

  std::vector<Impact> _impacts;
  Phase _phase = Phase::Count;
  size_t _pickups = 0;
  int _shownScore = 0;
  float _lastTick = -1;
  int _ticksInRun = 0;
  uint32_t _variation = 0x2545F491u;
  float _barRatio = 0;
  bool _unlockShown = false;
  bool _observing = false;
  const char* _music = nullptr;
};
