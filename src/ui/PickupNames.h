#pragma once
// The name of a pick-up kind, popped up over the road the first time that kind is taken in the
// run, so a new player learns what the shapes do without a word before the game. Beside the name
// stands the kind's symbol (the silhouette of its model), so the pop-up is told apart by shape as
// well as by colour. Each kind is named once per run (kept in memory, not saved). One per map
// scene, reached through Instance.
#include <array>
#include <memory>
#include <string>

#include "common/Common.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"

class CanvasGroup;
class RectTransform;
class Text;
class UiImage;
struct Sprite;

class PickupNames : public Component<PickupNames> {
 public:
  static Ref<PickupNames> Instance;

  // Carries a CanvasGroup; inactive while no name shows.
  Ref<RectTransform> Popup;
  Ref<Text> Label;
  // Each kind's name, localised, and the colour it is written in (the pick-up's own), by BonusType.
  std::array<std::string, EnumCount<BonusType>()> Names;
  std::array<Color, EnumCount<BonusType>()> NameColors;
  // The image beside the name and each kind's symbol for it, by BonusType; tinted as the name.
  Ref<UiImage> Symbol;
  std::array<std::shared_ptr<const Sprite>, EnumCount<BonusType>()> Symbols;
  float PopDuration = 0.25f;
  float HoldDuration = 1.2f;
  float FadeDuration = 0.3f;

  // A pick-up of `type` was taken: its name shows if this kind has not been named in the run yet.
  // Gives whether it showed.
  bool OnTaken(BonusType type);

  static bool Named(BonusType type) { return _named[static_cast<size_t>(type)]; }
  // Forgets the kinds named, as a new run would (tests).
  static void ResetRun() { _named = {}; }
  bool IsShown() const { return _shown; }

  void Awake() override;
  void Start() override;

 private:
  static inline std::array<bool, EnumCount<BonusType>()> _named{};
  bool _shown = false;
  int _generation = 0;
};
