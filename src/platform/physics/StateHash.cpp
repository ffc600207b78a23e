/*
 * Feeds ten floats per body, in a fixed order, into one running hash, so both the body order and
 * the field order affect the result. Without bodies the result is the hash's starting value.
 */
#include "platform/physics/StateHash.h"

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace {
class Fnv1a {
 public:
  void Add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifts take the lowest byte first whatever the machine's byte order: 1.0f (0x3F800000) goes
    // in as 00, 00, 80, 3F.
    for (int i = 0; i < 4; ++i) _hash = (_hash ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  void Add(Vector3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  uint64_t Value() const { return _hash; }

 private:
  uint64_t _hash = 1469598103934665603ull;
};
}  // namespace

uint64_t StateHash(const Engine& engine) {
  Fnv1a hash;
  for (Rigidbody* body : engine.FindComponents<Rigidbody>(true)) {
    const Transform& t = body->GetTransform();
    hash.Add(t.Position());
    Quaternion q = t.Rotation();
    hash.Add(q.x);
    hash.Add(q.y);
    hash.Add(q.z);
    hash.Add(q.w);
    hash.Add(body->Velocity());
  }
  return hash.Value();
}
