#pragma once
// A hint overlay with a left and a right text, each rocking gently: it fades in once the player has
// idled in the menu for TimeApparition seconds of game time after the logo has gone, and fades out
// for good when a game is launched. Nothing of it is saved; every scene starts it over.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CanvasGroup;
class RectTransform;
class Text;
class UILogo;

class Tutorial : public Component<Tutorial> {
 public:
  // Set when the component is created; a scene may have none.
  static Ref<Tutorial> Instance;

  // Carries a CanvasGroup.
  Ref<RectTransform> GroupTutorial;
  Ref<Text> TextLeft;
  Ref<Text> TextRight;
  // The scene's logo; the idle count waits while it is shown.
  Ref<UILogo> LogoRef;
  // Degrees either side, and seconds of one swing from one side to the other.
  float TextWiggleRotation = 4;
  float TextWiggleDuration = 1;
  float TimeApparition = 3;
  float ApparitionDuration = 0.4f;

  void Hide();
  float ApparitionTime() const { return _apparitionTime; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ResetTime();
  void WiggleAnim(RectTransform& rect);

  Ref<CanvasGroup> _groupCanvas;
  float _startTime = 0;
  float _previousTime = 0;
  float _apparitionTime = 0;
  bool _ingame = false;
};
