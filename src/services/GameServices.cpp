#include "services/GameServices.h"

#include "economy/Economy.h"
#include "platform/core/SurvivingInstance.h"
#include "platform/log/Log.h"
#include "platform/sdk/GameServicesPackage.h"
#include "platform/sdk/SdkCallbacks.h"
#include "save/SaveManager.h"

namespace Kelo {
Ref<GameServices> GameServices::Instance;

void GameServices::Awake() {
  if (!AdoptSurvivingInstance(*this, Instance)) return;
  _success = _inProgress = _requestedLeadearboards = false;
  GetEngine().Require<SdkCallbackSystem>();
}

void GameServices::Start() {
  // A later scene's copy is going away at the end of this frame.
  if (Instance.Get() != this) return;
  SaveManager* save = SaveManager::Instance.Get();
  bool signedIn = save ? save->SignedIn() : false;
  bool tried = save ? save->TriedSignIn() : false;
  if (!signedIn && tried) return;
  // Saved before the sign-in starts, so a start that dies during it does not try again unasked.
  if (Economy::Instance) Economy::Instance->SaveSignInTried();
  InitServices();
}

void GameServices::OnDestroy() {
  // The tokens belong to the package that issued them, so they are returned only if it is still
  // the current one.
  if (_subscribedTo && _subscribedTo == GameServicesPlatform::Package()) {
    for (int token : _subscriptions) _subscribedTo->Unsubscribe(token);
  }
  _subscribedTo = nullptr;
  _subscriptions.clear();
}

void GameServices::Subscribe(GameServicesPackage& package) {
  // Once per package: subscribing on every sign-in attempt would deliver each notification once per
  // attempt (two saves, two overlays after a second attempt).
  if (_subscribedTo == &package) return;
  // The callbacks hold a Ref and test it, so a notification after this component is gone does
  // nothing.
  Ref<GameServices> self = this;
  _subscriptions.push_back(package.SubscribeSignInChanged([self](bool signedIn) {
    if (self) self->OnSignChanged(signedIn);
  }));
  _subscriptions.push_back(package.SubscribeSignInFailed([self] {
    if (self) self->OnSignFailed();
  }));
  _subscribedTo = &package;
}

void GameServices::InitServices() {
  Log::Info("initializing services");
  GameServicesPackage* package = GameServicesPlatform::Package();
  // No game services on this platform: nothing will ever report back.
  if (!package) return;
  Subscribe(*package);
  package->Initialize(false, true, true);
  _inProgress = true;
}

void GameServices::ReportScore(int32_t score) {
  Log::Info("reporting score {}", score);
  GameServicesPackage* package = GameServicesPlatform::Package();
  // A score reported while not signed in is dropped, not queued.
  if (_success && package) package->SubmitScore(LeaderboardId, static_cast<int64_t>(score));
}

void GameServices::ShowHighScores() {
  Log::Info("opening highscores leaderboard");
  GameServicesPackage* package = GameServicesPlatform::Package();
  if (_success) {
    if (package) package->ShowLeaderboard(LeaderboardId);
    return;
  }
  if (_inProgress) return;
  // Remembers the request until the outcome arrives; OnSignChanged then opens the leaderboard on
  // success.
  _requestedLeadearboards = true;
  InitServices();
}

void GameServices::SaveSignedIn(bool signedIn) {
  if (Economy::Instance) Economy::Instance->SaveSignedIn(signedIn);
}

void GameServices::OnSignChanged(bool signedIn) {
  SaveSignedIn(signedIn);
  _success = signedIn;
  _inProgress = false;
  if (signedIn && _requestedLeadearboards) {
    if (GameServicesPackage* package = GameServicesPlatform::Package()) package->ShowLeaderboard(LeaderboardId);
  }
  // Cleared on either outcome, so a later sign-in change does not open the leaderboard unasked.
  _requestedLeadearboards = false;
}

void GameServices::OnSignFailed() {
  // Together with the tried flag stored by Start, this false keeps the next launch from trying
  // again.
  SaveSignedIn(false);
  _requestedLeadearboards = _success = _inProgress = false;
}
}  // namespace Kelo
