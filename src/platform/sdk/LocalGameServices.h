#pragma once
// The desktop's game-services package: a local profile that signs in when initialised with
// automatic sign-in (or refuses, or fails, as set), a SQLite leaderboard store in the data
// directory, and the leaderboard overlay through an installed LeaderboardPresenter (the game's own
// overlay). Notifications are posted to SdkCallbacks, so they reach the game at the start of the
// next frame, never inside the call that caused them.
#include <map>
#include <memory>
#include <string>

#include "platform/sdk/GameServicesPackage.h"
#include "platform/sdk/LocalLeaderboard.h"

// How the local profile answers a sign-in: signed in; refused by the player (sign-in changed to
// false); failed (the sign-in-failed notification).
enum class LocalSignIn { Accept, Refuse, Fail };

// What the overlay shows.
struct LeaderboardView {
  LeaderboardRead Best;
  std::string Player;
};

class LeaderboardPresenter {
 public:
  virtual ~LeaderboardPresenter() = default;
  virtual void ShowLeaderboard(const LeaderboardView& view) = 0;
};

class LocalGameServices : public GameServicesPackage {
 public:
  static constexpr int OverlayRows = 10;

  // The store is opened (made, or replaced when unusable) here, at `storePath`; a lock another
  // program holds on it is waited for `busyMilliseconds` before a score is skipped.
  LocalGameServices(LocalSignIn signIn, const std::string& storePath, std::string player = "Player",
                    int busyMilliseconds = LocalLeaderboard::DefaultBusyMilliseconds);

  int SubscribeSignInChanged(SignInChanged handler) override;
  int SubscribeSignInFailed(SignInFailed handler) override;
  void Unsubscribe(int token) override;
  void Initialize(bool cloudSave, bool autoSignIn, bool autoCloudLoad) override;
  void SubmitScore(const std::string& leaderboardId, int64_t score) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  void SetPresenter(LeaderboardPresenter* presenter) { _presenter = presenter; }
  void RemovePresenter(LeaderboardPresenter* presenter);

  bool SignedIn() const { return _signedIn; }
  // How many sign-ins have been asked for.
  int SignInAttempts() const { return _attempts; }
  LocalLeaderboard& Store() { return *_store; }

 private:
  void NotifyChanged(bool signedIn);
  void NotifyFailed();

  LocalSignIn _signIn;
  std::string _player;
  // Never null: a store that cannot be opened is opened again for each score.
  std::unique_ptr<LocalLeaderboard> _store;
  LeaderboardPresenter* _presenter = nullptr;
  std::map<int, SignInChanged> _changed;
  std::map<int, SignInFailed> _failed;
  int _nextToken = 1;
  bool _signedIn = false;
  int _attempts = 0;
};
