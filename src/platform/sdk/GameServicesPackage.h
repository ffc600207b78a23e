#pragma once
// The game-services package as the game sees it on every platform: sign-in notifications,
// initialisation (which signs in when asked to), score submission and the leaderboard overlay.
// A phone port installs the real package; the desktop installs LocalGameServices, or nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameServicesPackage {
 public:
  using SignInChanged = std::function<void(bool signedIn)>;
  using SignInFailed = std::function<void()>;

  virtual ~GameServicesPackage() = default;
  // Each subscription returns a token for Unsubscribe; every subscriber hears every notification.
  virtual int SubscribeSignInChanged(SignInChanged handler) = 0;
  virtual int SubscribeSignInFailed(SignInFailed handler) = 0;
  virtual void Unsubscribe(int token) = 0;
  virtual void Initialize(bool cloudSave, bool autoSignIn, bool autoCloudLoad) = 0;
  // No completion is reported.
  virtual void SubmitScore(const std::string& leaderboardId, int64_t score) = 0;
  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
};

namespace GameServicesPlatform {
// The installed package; null when the platform has none.
GameServicesPackage* Package();
// Installs `package` (nullptr: none) and returns the one it replaces.
std::unique_ptr<GameServicesPackage> SetPackage(std::unique_ptr<GameServicesPackage> package);
}  // namespace GameServicesPlatform
