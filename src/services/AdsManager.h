#pragma once
// The game's only gateway to the advertising SDK (platform/sdk/Advertising.h). It initialises the
// SDK with the game identifier of the store the build runs under, plays the plain video and the
// rewarded video, and hands each outcome back through two optional callbacks. Every
// GameCountForAd-th plain end-of-game reward it forces the plain video. Survives scene loads; its
// counters live for the run and are never saved.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/sdk/Advertising.h"

namespace Kelo {
class AdsManager : public Component<AdsManager>, public AdsListener {
 public:
  // Takes `success`: watched to the end.
  using OnAdCompleted = std::function<void(bool success)>;
  // After every advertisement end, whatever the result.
  using OnAdFinished = std::function<void()>;

  static Ref<AdsManager> Instance;
  // Debug keys P and M, off in normal play; the app turns them on while its debug overlay is shown.
  static bool DebugKeys;

  // Settings, from assets/services/Services.json.
  std::string AppStoreId;
  std::string PlayStoreId;
  std::string VideoAd = "video";
  std::string RewardedAd = "rewardedVideo";
  int32_t GameCountForAd = 4;
  bool TestMode = false;

  // True when the advertisement was started; false when none was ready (no callback will run).
  bool PlayVideoAd(OnAdCompleted callback = {}, OnAdFinished callbackFinish = {});
  bool PlayRewardedAd(OnAdCompleted callback = {}, OnAdFinished callbackFinish = {});
  // A plain reward was taken: every GameCountForAd-th call plays the plain video (and raises the
  // forced-ad flag even when none is ready). False when no video is due or none was ready.
  bool CheckEndGameAd(OnAdCompleted callback = {}, OnAdFinished callbackFinish = {});
  // Whether a forced video was due since the last call; clears it.
  bool ConsumeForcedAd();

  // For tools and tests.
  int32_t GameCount() const { return _gameCount; }
  bool ForcedAdDue() const { return _forcedAd; }

  void OnAdsReady(const std::string& placementId) override {}
  void OnAdsError(const std::string& message) override {}
  void OnAdsStart(const std::string& placementId) override {}
  void OnAdsFinish(const std::string& placementId, ShowResult result) override;

  void Awake() override;
  // Debug keys, only with DebugKeys on and no advertisement showing (a key would replace the
  // callbacks of the one showing): P plays the plain video, M the rewarded one, without callbacks.
  void Update() override;
  void OnDestroy() override;

 private:
  bool PlayAd(const std::string& placementId, OnAdCompleted callback, OnAdFinished callbackFinish);

  OnAdCompleted _currentCallback;
  OnAdFinished _currentCallbackFinish;
  int32_t _gameCount = 0;
  bool _forcedAd = false;
  // Between a started advertisement and the SDK's report of its end.
  bool _showing = false;
  AdsSdk* _listeningTo = nullptr;
};
}  // namespace Kelo
