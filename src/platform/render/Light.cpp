/*
 * Picks the first usable Light in the order FindComponents returns them; without an engine it
 * gives nullptr.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"

Light* Light::Main() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return nullptr;
  for (Light* light : engine->FindComponents<Light>()) {
    if (light->IsActiveAndEnabled()) return light;
  }
  return nullptr;
}
