#pragma once
// The boot scene's logo: fades in, stays, fades out exactly Duration seconds after the start, then
// loads the scene of the map the player last chose.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

class CanvasGroup;

class Boot : public Component<Boot> {
 public:
  struct MapDesc {
    // A map value as saved.
    uint8_t SaveValue = 0;
    int32_t SceneIndex = 0;
  };

  // From boot start to the map load, in seconds.
  float Duration = 0;
  float UIAlphaTransitionDuration = 0;
  Ease UIAlphaTransitionTweenType = Ease::Linear;
  Ref<CanvasGroup> LogoGroup;
  std::vector<MapDesc> MapDescs;
  // Loaded when no entry matches the saved map.
  int32_t DefaultMapSceneIndex = 0;

  // The first entry for `savedMap`, else the default.
  int32_t SceneIndexFor(uint8_t savedMap) const;

  void Start() override;

 private:
  void LaunchGame();
};
