#pragma once
// The curtain of a map scene: a full-screen image that starts black and fades out when the scene
// opens, and fades back to black before the scene is loaded again.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class RectTransform;
class UiImage;

class SceneChange : public Component<SceneChange> {
 public:
  // Length of each fade, in seconds.
  float UITransitionDuration = 0;

  // Covers the screen, then asks the game controller to reload the scene.
  void TriggerSceneReload();

  void Start() override;

 private:
  Ref<RectTransform> _rectTransform;
  Ref<UiImage> _image;
};
