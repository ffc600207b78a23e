#include "scoring/Scoring.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "common/Saturating.h"
#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/time/GameClock.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scoring/PopupLayout.h"

Ref<Scoring> Scoring::Instance;

void Scoring::Awake() { Instance = this; }

void Scoring::Start() {
  _shownPopups.clear();
  _currentScore = _previousScore = _displayedScore = 0;
  _lastTime = 0;
  _canScore = true;
}

int32_t Scoring::PointsFor(VehicleType vehicleType, HitType hitType) const {
  auto v = static_cast<size_t>(vehicleType);
  auto h = static_cast<size_t>(hitType);
  // A negative enum value becomes a huge size_t in the casts above, so this one test covers both
  // ends of the range.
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
  Text* text = popup->GetComponentInChildren<Text>(true);
  if (text) text->SetText(std::to_string(points));
  if (auto* rect = popup->GetComponent<RectTransform>()) LayOut(*rect, text);
}

Vector2 Scoring::LayoutSize(const RectTransform& popup, const Text* text) const {
  Vector2 size = popup.SizeDelta;
  float width = text ? text->PreferredSize().x : 0;
  if (width > 0) size.x = width + PointsPadding.x;
  size.y += PointsPadding.y;
  // Unscaled: the pop-in's scale passes, the place stays.
  return size;
}

void Scoring::LayOut(RectTransform& popup, const Text* text) {
  std::erase_if(_shownPopups, [](const Ref<RectTransform>& shown) { return !shown; });
  std::vector<PopupBox> boxes;
  boxes.reserve(_shownPopups.size());
  for (const Ref<RectTransform>& shown : _shownPopups) {
    boxes.push_back({shown->GetTransform().LocalPosition().XY(), LayoutSize(*shown, shown->GetComponent<Text>())});
  }
  // Where the copy was just placed, at its hit, in the canvas's space. A copy of a template whose
  // rectangle was never laid out keeps the template's anchored position, which the next layout
  // would put it back to: so the place is written as an anchored position, measured from where
  // anchored zero lies.
  Transform& place = popup.GetTransform();
  Vector3 at = place.LocalPosition();
  popup.SetAnchoredPosition3D(Vector3::Zero());
  Vector3 origin = place.LocalPosition();
  Vector2 spot = PopupLayout::Place(at.XY(), LayoutSize(popup, text), boxes);
  popup.SetAnchoredPosition3D(Vector3(spot, at.z) - origin);
  _shownPopups.emplace_back(&popup);
}

void Scoring::Update() {
  float now = Time::RealTime();
  float u = _lastScoreUpdateTime;
  float d = ScoreUpdateDuration;
  // With a duration of 0 this condition cannot hold, which also keeps the division below from
  // dividing by zero.
  if (u <= now && now < u + d && _displayedScore != _currentScore) {
    float t = (now - u) / d;
    // From 100 to 150 over 0.5 s, a frame 0.25 s after the hit has t = 0.5 and shows 125.
    float shown = static_cast<float>(_previousScore) + (static_cast<float>(_currentScore) - static_cast<float>(_previousScore)) * t;
    _displayedScore = static_cast<int32_t>(std::trunc(shown));
    if (TextScore) TextScore->SetText(std::to_string(_displayedScore));
  }
  // The window ended since the previous frame: always finish on the exact total.
  if (_lastTime < u + d && u + d <= now) {
    _displayedScore = _currentScore;
    if (TextScore) TextScore->SetText(std::to_string(_currentScore));
  }
  // Remembering this frame's time lets the window's end be detected once, on the frame that
  // crosses it.
  _lastTime = now;
}
