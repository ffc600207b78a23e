/*
 * Holds the process-wide state behind the SDK interfaces: the installed ads SDK, the installed
 * game-services package and the queue of posted callbacks. Each sits in a function-local static,
 * built on first use, so start-up order between source files does not matter. The queue has no
 * lock, so posting and delivering belong on one thread.
 */
#include <utility>
#include <vector>

#include "platform/sdk/Advertising.h"
#include "platform/sdk/GameServicesPackage.h"
#include "platform/sdk/SdkCallbacks.h"

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Failed";
}

namespace {
std::unique_ptr<AdsSdk>& InstalledAds() {
  static std::unique_ptr<AdsSdk> sdk;
  return sdk;
}
std::unique_ptr<GameServicesPackage>& InstalledServices() {
  static std::unique_ptr<GameServicesPackage> package;
  return package;
}
std::vector<std::function<void()>>& Pending() {
  static std::vector<std::function<void()>> pending;
  return pending;
}
}  // namespace

namespace Advertisement {
AdsSdk* Sdk() { return InstalledAds().get(); }
// The swap hands the previous SDK back to the caller, who then owns it; null uninstalls.
std::unique_ptr<AdsSdk> SetSdk(std::unique_ptr<AdsSdk> sdk) {
  std::swap(sdk, InstalledAds());
  return sdk;
}
}  // namespace Advertisement

namespace GameServicesPlatform {
GameServicesPackage* Package() { return InstalledServices().get(); }
std::unique_ptr<GameServicesPackage> SetPackage(std::unique_ptr<GameServicesPackage> package) {
  std::swap(package, InstalledServices());
  return package;
}
}  // namespace GameServicesPlatform

namespace SdkCallbacks {
void Post(std::function<void()> callback) { Pending().push_back(std::move(callback)); }

int DeliverPending() {
  // Taken first: a callback may post again, for the next delivery.
  std::vector<std::function<void()>> batch;
  // Once swapped out, the batch runs to its end even if a callback calls Clear.
  batch.swap(Pending());
  for (auto& callback : batch) callback();
  return static_cast<int>(batch.size());
}

void Clear() { Pending().clear(); }
}  // namespace SdkCallbacks
