/*
 * Plays the part of a game-services package with a local profile and a leaderboard store.
 * Initialize settles the sign-in state at once but posts the notification, so SignedIn can change
 * before subscribers hear of it. That state gates SubmitScore, while ShowLeaderboard reads the
 * store whether or not the profile is signed in.
 */
#include "platform/sdk/LocalGameServices.h"

#include <ctime>

#include "platform/log/Log.h"
#include "platform/sdk/SdkCallbacks.h"

LocalGameServices::LocalGameServices(LocalSignIn signIn, const std::string& storePath, std::string player, int busyMilliseconds)
    : _signIn(signIn), _player(std::move(player)), _store(LocalLeaderboard::Open(storePath, busyMilliseconds)) {}

// Both kinds of subscription draw tokens from one counter, so a token is in one map at most and
// Unsubscribe can erase from both. A first sign-in handler gets 1, a failure handler after it 2.
int LocalGameServices::SubscribeSignInChanged(SignInChanged handler) {
  _changed.emplace(_nextToken, std::move(handler));
  return _nextToken++;
}

int LocalGameServices::SubscribeSignInFailed(SignInFailed handler) {
  _failed.emplace(_nextToken, std::move(handler));
  return _nextToken++;
}

void LocalGameServices::Unsubscribe(int token) {
  _changed.erase(token);
  _failed.erase(token);
}

// The handlers are looked up when the posted call runs, so one subscribed in between is still
// notified.
void LocalGameServices::NotifyChanged(bool signedIn) {
  SdkCallbacks::Post([this, signedIn] {
    // Copied: a handler may unsubscribe.
    auto handlers = _changed;
    for (auto& [token, handler] : handlers) handler(signedIn);
  });
}

void LocalGameServices::NotifyFailed() {
  SdkCallbacks::Post([this] {
    auto handlers = _failed;
    for (auto& [token, handler] : handlers) handler();
  });
}

void LocalGameServices::Initialize(bool cloudSave, bool autoSignIn, bool autoCloudLoad) {
  // The local profile has no cloud: the two cloud flags change nothing here.
  (void)cloudSave;
  (void)autoCloudLoad;
  // Without automatic sign-in the earlier state stays and no attempt is counted.
  if (!autoSignIn) return;
  ++_attempts;
  switch (_signIn) {
    case LocalSignIn::Accept:
      _signedIn = true;
      NotifyChanged(true);
      break;
    case LocalSignIn::Refuse:
      _signedIn = false;
      NotifyChanged(false);
      break;
    case LocalSignIn::Fail:
      _signedIn = false;
      NotifyFailed();
      break;
  }
}

void LocalGameServices::SubmitScore(const std::string& leaderboardId, int64_t score) {
  if (!_signedIn) {
    Log::Error("Leaderboard: score {} not stored: the local profile is not signed in", score);
    return;
  }
  std::string error;
  if (!_store->Add(leaderboardId, score, _player, static_cast<int64_t>(std::time(nullptr)), &error)) {
    Log::Error("Leaderboard: score {} not stored in {}: {}", score, _store->Path(), error);
  }
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId) {
  LeaderboardView view;
  view.Player = _player;
  view.Best = _store->Best(leaderboardId, OverlayRows);
  // A failed read is logged and still goes to the presenter, with its error in the view.
  if (!view.Best.Error.empty()) Log::Error("Leaderboard: cannot read the best scores: {}", view.Best.Error);
  if (view.Best.Skipped > 0) {
    Log::Error("Leaderboard: rows left out of {} (not a whole score with a player name and a time): {}", _store->Path(),
               view.Best.Skipped);
  }
  if (!_presenter) {
    Log::Error("Leaderboard: no overlay to show the best scores on");
    return;
  }
  _presenter->ShowLeaderboard(view);
}

void LocalGameServices::RemovePresenter(LeaderboardPresenter* presenter) {
  // Only the installed presenter is cleared: if B has replaced A, a late removal of A leaves B in
  // place.
  if (_presenter == presenter) _presenter = nullptr;
}
