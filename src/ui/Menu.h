#pragma once
// The map scene's menu screen: a toggle button that opens and closes the menu panel (which holds
// the vibration switch), and the in-game score display kept off screen until a game is launched.
// Positions are anchored positions: the panel closes to x = 0, the score hides at y = 0 and the
// toggle button leaves to x = 0, so the scene anchors each at a screen edge with its pivot outside.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class RectTransform;
class UiImage;
struct Sprite;

class Menu : public Component<Menu> {
 public:
  Ref<RectTransform> MenuToggleButton;
  Ref<RectTransform> MenuRectTransform;
  Ref<RectTransform> TextScore;
  // Seconds of every move of the menu.
  float UITransitionDuration = 0.3f;
  Ref<UiImage> ImageVibration;
  std::shared_ptr<const Sprite> SpriteVibrationOn;
  std::shared_ptr<const Sprite> SpriteVibrationOff;

  void ShowMenu(bool show);
  void ToggleShowMenu() { ShowMenu(!_showMenu); }
  // Flips and saves the setting at once; the strong pulse that follows is felt only when it is on.
  void ToggleVibration();
  // The game starts: the score display slides in, the toggle button out, the panel closes.
  void LaunchGame();

  bool IsMenuShown() const { return _showMenu; }

  void Start() override;

 private:
  void ShowVibrationSetting();

  bool _showMenu = false;
  Vector3 _position;
  Vector3 _hiddenPosition;
  Vector3 _scorePos;
  Vector3 _hiddenScorePos;
  Vector3 _hiddenButtonPos;
};
