#pragma once
// The steering hint: a left and a right text, each rocking gently, shown where steering happens:
// it fades in TimeApparition seconds of game time into a roll, for as long as the player has not
// steered in this run, and fades out at the first steer or when the roll ends. Never in the menu.
// Whether the player has steered is kept for the run (not saved): a player who has steered once
// is not shown the hint again.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CanvasGroup;
class RectTransform;
class Text;

class Tutorial : public Component<Tutorial> {
 public:
  // Set when the component is created; a scene may have none.
  static Ref<Tutorial> Instance;

  // Carries a CanvasGroup.
  Ref<RectTransform> GroupTutorial;
  Ref<Text> TextLeft;
  Ref<Text> TextRight;
  // Degrees either side, and seconds of one swing from one side to the other.
  float TextWiggleRotation = 4;
  float TextWiggleDuration = 1;
  // Seconds into the roll before the hint shows, so the launch itself is seen first.
  float TimeApparition = 0.3f;
  float ApparitionDuration = 0.4f;

  // The roll began: the hint is due, unless the player has steered in this run.
  void OnRollStarted();
  // The player steered: the hint leaves and does not come back in this run.
  static void NotifySteered();
  // The roll is over (or the game leaves the menu before one): the hint leaves.
  void Hide();

  static bool HasSteered() { return _steered; }
  // Forgets the steer, as a new run would (tests).
  static void ResetRun() { _steered = false; }
  bool IsShowing() const { return _showing; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void WiggleAnim(RectTransform& rect);

  static inline bool _steered = false;
  Ref<CanvasGroup> _groupCanvas;
  // Game time at which a due hint shows; negative when none is due.
  float _showAt = -1;
  bool _showing = false;
};
