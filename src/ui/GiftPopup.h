#pragma once
// The pop-up that announces a gift: a picture of it turning in a 3D preview, a title, a line of text
// and a button that closes it. Its dimmed backdrop takes every press while it is up.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Text;
class Transform;

class GiftPopup : public Component<GiftPopup> {
 public:
  static Ref<GiftPopup> Instance;

  // Active while shown.
  Ref<SceneObject> Panel;
  Ref<Text> Title;
  Ref<Text> Description;
  // The preview's stage: a copy of the gift is placed under it.
  Ref<Transform> Stage;
  // The button that closes it (for the built-in player).
  Ref<Transform> CloseButton;

  // Replaces what is shown, if anything.
  void Show(const SceneObject& item, const std::string& title, const std::string& description);
  void Hide();
  bool IsShown() const;
  // Times shown since the scene started.
  int ShownCount() const { return _shownCount; }

  void Awake() override;

 private:
  int _shownCount = 0;
};
