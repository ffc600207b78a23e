/*
 * Polls the save manager every frame until it reports a failure, then shows that text a single
 * time.
 */
#include "ui/SaveFailureNotice.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "save/SaveManager.h"

void SaveFailureNotice::Start() {
  _shown = false;
  if (Group) {
    Group->BlocksRaycasts = false;
    Group->SetAlpha(0);
  }
}

void SaveFailureNotice::Update() {
  if (_shown || !SaveManager::Instance) return;
  const std::string& failure = SaveManager::Instance->LastSaveFailure();
  if (failure.empty()) return;
  // Set before the label and group are checked, so the notice counts as shown even without them.
  _shown = true;
  if (Label) Label->SetText("progress cannot be saved: " + failure);
  if (!Group) return;
  // With the defaults it stays full for 4 seconds and is gone at 4.5.
  Group->SetAlpha(1);
  // Real time: the end-of-game slow motion must not hold the notice on screen.
  Tween::Fade(*Group, 0, FadeDuration).SetDelay(ShowDuration).SetRealTime();
}
