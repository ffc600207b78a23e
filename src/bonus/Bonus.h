#pragma once
// A pick-up on the road. When a collider tagged "Ball" enters its trigger volume, it reports its kind
// through Taken (the game wires this to the controller's TriggerBonus), gives a tiny haptic pulse and
// is destroyed. Anything else passes through it.
#include <functional>

#include "common/Common.h"
#include "platform/core/Component.h"

class Bonus : public Component<Bonus> {
 public:
  BonusType Type = BonusType::Size;
  // Copied with the template, so every placed pick-up reports to the same handler.
  std::function<void(BonusType type, BonusRarity rarity)> Taken;

  BonusRarity Rarity() const { return _rarity; }

  void OnTriggerEnter(Collider& other) override;

 private:
  // Never set: every pick-up is common, and rarity changes nothing.
  BonusRarity _rarity = BonusRarity::Common;
  bool _taken = false;
};
