/*
 * Start subscribes to an animator flag, and SetShown turns each value it reports into an alpha and
 * a looping tween, whose handle is kept for cancelling.
 */
#include "content/FingerHint.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

void FingerHint::Start() {
  Animator* animator = GetComponent<Animator>();
  if (!animator) return;
  Ref<FingerHint> self = this;
  animator->Listen("Enabled", [self](bool enabled) {
    if (self) self->SetShown(enabled);
  });
}

void FingerHint::SetShown(bool shown) {
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->SetAlpha(shown ? 1.0f : 0.0f);
  RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) return;
  // A repeated "on" must not start a second tween, which would take a position in mid-bob for the
  // rest position.
  if (shown && !_bob.Alive()) {
    Vector3 rest = rect->AnchoredPosition3D();
    _bob = Tween::AnchoredMove(*rect, rest + Vector3(0, -BobDistance, 0), BobDuration)
               .SetEase(Ease::InOutSine)
               .SetPingPong(-1);
  } else if (!shown) {
    _bob.Cancel();
  }
}
