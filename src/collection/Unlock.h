#pragma once
// The one pop-up for everything gained outside the shop's own purchase: a title, a description and
// a live 3D instance of the gained thing, placed by a preset. A Show while shown replaces the
// content in place; one OK closes it. One per map scene, reached through Instance.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class RectTransform;
class Text;
class UiImage;

class Unlock : public Component<Unlock> {
 public:
  struct TransformRenderSettings {
    std::string Name;
    Vector3 Position;
    // Euler angles, degrees.
    Vector3 Rotation;
    Vector3 Scale = Vector3::One();
  };

  static Ref<Unlock> Instance;

  Ref<RectTransform> UnlockGroup;
  Ref<RectTransform> UnlockWindow;
  Ref<UiImage> UnlockBackground;
  Ref<Transform> TransformRender;
  Ref<Text> TextTitle;
  Ref<Text> TextDescription;
  float UIShowTransitionDuration = 0.3f;
  std::vector<TransformRenderSettings> RenderSettings;

  // `settingsIndex` picks a preset; negative: the render transform's own placement at creation.
  // A missing `obj` logs "passed null obj title=<title>" and shows nothing.
  void Show(const SceneObject* obj, const std::string& title, const std::string& desc, int settingsIndex = -1);
  void OnButtonOK();
  void Hide();

  bool IsShown() const { return _shown; }

  void Awake() override;

 private:
  const TransformRenderSettings& PresetAt(int settingsIndex) const;

  float _bgColorA = 1;
  Vector3 _windowScale = Vector3::One();
  bool _shown = false;
  TransformRenderSettings _defaultRenderSettings;
};
