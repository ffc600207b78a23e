/*
 * Fills one reused panel with a gift's copy and texts, then pops it open; references left unset
 * are skipped.
 */
#include "ui/GiftPopup.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

Ref<GiftPopup> GiftPopup::Instance;

void GiftPopup::Awake() { Instance = this; }

void GiftPopup::Show(const SceneObject& item, const std::string& title, const std::string& description) {
  ++_shownCount;
  if (Title) Title->SetText(title);
  if (Description) Description->SetText(description);
  if (Stage) {
    // Clears the previous gift first, so repeated calls do not pile copies on the stage.
    for (Transform* child : Stage->Children()) GetEngine().Destroy(&child->GetSceneObject());
    SceneObject* copy = GetEngine().Instantiate(item, Stage.Get(), false);
    copy->SetActive(true);
  }
  if (Panel) {
    Panel->SetActive(true);
    Transform& panel = Panel->GetTransform();
    panel.SetLocalScale(Vector3::One() * 0.6f);
    // Real time keeps the pop at full pace while game time is slowed.
    Tween::Scale(panel, Vector3::One(), 0.3f).SetEase(Ease::OutBack).SetRealTime();
  }
}

void GiftPopup::Hide() {
  if (Panel) Panel->SetActive(false);
}

bool GiftPopup::IsShown() const { return Panel && Panel->ActiveSelf(); }
