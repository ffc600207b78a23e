#include "scoring/Scoring.h"

#include <climits>
#include <cmath>
#include <string>

#include "common/Saturating.h"
#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Text.h"

Ref<Scoring> Scoring::Instance;

void Scoring::Awake() { Instance = this; }

void Scoring::Start() {
  _currentScore = _previousScore = _displayedScore = 0;
  _lastTime = 0;
  _canScore = true;
}

int32_t Scoring::PointsFor(VehicleType vehicleType, HitType hitType) const {
  auto v = static_cast<size_t>(vehicleType);
  auto h = static_cast<size_t>(hitType);
  if (v >= VehicleScoring.size() || h >= HitScoring.size()) return 0;
  return SaturatingTruncate(HitScoring[h].Factor * static_cast<float>(VehicleScoring[v].BasePoint));
}

void Scoring::RegisterHit(VehicleType vehicleType, HitType hitType, Vector3 position) {
  if (!_canScore) return;
  int32_t points = PointsFor(vehicleType, hitType);
  _previousScore = _currentScore;
  _displayedScore = _currentScore;
  _currentScore = SaturatingAdd(_currentScore, points);
  _lastScoreUpdateTime = Time::RealTime();
  ShowPoints(points, position);
  if (HitScored) HitScored(vehicleType, hitType, position, points);
}

void Scoring::ShowPoints(int32_t points, Vector3 position) {
  if (!PointsPrefab) return;
  Transform* canvas = CanvasWorld ? &CanvasWorld->GetTransform() : nullptr;
  SceneObject* popup = GetEngine().Instantiate(*PointsPrefab, position, Quaternion::Identity(), canvas);
  if (Text* text = popup->GetComponentInChildren<Text>(true)) text->SetText(std::to_string(points));
}

void Scoring::Update() {
  float now = Time::RealTime();
  float u = _lastScoreUpdateTime;
  float d = ScoreUpdateDuration;
  if (u <= now && now < u + d && _displayedScore != _currentScore) {
    float t = (now - u) / d;
    float shown = static_cast<float>(_previousScore) + (static_cast<float>(_currentScore) - static_cast<float>(_previousScore)) * t;
    _displayedScore = static_cast<int32_t>(std::trunc(shown));
    if (TextScore) TextScore->SetText(std::to_string(_displayedScore));
  }
  // The window ended since the previous frame: always finish on the exact total.
  if (_lastTime < u + d && u + d <= now) {
    _displayedScore = _currentScore;
    if (TextScore) TextScore->SetText(std::to_string(_currentScore));
  }
  _lastTime = now;
}
