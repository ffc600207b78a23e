/*
 * Keeps named flags and passes each change to that name's listeners, storing the new value first,
 * so a listener that calls GetBool already reads it.
 */
#include "platform/anim/Animator.h"

bool Animator::GetBool(const std::string& name) const {
  auto it = _values.find(name);
  return it != _values.end() && it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
  // A new name starts false, so setting it to false notifies nobody.
  bool& current = _values[name];
  if (current == value) return;
  current = value;
  auto listeners = _listeners.find(name);
  if (listeners == _listeners.end()) return;
  // By index: a listener may add another.
  for (size_t i = 0; i < listeners->second.size(); ++i) listeners->second[i](value);
}

void Animator::Listen(const std::string& name, Listener listener) {
  listener(GetBool(name));
  _listeners[name].push_back(std::move(listener));
}
