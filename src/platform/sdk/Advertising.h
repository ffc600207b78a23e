#pragma once
// The advertising SDK as the game sees it on every platform: a listener, initialisation with a game
// identifier and a test flag, readiness of a placement, and showing it. A phone port installs the
// real SDK behind this interface; the desktop installs a LocalAdPlayer, or nothing (no SDK: no
// placement is ever ready).
#include <memory>
#include <string>

// The SDK's outcome of a shown advertisement.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
// "Failed", "Skipped" or "Finished".
const char* ShowResultName(ShowResult result);

// Which store's game identifier the installed SDK takes.
enum class AdsStore { None, AppStore, PlayStore };

class AdsListener {
 public:
  virtual ~AdsListener() = default;
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsError(const std::string& message) = 0;
  virtual void OnAdsStart(const std::string& placementId) = 0;
  virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  // The store this build runs under: it decides which game identifier Initialize gets.
  virtual AdsStore Store() const = 0;
  // One listener; nullptr removes it. The SDK never owns it.
  virtual void SetListener(AdsListener* listener) = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Shows a ready placement; the listener hears how it ended.
  virtual void Show(const std::string& placementId) = 0;
};

namespace Advertisement {
// The installed SDK; null when the platform has none.
AdsSdk* Sdk();
// Installs `sdk` (nullptr: none) and returns the one it replaces.
std::unique_ptr<AdsSdk> SetSdk(std::unique_ptr<AdsSdk> sdk);
}  // namespace Advertisement
