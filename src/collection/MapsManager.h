#pragma once
// The maps: one button per map in a panel (a locked map greyed under its lock overlay), switching
// to the chosen map through the save record and a reload, unlocking the next locked map in order,
// and announcing a new map in the unlock pop-up. One per map scene, reached through Instance.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class Button;
class RectTransform;
class Text;
class UiImage;

class MapsManager : public Component<MapsManager> {
 public:
  struct MapDesc {
    uint8_t SaveValue = 0;
    int32_t SceneIndex = 0;
    Ref<Button> ButtonObj;
    Ref<RectTransform> LockedObj;
    Ref<SceneObject> PreviewObj;
    // Optional: on the lock, the level that opens the map.
    Ref<Text> LockedLevelText;
  };

  static Ref<MapsManager> Instance;

  // In unlock order.
  std::vector<MapDesc> MapDescs;
  Ref<RectTransform> MapsRoot;
  Ref<RectTransform> MapsWindow;
  Ref<UiImage> MapsBg;
  Ref<RectTransform> MapsButton;
  float UITransitionDuration = 0.25f;

  // Plays the scene change and loads the scene of the saved map; wired by the game.
  std::function<void()> LaunchReloadScene;
  // The build index of the scene being played; wired by the game (the engine's active scene).
  std::function<int()> ActiveSceneIndex;

  void OnButtonShow();
  void ShowUI(bool show);
  void UpdatePage();
  void SelectMap(uint8_t value);
  // -1 for a map id no map has.
  int32_t GetSceneIndex(uint8_t value) const;
  const MapDesc* GetMapDesc(uint8_t value) const;
  int GetMapCount() const { return static_cast<int>(MapDescs.size()); }
  // The id of the map unlocked (and saved); 255 when every map already was.
  uint8_t UnlockNextMap();
  void ShowUnlock(uint8_t value);
  void HideButton();
  // What a locked map's card says opens it: the localised level with its number, or nothing when
  // no key is left to open it.
  static std::string LockedLevelLabel(int32_t level);

  bool IsShown() const { return _shown; }

  void Start() override;
  void Awake() override;

 private:
  Vector3 _mapsWindowScale = Vector3::One();
  float _mapsBgColorA = 1;
  bool _shown = false;
};
