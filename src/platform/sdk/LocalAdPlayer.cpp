/*
 * Runs one ad at a time: Show copies the placement and hands it to the presenter, Advance adds
 * time, and Advance, Close or RemovePresenter finishes it through End. Show needs Initialize and a
 * presenter first, otherwise it posts a failure. Posted callbacks look up the listener when they
 * run, not when they are queued.
 */
#include "platform/sdk/LocalAdPlayer.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "platform/sdk/SdkCallbacks.h"

LocalAdPlayer::LocalAdPlayer(LocalAdMode mode, std::vector<LocalAdPlacement> placements, AdsStore store)
    : _mode(mode), _placements(std::move(placements)), _store(store) {}

void LocalAdPlayer::Initialize(const std::string& gameId, bool testMode) {
  _initialized = true;
  _gameId = gameId;
  _testMode = testMode;
  for (const LocalAdPlacement& placement : _placements) {
    // The id is copied because the callback runs after this loop has gone.
    SdkCallbacks::Post([this, id = placement.Id] {
      if (_listener) _listener->OnAdsReady(id);
    });
  }
}

const LocalAdPlacement* LocalAdPlayer::Find(const std::string& placementId) const {
  auto it = std::find_if(_placements.begin(), _placements.end(), [&](const auto& p) { return p.Id == placementId; });
  return it == _placements.end() ? nullptr : &*it;
}

bool LocalAdPlayer::IsReady(const std::string& placementId) const { return _initialized && Find(placementId); }

void LocalAdPlayer::PostFailure(const std::string& placementId, const std::string& message) {
  SdkCallbacks::Post([this, placementId, message] {
    if (!_listener) return;
    _listener->OnAdsError(message);
    _listener->OnAdsFinish(placementId, ShowResult::Failed);
  });
}

void LocalAdPlayer::Show(const std::string& placementId) {
  const LocalAdPlacement* placement = Find(placementId);
  if (!_initialized || !placement) return PostFailure(placementId, "placement " + placementId + " is not ready");
  if (_mode == LocalAdMode::AlwaysFail) return PostFailure(placementId, "the local ad player fails every show (--ads always-fail)");
  if (!_presenter) return PostFailure(placementId, "no ad card to show " + placementId + " on");
  _showing = *placement;
  _elapsed = 0;
  _presenter->ShowAd(*_showing);
  SdkCallbacks::Post([this, placementId] {
    if (_listener) _listener->OnAdsStart(placementId);
  });
}

void LocalAdPlayer::SetPresenter(AdPresenter* presenter) { _presenter = presenter; }

void LocalAdPlayer::RemovePresenter(AdPresenter* presenter) {
  if (_presenter != presenter) return;
  // Cleared before End, so that HideAd is not called on the departing card.
  _presenter = nullptr;
  if (_showing) {
    Log::Info("Ads: the ad card went away while {} was shown", _showing->Id);
    End(ShowResult::Failed);
  }
}

float LocalAdPlayer::Remaining() const { return _showing ? std::max(0.0f, _showing->Seconds - _elapsed) : 0.0f; }

bool LocalAdPlayer::CanClose() const { return _showing && _elapsed >= _showing->ClosableAfter; }

void LocalAdPlayer::Advance(float realSeconds) {
  if (!_showing) return;
  // A negative step counts as zero, so the ad never runs backwards.
  _elapsed += std::max(0.0f, realSeconds);
  if (_elapsed >= _showing->Seconds) End(ShowResult::Finished);
}

bool LocalAdPlayer::Close() {
  if (!CanClose()) return false;
  // With Seconds 5 and ClosableAfter 2, closing at 3 gives Skipped. Advance ends an ad that
  // reaches its Seconds, so Finished arises here only for one with no time to run, such as Seconds
  // 0 closed before the first Advance.
  End(_elapsed >= _showing->Seconds ? ShowResult::Finished : ShowResult::Skipped);
  return true;
}

void LocalAdPlayer::End(ShowResult result) {
  // Copied before the reset destroys the placement that holds it.
  std::string id = _showing->Id;
  _showing.reset();
  _elapsed = 0;
  if (_presenter) _presenter->HideAd();
  SdkCallbacks::Post([this, id, result] {
    if (_listener) _listener->OnAdsFinish(id, result);
  });
}
