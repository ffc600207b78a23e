#pragma once
// The identifier a button is found by (see common/ButtonId.h), attached by the content to the
// button's object, with an index where several buttons share the identifier.
//
// While enabled and active, an identity is listed in its engine's ButtonIdentities, so a lookup
// walks the few buttons up now instead of the scene: the built-in player looks up what it taps every
// frame. FindButton gives only a button that is up (its object active, identity and button enabled);
// of several matching ones, the one that came up last: the panel opened last is the one on top.
#include <vector>

#include "common/ButtonId.h"
#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"

class Button;
class Engine;

class ButtonIdentity final : public Component<ButtonIdentity> {
 public:
  ButtonId Id = ButtonId::Count;
  int Index = 0;

  // Gives `button`'s object its identity; returns the button, so a builder can go on with it.
  static Button& Attach(Button& button, ButtonId id, int index = 0);
  // The identity on `button`'s object, or nullptr.
  static const ButtonIdentity* Of(const Button& button);
  bool Is(ButtonId id, int index = 0) const { return Id == id && Index == index; }

  void OnEnable() override;
  void OnDisable() override;
};

// The identities that are up, in the order they came up. Made on the first enable.
class ButtonIdentities final : public EngineSystem {
 public:
  void Add(ButtonIdentity& identity) { _up.push_back(&identity); }
  void Remove(const ButtonIdentity& identity);
  // The button up now with that identity, or nullptr.
  Button* Find(ButtonId id, int index) const;

 private:
  // Disable hooks run before a destroyed component goes, so nothing here dangles.
  std::vector<ButtonIdentity*> _up;
};

// The button with that identity up now in `engine`, or nullptr.
Button* FindButton(const Engine& engine, ButtonId id, int index = 0);
