/*
 * Runs the logo sequence as a chain of tweens, each started when the one before completes, and
 * ends by loading the saved map's scene. Without a logo the scene is loaded at once.
 */
#include "game/Boot.h"

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"
#include "save/SaveManager.h"

int32_t Boot::SceneIndexFor(uint8_t savedMap) const {
  for (const MapDesc& desc : MapDescs) {
    if (desc.SaveValue == savedMap) return desc.SceneIndex;
  }
  return DefaultMapSceneIndex;
}

void Boot::Start() {
  if (!LogoGroup) {
    LaunchGame();
    return;
  }
  CanvasGroup& logo = *LogoGroup;
  logo.SetAlpha(0);
  Ref<Boot> self = this;
  Tween::Fade(logo, 1, UIAlphaTransitionDuration).SetEase(UIAlphaTransitionTweenType).OnComplete([self] {
    if (!self || !self->LogoGroup) return;
    // A Duration shorter than the two fades counts as no pause between them.
    float hold = self->Duration - 2 * self->UIAlphaTransitionDuration;
    // With Duration 3 and fades of 0.5 the delay is 2, so the second fade ends at 3 seconds.
    Tween::Fade(*self->LogoGroup, 0, self->UIAlphaTransitionDuration)
        .SetEase(self->UIAlphaTransitionTweenType)
        .SetDelay(hold)
        .OnComplete([self] {
          if (self) self->LaunchGame();
        });
  });
}

void Boot::LaunchGame() {
  // Without a SaveManager, 255 goes through the same lookup and gives the default scene unless an
  // entry lists it.
  uint8_t map = SaveManager::Instance ? SaveManager::Instance->Map() : 255;
  GetEngine().LoadScene(SceneIndexFor(map));
}
