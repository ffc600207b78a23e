#pragma once
// The map scene's advertising UI: the desktop ad player's full-screen card (a showcase of a skin the
// player does not own yet, with a countdown), and the money stack that the forced-ad gift shows in
// the unlock pop-up.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/sdk/LocalAdPlayer.h"

class Engine;
class Gameplay;
class Text;
class Transform;
class UiImage;

// The card the LocalAdPlayer shows its placements on; it plays them on real time.
class AdCard : public Component<AdCard>, public AdPresenter {
 public:
  Ref<SceneObject> Panel;
  Ref<Transform> Stage;
  Ref<Text> Title;
  Ref<Text> Caption;
  Ref<Text> Countdown;
  Ref<UiImage> CountdownRing;
  // The close button, and the line that warns that closing a rewarded video early pays no bonus.
  Ref<SceneObject> CloseButton;
  Ref<SceneObject> NoBonusNote;
  // Skin templates to show, with the text-table keys of their names; one the player does not own is shown.
  std::vector<Ref<SceneObject>> Showcase;
  std::vector<std::string> ShowcaseNameKeys;
  std::vector<uint8_t> ShowcaseSkins;

  void ShowAd(const LocalAdPlacement& placement) override;
  void HideAd() override;
  bool IsShown() const;
  // The player pressed the close button.
  void Close();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void PlaceShowcase();

  LocalAdPlayer* _player = nullptr;
  int _shown = 0;
};

namespace AdContent {
// The ad card on its own canvas above everything, and the money stack template under `templates`
// (Gameplay's PrefabMoneyStack and ForcedAdBonusMoney are set here); the scene's shop, built
// before, gets its rewarded video.
void Build(Engine& engine, Gameplay& gameplay, Transform& templates);
}  // namespace AdContent
