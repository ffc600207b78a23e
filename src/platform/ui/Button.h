#pragma once
// A clickable element: a press and a release over it call its click listeners, when interactable.
// Its image (the UiImage on the same object) is tinted by its state: pressed while a pointer holds it,
// disabled while not interactable. The image must take presses (RaycastTarget) for the button to
// be reachable; a button that is not interactable does not take presses at all.
#include <functional>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"

class Button final : public Component<Button> {
 public:
  bool Interactable = true;
  Color NormalColor = Color::White();
  Color PressedColor{0.78f, 0.78f, 0.78f, 1};
  Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Listeners are copied with the button (Instantiate); the copies call the same functions.
  void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }
  // Calls every listener in the order added (as a click does), when interactable.
  void Click();

  // Interactable, and no enclosing canvas group turns interaction off.
  bool IsInteractable() const;
  bool Pressed() const { return _pressCount > 0; }
  // The tint its state gives the image.
  Color StateTint() const { return TintFor(IsInteractable()); }
  // The tint when interactable is as given (the UI walk knows the canvas groups above).
  Color TintFor(bool interactable) const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnDisable() override { _pressCount = 0; }

 private:
  std::vector<std::function<void()>> _listeners;
  int _pressCount = 0;
};
