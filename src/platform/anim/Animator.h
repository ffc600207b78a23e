#pragma once
// An animator: named Boolean parameters that drive an object's animations. Animations register a
// listener per parameter and start or stop when it changes; scenes and game code only set the
// parameters (`animator->SetBool("Enabled", false)`).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Animator : public Component<Animator> {
 public:
  using Listener = std::function<void(bool value)>;

  // Unknown parameters read false.
  bool GetBool(const std::string& name) const;
  // Listeners of the parameter hear every change (not a set to the same value).
  void SetBool(const std::string& name, bool value);
  // Called at once with the current value, then at every change. Listeners are not copied with the
  // component: an animation binds itself to its own animator.
  void Listen(const std::string& name, Listener listener);

  Animator() = default;
  Animator(const Animator& other) : Component(other), _values(other._values) {}

 private:
  std::map<std::string, bool> _values;
  std::map<std::string, std::vector<Listener>> _listeners;
};
