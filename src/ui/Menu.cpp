/*
 * Slides the menu panel, the score and the toggle button between the position laid out in the
 * scene and a hidden one at zero on one axis. Start records those positions, so it has to run
 * before ShowMenu or LaunchGame, which tween to the stored vectors.
 */
#include "ui/Menu.h"

#include "economy/Economy.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"
#include "ui/TweenUtils.h"

namespace {
bool VibrationOn() { return SaveManager::Instance ? SaveManager::Instance->Vibration() : true; }
}  // namespace

void Menu::Start() {
  _showMenu = false;
  if (MenuRectTransform) {
    _position = MenuRectTransform->AnchoredPosition3D();
    // Only x is zeroed: a panel laid out at (-200, 50, 0) hides at (0, 50, 0).
    _hiddenPosition = {0, _position.y, _position.z};
    MenuRectTransform->SetAnchoredPosition3D(_hiddenPosition);
  }
  if (TextScore) {
    _scorePos = TextScore->AnchoredPosition3D();
    _hiddenScorePos = {_scorePos.x, 0, _scorePos.z};
    TextScore->SetAnchoredPosition3D(_hiddenScorePos);
  }
  // The button stays where it is; just its exit target is worked out, for LaunchGame.
  if (MenuToggleButton) {
    Vector3 button = MenuToggleButton->AnchoredPosition3D();
    _hiddenButtonPos = {0, button.y, button.z};
  }
  ShowVibrationSetting();
  if (MenuRectTransform) MenuRectTransform->GetSceneObject().SetActive(false);
}

void Menu::ShowMenu(bool show) {
  _showMenu = show;
  if (!MenuRectTransform) return;
  if (show) {
    MenuRectTransform->GetSceneObject().SetActive(true);
    // A hide still running ends by deactivating the panel, so it must not complete after the panel
    // has been reopened.
    TweenUtils::StopHide(*MenuRectTransform);
    Tween::AnchoredMove(*MenuRectTransform, _position, UITransitionDuration).SetEase(Ease::OutBack);
  } else {
    Ref<RectTransform> panel = MenuRectTransform;
    Tween::AnchoredMove(*panel, _hiddenPosition, UITransitionDuration).SetEase(Ease::InBack).OnComplete([panel] {
      if (panel) panel->GetSceneObject().SetActive(false);
    });
  }
}

void Menu::ToggleVibration() {
  // Saved before the icon is refreshed, because ShowVibrationSetting reads the setting back
  // through VibrationOn.
  if (Economy::Instance) Economy::Instance->SaveVibration(!VibrationOn());
  ShowVibrationSetting();
  Vibrations::Vibrate(VibrationMode::Big);
}

void Menu::ShowVibrationSetting() {
  if (ImageVibration) ImageVibration->SpriteRef = VibrationOn() ? SpriteVibrationOn : SpriteVibrationOff;
}

void Menu::LaunchGame() {
  if (TextScore) Tween::AnchoredMove(*TextScore, _scorePos, UITransitionDuration).SetEase(Ease::OutBack);
  if (MenuToggleButton) {
    Ref<RectTransform> button = MenuToggleButton;
    Tween::AnchoredMove(*button, _hiddenButtonPos, UITransitionDuration).SetEase(Ease::InBack).OnComplete([button] {
      if (button) button->GetSceneObject().SetActive(false);
    });
  }
  ShowMenu(false);
}
