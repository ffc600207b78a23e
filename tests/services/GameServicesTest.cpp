// Kelo::GameServices over a hand-driven package: the three start cases and their memory across
// runs (the first attempt saved before it starts), the leaderboard button before and during a sign-in, notifications heard once however many
// attempts, and scores dropped unless signed in.
#include "services/GameServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "economy/Economy.h"
#include "platform/log/Log.h"
#include "platform/device/Device.h"
#include "save/SaveManager.h"
#include "save/Serialization.h"
#include "support/FakeSdks.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

using ::testing::ElementsAre;

namespace {
class GameServicesTest : public ::testing::Test {
 protected:
  // One run of the program: a save manager and the services, started. `saved` overrides the flags
  // read from the save file.
  struct Run {
    // Both pointers below point into this context's engine and dangle once the Run is gone.
    GameTestContext ctx;
    SaveManager* save = nullptr;
    Kelo::GameServices* services = nullptr;
  };
  std::unique_ptr<Run> Start(std::optional<std::pair<bool, bool>> saved = std::nullopt) {
    auto run = std::make_unique<Run>();
    Engine& engine = run->ctx.GetEngine();
    {
      DeferredCreation batch(engine);
      engine.CreateObject("Economy")->AddComponent<Economy>();
      run->save = engine.CreateObject("Save")->AddComponent<SaveManager>();
      run->services = engine.CreateObject("Services")->AddComponent<Kelo::GameServices>();
      run->services->LeaderboardId = "high";
    }
    if (saved) {
      run->save->SetTriedSignIn(saved->first);
      run->save->SetSignedIn(saved->second);
    }
    run->ctx.Frame();  // start hooks
    return run;
  }
  int InitLines() const {
    int n = 0;
    for (const std::string& line : log.Texts(LogLevel::Info)) n += line == "initializing services";
    return n;
  }

  // Declared first, so the data path is set before a save manager can exist and the folder is
  // removed last.
  TempDataDir dir{"gameservices"};
  ScopedFakeServices package;
  LogCapture log;
};

TEST_F(GameServicesTest, AtStartTheSavedFlagsDecideWhetherToSignIn) {
  struct Case {
    bool Tried, SignedIn;
    bool SignsIn;
  };
  // Only a player who tried and ended signed out is left alone. A saved sign-in without an attempt
  // still signs in, because the attempt flag is false.
  for (Case c : {Case{false, false, true}, Case{false, true, true}, Case{true, true, true}, Case{true, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "tried " << c.Tried << ", signed in " << c.SignedIn);
    package->Initializations = 0;
    log.Clear();
    auto run = Start(std::pair{c.Tried, c.SignedIn});
    EXPECT_EQ(package->Initializations, c.SignsIn ? 1 : 0);
    EXPECT_EQ(InitLines(), c.SignsIn ? 1 : 0);
    EXPECT_EQ(run->services->InProgress(), c.SignsIn);
    EXPECT_TRUE(run->save->TriedSignIn()) << "a first start marks the attempt";
  }
}

// A run that ends during the sign-in (the player quits, the package crashes the program) must not
// ask again as if it were the first start: the attempt is on disk before the sign-in begins.
TEST_F(GameServicesTest, TheFirstStartSavesTheAttemptBeforeTheSignInStarts) {
  std::vector<std::string> onDisk;
  package->OnInitialize = [&] {
    std::optional<std::vector<uint8_t>> bytes = Files::ReadAll(SaveManager::Path());
    onDisk.push_back(!bytes ? "no file" : Serialization::ByteArrayToObject<Save>(*bytes)->Settings.TriedSignIn ? "tried" : "not tried");
  };
  auto run = Start();
  EXPECT_EQ(onDisk, std::vector<std::string>{"tried"});
}

TEST_F(GameServicesTest, ARefusalIsRememberedSoTheNextRunDoesNotAsk) {
  {
    // No override here: the flags are those of an empty data directory. The scope ends this run,
    // and with it its subscriptions, before the second starts.
    auto first = Start();
    EXPECT_EQ(package->Initializations, 1);
    package->ReportSignIn(false);
  }
  log.Clear();
  auto second = Start();
  // Still 1, because the package counts over both runs and the second adds nothing.
  EXPECT_EQ(package->Initializations, 1);
  EXPECT_EQ(InitLines(), 0);
  EXPECT_TRUE(second->save->TriedSignIn());
  EXPECT_FALSE(second->save->SignedIn());
  second->services->ReportScore(500);
  EXPECT_TRUE(package->Submitted.empty());
  // The score is logged even when it is not submitted.
  EXPECT_TRUE(log.Contains("reporting score 500"));
}

TEST_F(GameServicesTest, ASuccessIsRememberedSoTheNextRunSignsInAgain) {
  {
    auto first = Start();
    package->ReportSignIn(true);
    EXPECT_TRUE(first->save->SignedIn());
  }
  auto second = Start();
  // One sign-in per run: 1 + 1.
  EXPECT_EQ(package->Initializations, 2);
}

TEST_F(GameServicesTest, TheButtonWhileSignedOutSignsInOnceAndOpensTheOverlayOnSuccess) {
  auto run = Start(std::pair{true, false});
  ASSERT_EQ(package->Initializations, 0);
  run->services->ShowHighScores();
  // The second press must neither start another sign-in nor queue another overlay, so the success
  // below opens exactly one.
  run->services->ShowHighScores();  // pressed again during the sign-in
  EXPECT_EQ(package->Initializations, 1);
  EXPECT_TRUE(package->Overlays.empty());
  package->ReportSignIn(true);
  EXPECT_THAT(package->Overlays, ElementsAre("high")) << "no second press needed";
  run->services->ShowHighScores();
  EXPECT_EQ(package->Overlays.size(), 2u);
  EXPECT_EQ(package->Initializations, 1) << "signed in: straight to the overlay";
}

TEST_F(GameServicesTest, ASecondAttemptAfterARefusalHearsEachNotificationOnce) {
  auto run = Start();
  package->ReportFailure();
  EXPECT_FALSE(run->save->SignedIn());
  // The start made the first attempt, and this press makes the second without subscribing again.
  run->services->ShowHighScores();
  EXPECT_EQ(package->Initializations, 2);
  EXPECT_EQ(package->Changed.size(), 1u) << "subscribed once for the run";
  EXPECT_EQ(package->Failed.size(), 1u);
  package->ReportSignIn(true);
  // With doubled handlers this one report would open two overlays.
  EXPECT_EQ(package->Overlays.size(), 1u);
}

TEST_F(GameServicesTest, OnlyScoresReportedWhileSignedInAreSubmitted) {
  auto run = Start();
  // Dropped, not kept for later: 100 is missing from the list below even though the sign-in
  // succeeds next.
  run->services->ReportScore(100);  // the sign-in has not reported back yet
  package->ReportSignIn(true);
  run->services->ReportScore(250);
  // Negative scores pass through unchanged.
  run->services->ReportScore(-3);
  package->ReportSignIn(false);  // signed out later by the package
  run->services->ReportScore(400);
  EXPECT_THAT(package->Submitted, ElementsAre(std::pair<std::string, int64_t>{"high", 250}, std::pair<std::string, int64_t>{"high", -3}));
}

TEST_F(GameServicesTest, AGoneComponentUnsubscribes) {
  { auto run = Start(); }
  // The package outlives the run, so a handler left here would call into a destroyed component.
  EXPECT_TRUE(package->Changed.empty());
  EXPECT_TRUE(package->Failed.empty());
}
}  // namespace
