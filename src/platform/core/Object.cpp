/*
 * Lets handles report themselves to the one active remap when they are copied, moved, assigned or
 * destroyed, so that Apply can later redirect those whose target was mapped.
 */
#include "platform/core/Object.h"

RefRemap* RefRemap::s_active = nullptr;

RefRemap::RefRemap() { s_active = this; }

RefRemap::~RefRemap() { s_active = nullptr; }

void RefRemap::Map(const Object& original, const Object& copy) { _copies[original.Life().get()] = copy.Life(); }

void RefRemap::Track(RefBase* ref) {
  if (s_active) s_active->_refs.insert(ref);
}

void RefRemap::Untrack(RefBase* ref) {
  // A handle that dies before Apply must leave the set, or Apply would dereference freed memory.
  if (s_active) s_active->_refs.erase(ref);
}

void RefRemap::Apply() {
  RefRemap* active = s_active;
  s_active = nullptr;  // rebinding below must not track itself
  for (RefBase* ref : _refs) {
    if (!ref->_life) continue;
    auto copy = _copies.find(ref->_life.get());
    if (copy != _copies.end()) ref->_life = copy->second;
  }
  _refs.clear();
  s_active = active;
}
