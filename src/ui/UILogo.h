#pragma once
// The game's logo over the first map scene of a run: its pieces pop in one after another and bob
// while it waits; the first press anywhere dismisses it, the pieces shrinking away last one first.
// Later scenes of the run start without it.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

class UiImage;

class UILogo : public Component<UILogo> {
 public:
  // The pieces, in pop-in order.
  std::vector<Ref<UiImage>> ImageRefs;
  Ease ApparitionType = Ease::OutBack;
  float ApparitionDuration = 0.4f;
  float ApparitionDelay = 0.1f;
  float ApparitionInitialDelay = 0.3f;
  Ease StandbyType = Ease::InOutSine;
  float StandbyAmplitude = 10;
  // One way of a bob.
  float StandbyDuration = 1;
  Ease HideType = Ease::InBack;
  float HideDuration = 0.25f;
  float HideDelay = 0.08f;
  // Called when the logo is dismissed (scene wiring).
  std::vector<std::function<void()>> HideEvent;

  void ShowLogo();
  void HideLogo();
  bool IsShown() const { return _shown; }

  // The next logo created shows itself, as in a new run (for tools and tests that play several runs
  // in one process).
  static void ResetRun() { s_firstTime = true; }
  // The next logo created will show itself (it is the run's first).
  static bool FirstTimeInRun() { return s_firstTime; }

  void Awake() override;
  void Update() override;

 private:
  void OnApparitionCompleted(const Ref<UiImage>& piece);

  bool _shown = false;
  // No logo has been shown yet in this run.
  static inline bool s_firstTime = true;
};
