/*
 * Tags buttons with an id and index so that other code can find them by meaning. Identities enter
 * the engine's ButtonIdentities when enabled and leave it when disabled, and FindButton searches
 * that list.
 */
#include "ui/ButtonIdentity.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

Button& ButtonIdentity::Attach(Button& button, ButtonId id, int index) {
  auto* identity = button.GetSceneObject().AddComponent<ButtonIdentity>();
  identity->Id = id;
  identity->Index = index;
  return button;
}

const ButtonIdentity* ButtonIdentity::Of(const Button& button) { return button.GetComponent<ButtonIdentity>(); }

void ButtonIdentity::OnEnable() { GetEngine().Require<ButtonIdentities>().Add(*this); }

void ButtonIdentity::OnDisable() {
  // Find, not Require: an engine being torn down makes no new system.
  if (auto* identities = GetEngine().Find<ButtonIdentities>()) identities->Remove(*this);
}

void ButtonIdentities::Remove(const ButtonIdentity& identity) {
  auto it = std::find(_up.rbegin(), _up.rend(), &identity);
  // A reverse iterator's base lies one element further on, hence the step: for the last of three,
  // next(it).base() points at index 2.
  if (it != _up.rend()) _up.erase(std::next(it).base());
}

Button* ButtonIdentities::Find(ButtonId id, int index) const {
  // Goes from the back, so the later of two matches wins, unless its button is missing or
  // disabled.
  for (auto it = _up.rbegin(); it != _up.rend(); ++it) {
    if (!(*it)->Is(id, index)) continue;
    Button* button = (*it)->GetComponent<Button>();
    if (button && button->Enabled()) return button;
  }
  return nullptr;
}

Button* FindButton(const Engine& engine, ButtonId id, int index) {
  const ButtonIdentities* identities = engine.Find<ButtonIdentities>();
  return identities ? identities->Find(id, index) : nullptr;
}
