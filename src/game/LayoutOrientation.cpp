#include "game/LayoutOrientation.h"

#include "game/Gameplay.h"
#include "platform/device/Device.h"
#include "progression/Progression.h"

void LayoutOrientation::Update() {
  if (_reloading || !Reload) return;
  Device::ScreenSize screen = Device::Screen();
  if ((screen.Width > screen.Height) == BuiltLandscape) return;
  if (!Gameplay::Instance || Gameplay::Instance->IsInGameplay()) return;
  // The bar pays the rewards it reaches as it fills: let it finish first.
  if (Progression::Instance && Progression::Instance->IsAnimating()) return;
  _reloading = true;
  Reload();
}
