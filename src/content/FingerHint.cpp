#include "content/FingerHint.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/time/GameClock.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace {
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
}  // namespace

FingerHint::Pose FingerHint::PoseAt(float phase) {
  // 0-0.15 the hand comes in and presses, 0.15-0.6 it pulls back, 0.6-0.75 it lets go and fades,
  // the rest is a pause before the next press.
  Pose pose;
  if (phase < 0.15f) {
    float t = phase / 0.15f;
    pose.Scale = 1.15f - 0.25f * Smooth(t);
    pose.Alpha = Smooth(t * 1.5f);
  } else if (phase < 0.6f) {
    pose.Down = Smooth((phase - 0.15f) / 0.45f);
    pose.Scale = 0.9f;
  } else if (phase < 0.75f) {
    float t = (phase - 0.6f) / 0.15f;
    pose.Down = 1;
    pose.Scale = 0.9f + 0.25f * Smooth(t);
    pose.Alpha = 1 - Smooth(t);
  } else {
    pose.Down = 1;
    pose.Alpha = 0;
  }
  return pose;
}

void FingerHint::Start() {
  if (Hand) _handRest = Hand->AnchoredPosition();
  Animator* animator = GetComponent<Animator>();
  if (!animator) return;
  Ref<FingerHint> self = this;
  animator->Listen("Enabled", [self](bool enabled) {
    if (self) self->SetShown(enabled);
  });
}

void FingerHint::SetShown(bool shown) {
  // Hidden after being shown: the player pressed the ball.
  if (!shown && _shown) ++_pressesSeen;
  if (shown && _pressesSeen >= ShowForPresses) shown = false;
  if (shown && !_shown) _startTime = Time::RealTime();
  _shown = shown;
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->SetAlpha(shown ? 1.0f : 0.0f);
}

void FingerHint::Update() {
  if (!_shown || Period <= 0) return;
  float phase = std::fmod(Time::RealTime() - _startTime, Period) / Period;
  Pose pose = PoseAt(phase);
  if (Hand) {
    Hand->SetAnchoredPosition({_handRest.x, _handRest.y - pose.Down * DragDistance});
    Hand->GetTransform().SetLocalScale({pose.Scale, pose.Scale, 1});
    if (UiImage* image = Hand->GetComponent<UiImage>()) image->SetColor({1, 1, 1, pose.Alpha});
  }
  if (PressRing) {
    // The ring grows out of the press and fades while the hand pulls.
    float ring = phase < 0.15f ? 0.0f : std::min((phase - 0.15f) / 0.45f, 1.0f);
    PressRing->GetTransform().SetLocalScale({0.6f + 0.6f * ring, 0.6f + 0.6f * ring, 1});
    if (UiImage* image = PressRing->GetComponent<UiImage>()) {
      image->SetColor({1, 1, 1, phase < 0.15f || phase > 0.75f ? 0.0f : 0.8f * (1 - ring * 0.7f)});
    }
  }
}
