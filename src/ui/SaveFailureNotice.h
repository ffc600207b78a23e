#pragma once
// A small line near the top of the screen, "progress cannot be saved: <reason>", shown once per
// scene when the save file could not be written, then faded out. It never takes presses, so play
// goes on beneath it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CanvasGroup;
class Text;

class SaveFailureNotice : public Component<SaveFailureNotice> {
 public:
  Ref<CanvasGroup> Group;
  Ref<Text> Label;
  // Real seconds fully shown, then of the fade.
  float ShowDuration = 4;
  float FadeDuration = 0.5f;

  bool WasShown() const { return _shown; }

  void Start() override;
  void Update() override;

 private:
  bool _shown = false;
};
