#pragma once
// The score of the current game: every scoring hit is worth the base points of the vehicle's type
// times the factor of what it hit, truncated. The total counts up on screen over a short real-time
// window after each hit, and a pop-up with the hit's points rises and fades in a world canvas.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/Common.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class RectTransform;
class Text;

class Scoring : public Component<Scoring> {
 public:
  struct VehicleTypeScoring {
    VehicleType Type = VehicleType::Simple;  // labels the row; rows are read by position
    int32_t BasePoint = 0;
  };
  struct HitTypeScoring {
    HitType Type = HitType::Ball;  // labels the row; rows are read by position
    float Factor = 0;
  };

  static Ref<Scoring> Instance;

  // Collisions per vehicle that can score, and the least game time between two of them.
  int32_t CollisionScoreCount = 0;
  float CollisionScoreCooldown = 0;
  // At the position of each VehicleType value (at least 3 rows) and HitType value (at least 5).
  std::vector<VehicleTypeScoring> VehicleScoring;
  std::vector<HitTypeScoring> HitScoring;
  Ref<Text> TextScore;
  // Seconds of real time.
  float ScoreUpdateDuration = 0;
  Ref<SceneObject> CanvasWorld;
  // A UI text with a UIPointsAnim. Pop-ups on screen together are laid out apart (PopupLayout),
  // each taking its text's width plus PointsPadding and its rectangle's height.
  Ref<SceneObject> PointsPrefab;
  Vector2 PointsPadding;
  // Told of every hit that scored, with its place and points (the effects shown there).
  std::function<void(VehicleType, HitType, Vector3, int32_t)> HitScored;

  // Ignored after EndScoring.
  void RegisterHit(VehicleType vehicleType, HitType hitType, Vector3 position);
  int32_t GetScore() const { return _currentScore; }
  void EndScoring() { _canScore = false; }
  bool CanScore() const { return _canScore; }
  int32_t DisplayedScore() const { return _displayedScore; }
  // factor × basePoints in single precision, truncated toward zero. Rows missing from the tables give 0.
  int32_t PointsFor(VehicleType vehicleType, HitType hitType) const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ShowPoints(int32_t points, Vector3 position);
  // Moves the new pop-up off those still shown, in its canvas's plane.
  void LayOut(RectTransform& popup, const Text* text);
  Vector2 LayoutSize(const RectTransform& popup, const Text* text) const;

  int32_t _currentScore = 0;
  int32_t _previousScore = 0;
  int32_t _displayedScore = 0;
  float _lastScoreUpdateTime = 0;
  float _lastTime = 0;
  bool _canScore = false;
  std::vector<Ref<RectTransform>> _shownPopups;
};
