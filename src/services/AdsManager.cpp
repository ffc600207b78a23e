/*
 * Play requests meet in PlayAd, which stores the caller's callbacks and shows the placement;
 * OnAdsFinish later takes them out and runs them with the result. That report arrives only because
 * Awake registers this object as the SDK's listener. CheckEndGameAd adds a counter in front of the
 * same path and leaves a flag for ConsumeForcedAd to collect.
 */
#include "services/AdsManager.h"

#include <utility>

#include "platform/core/SurvivingInstance.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/sdk/SdkCallbacks.h"

namespace Kelo {
Ref<AdsManager> AdsManager::Instance;
bool AdsManager::DebugKeys = false;

void AdsManager::Awake() {
  // A duplicate leaves here, before it could replace the surviving instance as listener.
  if (!AdoptSurvivingInstance(*this, Instance)) return;
  GetEngine().Require<SdkCallbackSystem>();
  AdsSdk* sdk = Advertisement::Sdk();
  if (!sdk) return;
  // Set before Initialize, so a report made during initialisation already finds its listener.
  sdk->SetListener(this);
  _listeningTo = sdk;
  switch (sdk->Store()) {
    case AdsStore::PlayStore: sdk->Initialize(PlayStoreId, TestMode); break;
    case AdsStore::AppStore: sdk->Initialize(AppStoreId, TestMode); break;
    // Any other platform: not initialised, so no placement is ever ready.
    case AdsStore::None: break;
  }
}

void AdsManager::OnDestroy() {
  // The SDK outlives the engine in tests and tools: it must not call a destroyed listener.
  if (_listeningTo && _listeningTo == Advertisement::Sdk()) _listeningTo->SetListener(nullptr);
  _listeningTo = nullptr;
}

void AdsManager::Update() {
  if (!DebugKeys || _showing) return;
  if (Input::KeyDown(KeyCode::P)) PlayAd(VideoAd, {}, {});
  if (Input::KeyDown(KeyCode::M)) PlayAd(RewardedAd, {}, {});
}

bool AdsManager::PlayAd(const std::string& placementId, OnAdCompleted callback, OnAdFinished callbackFinish) {
  AdsSdk* sdk = Advertisement::Sdk();
  // Tested before anything is stored: a refused request leaves the stored callbacks as they were.
  if (!sdk || !sdk->IsReady(placementId)) return false;
  _currentCallback = std::move(callback);
  _currentCallbackFinish = std::move(callbackFinish);
  // Raised before Show, so an end reported from inside that call is not overwritten afterwards.
  _showing = true;
  sdk->Show(placementId);
  return true;
}

bool AdsManager::PlayVideoAd(OnAdCompleted callback, OnAdFinished callbackFinish) {
  return PlayAd(VideoAd, std::move(callback), std::move(callbackFinish));
}

bool AdsManager::PlayRewardedAd(OnAdCompleted callback, OnAdFinished callbackFinish) {
  return PlayAd(RewardedAd, std::move(callback), std::move(callbackFinish));
}

bool AdsManager::CheckEndGameAd(OnAdCompleted callback, OnAdFinished callbackFinish) {
  ++_gameCount;
  // With GameCountForAd 4, calls one to three stop here; the fourth resets the count and asks for
  // the video. The reset happens even if none is ready, so the next attempt comes four calls
  // later.
  if (_gameCount < GameCountForAd) return false;
  _forcedAd = true;
  _gameCount = 0;
  return PlayAd(VideoAd, std::move(callback), std::move(callbackFinish));
}

bool AdsManager::ConsumeForcedAd() {
  bool forced = _forcedAd;
  _forcedAd = false;
  return forced;
}

void AdsManager::OnAdsFinish(const std::string& placementId, ShowResult result) {
  Log::Info("placementId={} ended with showResult={}", placementId, ShowResultName(result));
  _showing = false;
  // Both are taken before either runs: a callback that starts another advertisement stores that
  // one's callbacks, which must survive this end.
  OnAdCompleted completed = std::exchange(_currentCallback, nullptr);
  OnAdFinished finished = std::exchange(_currentCallbackFinish, nullptr);
  if (completed) completed(result == ShowResult::Finished);
  if (finished) finished();
}
}  // namespace Kelo
