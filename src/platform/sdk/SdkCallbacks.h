#pragma once
// Notifications of the SDKs reach the game on the main thread at the start of a frame, as the phone
// SDKs deliver theirs: an SDK posts them here and the engine's SdkCallbacks system runs them in its
// input stage, in the order posted. Nothing runs inside the call that caused it.
#include <functional>

#include "platform/core/EngineSystem.h"

namespace SdkCallbacks {
void Post(std::function<void()> callback);
// Runs everything posted so far (and what those post in turn, next time); gives how many ran.
int DeliverPending();
// Drops everything posted and not yet run (a test, or an engine that goes away).
void Clear();
}  // namespace SdkCallbacks

// Add to an engine (Require<SdkCallbackSystem>()) so posted notifications are delivered each frame.
class SdkCallbackSystem : public EngineSystem {
 public:
  void OnInput() override { SdkCallbacks::DeliverPending(); }
};
