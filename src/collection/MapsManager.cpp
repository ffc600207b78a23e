/*
 * Keeps the map panel's locks in step with the save record and turns a tap on a map into a scene
 * change. Awake hands the economy the map order; Start collapses the panel, remembering its look,
 * and ties the buttons to SelectMap. Opening the panel refreshes the locks through UpdatePage
 * before its root is switched on. A choice is recorded through Economy first and the reload
 * follows, because the reload loads the scene of the saved map.
 */
#include "collection/MapsManager.h"

#include <fmt/format.h>

#include "collection/Unlock.h"
#include "economy/Economy.h"
#include "platform/ui/Text.h"
#include "localisation/Localisation.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"
#include "ui/TweenUtils.h"

Ref<MapsManager> MapsManager::Instance;

namespace {
constexpr uint8_t kNoMap = 255;
constexpr int kUnlockPreset = 1;
}  // namespace

void MapsManager::Awake() {
  Instance = this;
  // Economy::Instance has to be set before this runs, or the order is not handed over here. The
  // callback reads MapDescs when it is called, so it follows later changes to the list, and gives
  // an empty order once the Ref is empty.
  if (Economy::Instance) {
    Economy::Instance->SetMapOrder([self = Ref<MapsManager>(this)] {
      std::vector<uint8_t> order;
      if (self) {
        for (const MapDesc& map : self->MapDescs) order.push_back(map.SaveValue);
      }
      return order;
    });
  }
}

void MapsManager::Start() {
  if (MapsBg) _mapsBgColorA = TweenUtils::GetAlphaAndSetZero(*MapsBg);
  if (MapsWindow) _mapsWindowScale = TweenUtils::GetScaleAndSetZero(MapsWindow->GetTransform());
  _shown = false;
  for (const MapDesc& map : MapDescs) {
    if (!map.ButtonObj) continue;
    // The listener keeps the map's id rather than a reference into MapDescs, so it does not depend
    // on where the entry is stored.
    uint8_t value = map.SaveValue;
    map.ButtonObj->AddListener([self = Ref<MapsManager>(this), value] {
      if (self) self->SelectMap(value);
    });
  }
}

void MapsManager::OnButtonShow() {
  Vibrations::Vibrate(VibrationMode::Tiny);
  ShowUI(true);
}

void MapsManager::ShowUI(bool show) {
  _shown = show;
  if (show) {
    if (MapsBg) Tween::Fade(*MapsBg, _mapsBgColorA, UITransitionDuration);
    // Comes before the new scale tween: a hide still under way would end by switching MapsRoot off
    // under the reopened panel.
    if (MapsWindow) TweenUtils::StopHide(MapsWindow->GetTransform());
    if (MapsWindow) Tween::Scale(MapsWindow->GetTransform(), _mapsWindowScale, UITransitionDuration).SetEase(Ease::OutBack);
    UpdatePage();
    if (MapsRoot) MapsRoot->GetSceneObject().SetActive(true);
    return;
  }
  if (MapsBg) Tween::Fade(*MapsBg, 0, UITransitionDuration);
  if (MapsWindow) {
    Ref<RectTransform> root = MapsRoot;
    // The root is switched off only when the shrink completes, otherwise the closing animation
    // would not be seen.
    Tween::Scale(MapsWindow->GetTransform(), Vector3::Zero(), UITransitionDuration).SetEase(Ease::InBack).OnComplete([root] {
      if (root) root->GetSceneObject().SetActive(false);
    });
  }
}

void MapsManager::UpdatePage() {
  SaveManager* save = SaveManager::Instance.Get();
  for (const MapDesc& map : MapDescs) {
    // Without a save manager the maps all count as locked.
    bool unlocked = save && save->HasMap(map.SaveValue);
    if (map.ButtonObj) map.ButtonObj->Interactable = unlocked;
    if (map.LockedObj) map.LockedObj->GetSceneObject().SetActive(!unlocked);
    if (map.LockedLevelText && !unlocked) {
      int32_t level = Economy::Instance ? Economy::Instance->LevelOpeningMap(map.SaveValue) : 0;
      map.LockedLevelText->SetText(LockedLevelLabel(level));
    }
  }
}

std::string MapsManager::LockedLevelLabel(int32_t level) {
  if (level <= 0) return "";
  return fmt::format(fmt::runtime(Localisation::Get("maps.level")), level);
}

void MapsManager::SelectMap(uint8_t value) {
  int32_t scene = GetSceneIndex(value);
  if (scene < 0) return;
  // Tapping the map already being played neither saves nor reloads. When ActiveSceneIndex is not
  // wired this test is skipped and the reload goes ahead.
  if (ActiveSceneIndex && scene == ActiveSceneIndex()) return;
  SaveManager* save = SaveManager::Instance.Get();
  // A locked map's button takes no taps; nothing else may choose it either.
  if (!save || !save->HasMap(value) || !Economy::Instance) return;
  // A save that fails still plays the map: the notice in the next scene says progress is not kept.
  Economy::Instance->SelectMap(value);
  if (LaunchReloadScene) LaunchReloadScene();
}

int32_t MapsManager::GetSceneIndex(uint8_t value) const {
  const MapDesc* map = GetMapDesc(value);
  return map ? map->SceneIndex : -1;
}

const MapsManager::MapDesc* MapsManager::GetMapDesc(uint8_t value) const {
  for (const MapDesc& map : MapDescs) {
    if (map.SaveValue == value) return &map;
  }
  return nullptr;
}

uint8_t MapsManager::UnlockNextMap() { return Economy::Instance ? Economy::Instance->UnlockNextMap() : kNoMap; }

void MapsManager::ShowUnlock(uint8_t value) {
  const MapDesc* map = GetMapDesc(value);
  if (!map || !Unlock::Instance) return;
  Unlock::Instance->Show(map->PreviewObj.Get(), Localisation::Get("map.unlock.title"), Localisation::Get("map.unlock.desc"),
                         kUnlockPreset);
}

void MapsManager::HideButton() {
  if (!MapsButton) return;
  RectTransform& button = *MapsButton;
  Vector3 at = button.AnchoredPosition3D();
  Tween::AnchoredMove(button, Vector3(0, at.y, at.z), 0.1f).OnComplete([&button] { button.GetSceneObject().SetActive(false); });
}
