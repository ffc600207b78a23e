#pragma once
// A switch between custom UI materials, kept for scenes that carry it. The game draws its UI with
// the canvas's own material, so the switch only tracks its flag and changes nothing on screen.
#include "platform/core/Component.h"
#include "platform/render/Material.h"

class UIMaterialSwitcher : public Component<UIMaterialSwitcher> {
 public:
  MaterialPtr MatUI;
  MaterialPtr MatUIFont;
  bool EnableCustomMats = false;

  bool PreviousEnable() const { return _previousEnable; }
  void Update() override { _previousEnable = EnableCustomMats; }

 private:
  bool _previousEnable = false;
};
