#pragma once
// Signs the player in to the platform's game services (platform/sdk/GameServicesPackage.h),
// submits each game's final score to the one high-score leaderboard and opens its overlay. The
// sign-in is tried on the first start ever and on every start after a successful one; after a
// refusal or failure only the leaderboard button tries again. The saved TriedSignIn and SignedIn
// carry that memory between runs. Survives scene loads.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameServicesPackage;

namespace Kelo {
class GameServices : public Component<GameServices> {
 public:
  static Ref<GameServices> Instance;

  // Setting, from assets/services/Services.json.
  std::string LeaderboardId;

  // Submitted only while signed in this run; otherwise dropped.
  void ReportScore(int32_t score);
  // Opens the overlay when signed in; otherwise signs in (unless a sign-in is under way) and opens
  // it once that succeeds.
  void ShowHighScores();

  // For tools and tests.
  bool SignedIn() const { return _success; }
  bool InProgress() const { return _inProgress; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void InitServices();
  void Subscribe(GameServicesPackage& package);
  void OnSignChanged(bool signedIn);
  void OnSignFailed();
  void SaveSignedIn(bool signedIn);

  bool _success = false;
  bool _inProgress = false;
  bool _requestedLeadearboards = false;
  // The package subscribed to, and its tokens: subscribed once for the run.
  GameServicesPackage* _subscribedTo = nullptr;
  std::vector<int> _subscriptions;
};
}  // namespace Kelo
