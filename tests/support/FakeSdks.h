#pragma once
// Stand-ins for the advertising SDK and the game-services package that tests drive by hand: they
// record every call and report an end or a sign-in only when the test says so. Each installs itself
// for its lifetime and puts the previous one back afterwards.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Advertising.h"
#include "platform/sdk/GameServicesPackage.h"

class FakeAdsSdk : public AdsSdk {
 public:
  AdsStore StoreOfBuild = AdsStore::PlayStore;
  bool Ready = true;
  AdsListener* Listener = nullptr;
  std::vector<std::string> Initialized;  // game ids
  std::vector<std::string> Shown;        // placements

  AdsStore Store() const override { return StoreOfBuild; }
  void SetListener(AdsListener* listener) override { Listener = listener; }
  void Initialize(const std::string& gameId, bool) override { Initialized.push_back(gameId); }
  bool IsReady(const std::string&) const override { return Ready; }
  void Show(const std::string& placementId) override { Shown.push_back(placementId); }
  // The SDK reports the end of the last placement shown.
  void End(ShowResult result) {
    if (Listener) Listener->OnAdsFinish(Shown.back(), result);
  }
};

class ScopedFakeAds {
 public:
  ScopedFakeAds() {
    auto sdk = std::make_unique<FakeAdsSdk>();
    _sdk = sdk.get();
    _previous = Advertisement::SetSdk(std::move(sdk));
  }
  ~ScopedFakeAds() { Advertisement::SetSdk(std::move(_previous)); }
  FakeAdsSdk& operator*() { return *_sdk; }
  FakeAdsSdk* operator->() { return _sdk; }

 private:
  FakeAdsSdk* _sdk;
  std::unique_ptr<AdsSdk> _previous;
};

class FakeGameServices : public GameServicesPackage {
 public:
  std::vector<std::pair<int, SignInChanged>> Changed;
  std::vector<std::pair<int, SignInFailed>> Failed;
  int Initializations = 0;
  std::vector<std::pair<std::string, int64_t>> Submitted;
  std::vector<std::string> Overlays;
  int NextToken = 1;
  // Runs as the sign-in starts, before Initialize returns.
  std::function<void()> OnInitialize;

  int SubscribeSignInChanged(SignInChanged handler) override {
    Changed.emplace_back(NextToken, std::move(handler));
    return NextToken++;
  }
  int SubscribeSignInFailed(SignInFailed handler) override {
    Failed.emplace_back(NextToken, std::move(handler));
    return NextToken++;
  }
  void Unsubscribe(int token) override {
    std::erase_if(Changed, [&](const auto& entry) { return entry.first == token; });
    std::erase_if(Failed, [&](const auto& entry) { return entry.first == token; });
  }
  void Initialize(bool, bool, bool) override {
    ++Initializations;
    if (OnInitialize) OnInitialize();
  }
  void SubmitScore(const std::string& leaderboardId, int64_t score) override { Submitted.emplace_back(leaderboardId, score); }
  void ShowLeaderboard(const std::string& leaderboardId) override { Overlays.push_back(leaderboardId); }

  // The package reports the outcome of the sign-in to every subscriber.
  void ReportSignIn(bool signedIn) {
    auto handlers = Changed;
    for (auto& [token, handler] : handlers) handler(signedIn);
  }
  void ReportFailure() {
    auto handlers = Failed;
    for (auto& [token, handler] : handlers) handler();
  }
};

class ScopedFakeServices {
 public:
  ScopedFakeServices() {
    auto package = std::make_unique<FakeGameServices>();
    _package = package.get();
    _previous = GameServicesPlatform::SetPackage(std::move(package));
  }
  ~ScopedFakeServices() { GameServicesPlatform::SetPackage(std::move(_previous)); }
  FakeGameServices& operator*() { return *_package; }
  FakeGameServices* operator->() { return _package; }

 private:
  FakeGameServices* _package;
  std::unique_ptr<GameServicesPackage> _previous;
};
