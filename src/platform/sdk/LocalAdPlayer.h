#pragma once
// The desktop's advertising SDK: a local ad player with no network. A shown placement is handed to
// the installed AdPresenter (the game's full-screen ad card), which advances it by real time and
// lets the player close it: a placement runs for its Seconds and then reports Finished; closed
// early it reports Skipped (a placement may refuse closing until ClosableAfter seconds have run);
// with no presenter, an unknown placement or in AlwaysFail mode it reports Failed. Every listener
// call is posted to SdkCallbacks, so it reaches the game at the start of the next frame.
//
// Readiness: every configured placement once initialised (AlwaysFail too: it fails when shown).
// A second Show while one is up replaces it; only the last one shown reports its end.
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/Advertising.h"

struct LocalAdPlacement {
  std::string Id;
  float Seconds = 5;
  // Closing is refused before this many seconds; 0: at any time.
  float ClosableAfter = 0;
  // A rewarded placement: the card says that closing early pays no bonus.
  bool Rewarded = false;
};

enum class LocalAdMode { Local, AlwaysFail };

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // A placement starts (or replaces the one shown): show it until HideAd.
  virtual void ShowAd(const LocalAdPlacement& placement) = 0;
  virtual void HideAd() = 0;
};

class LocalAdPlayer : public AdsSdk {
 public:
  // `store`: the store build the player stands in for (its game identifier is the one initialised).
  LocalAdPlayer(LocalAdMode mode, std::vector<LocalAdPlacement> placements, AdsStore store = AdsStore::PlayStore);

  AdsStore Store() const override { return _store; }
  void SetListener(AdsListener* listener) override { _listener = listener; }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;

  // The card that shows placements; a presenter that goes away while one is up fails it.
  void SetPresenter(AdPresenter* presenter);
  void RemovePresenter(AdPresenter* presenter);

  // The placement up now, if any.
  const LocalAdPlacement* Showing() const { return _showing ? &*_showing : nullptr; }
  float Elapsed() const { return _elapsed; }
  float Remaining() const;
  bool CanClose() const;
  // Advances the placement up by real seconds; at its end it is hidden and reports Finished.
  void Advance(float realSeconds);
  // The player closes it: hidden and Skipped when CanClose (Finished once it has run out); false
  // when refused or nothing is up.
  bool Close();

  bool Initialized() const { return _initialized; }
  const std::string& GameId() const { return _gameId; }
  bool TestMode() const { return _testMode; }

 private:
  const LocalAdPlacement* Find(const std::string& placementId) const;
  void End(ShowResult result);
  void PostFailure(const std::string& placementId, const std::string& message);

  LocalAdMode _mode;
  std::vector<LocalAdPlacement> _placements;
  AdsStore _store;
  AdsListener* _listener = nullptr;
  AdPresenter* _presenter = nullptr;
  bool _initialized = false;
  std::string _gameId;
  bool _testMode = false;
  std::optional<LocalAdPlacement> _showing;
  float _elapsed = 0;
};
