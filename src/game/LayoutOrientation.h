#pragma once
// The screens of a map scene are laid out for the way the screen is held when the scene is built.
// When it is turned the other way while the menu waits (no game under way, the level bar still),
// the scene is rebuilt for it, behind the curtain; during a game the layout stays, fitted whole into
// the turned screen, until the game's own reload.
#include <functional>

#include "platform/core/Component.h"

class LayoutOrientation final : public Component<LayoutOrientation> {
 public:
  // Whether the scene's screens were laid out for a screen wider than tall.
  bool BuiltLandscape = false;
  // Covers the screen and builds the scene again.
  std::function<void()> Reload;

  void Update() override;

 private:
  bool _reloading = false;
};
