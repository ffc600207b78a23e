// The desktop stand-ins for the phone SDKs: the local ad player's outcomes and timing, the SQLite
// leaderboard store (ordering, restarts, unusable files replaced, outside values bound), and the
// local game services' sign-in notifications, score storage and overlay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/log/Log.h"
#include "platform/sdk/LocalAdPlayer.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/LocalLeaderboard.h"
#include "platform/sdk/SdkCallbacks.h"
#include "support/TempDataDir.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
namespace fs = std::filesystem;

struct RecordingListener : AdsListener {
  std::vector<std::string> Events;
  void OnAdsReady(const std::string& id) override { Events.push_back("ready " + id); }
  void OnAdsError(const std::string&) override { Events.push_back("error"); }
  void OnAdsStart(const std::string& id) override { Events.push_back("start " + id); }
  void OnAdsFinish(const std::string& id, ShowResult result) override {
    Events.push_back("finish " + id + " " + ShowResultName(result));
  }
};

struct RecordingPresenter : AdPresenter {
  std::vector<std::string> Calls;
  void ShowAd(const LocalAdPlacement& placement) override { Calls.push_back("show " + placement.Id); }
  void HideAd() override { Calls.push_back("hide"); }
};

class LocalAdPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { SdkCallbacks::Clear(); }
  void TearDown() override { SdkCallbacks::Clear(); }

  LocalAdPlayer Make(LocalAdMode mode = LocalAdMode::Local) {
    return LocalAdPlayer(mode, {{"video", 6, 3, false}, {"rewardedVideo", 5, 0, true}});
  }
  // Starts `placement` on an initialised player and drops the ready and start notifications.
  void Start(LocalAdPlayer& player, const std::string& placement) {
    player.SetListener(&listener);
    player.SetPresenter(&presenter);
    player.Initialize("3700416", false);
    player.Show(placement);
    SdkCallbacks::DeliverPending();
    listener.Events.clear();
  }

  RecordingListener listener;
  RecordingPresenter presenter;
};

TEST_F(LocalAdPlayerTest, EachWayAVideoEndsReportsItsResultAtTheNextDelivery) {
  struct Case {
    const char* Name;
    const char* Placement;
    float WatchSeconds;
    bool Close;
    bool Closed;
    const char* Finish;
  };
  const Case cases[] = {
      {"plain watched to the end", "video", 6.5f, false, false, "finish video Finished"},
      {"plain closed once closable", "video", 3.0f, true, true, "finish video Skipped"},
      {"rewarded closed at once", "rewardedVideo", 0.1f, true, true, "finish rewardedVideo Skipped"},
      {"rewarded watched to the end", "rewardedVideo", 5.0f, false, false, "finish rewardedVideo Finished"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LocalAdPlayer player = Make();
    Start(player, c.Placement);
    player.Advance(c.WatchSeconds);
    if (c.Close) {
      EXPECT_EQ(player.Close(), c.Closed);
    }
    EXPECT_FALSE(player.Showing());
    EXPECT_TRUE(listener.Events.empty()) << "nothing is reported inside the call that ends it";
    SdkCallbacks::DeliverPending();
    EXPECT_THAT(listener.Events, ElementsAre(c.Finish));
    EXPECT_EQ(presenter.Calls.back(), "hide");
    listener.Events.clear();
    presenter.Calls.clear();
  }
}

TEST_F(LocalAdPlayerTest, APlainVideoRefusesClosingForItsFirstSeconds) {
  LocalAdPlayer player = Make();
  Start(player, "video");
  player.Advance(2.9f);
  EXPECT_FALSE(player.CanClose());
  EXPECT_FALSE(player.Close());
  EXPECT_TRUE(player.Showing());
  EXPECT_NEAR(player.Remaining(), 3.1f, 1e-4f);
  player.Advance(0.2f);
  EXPECT_TRUE(player.Close());
}

TEST_F(LocalAdPlayerTest, FailuresEndWithFailedAfterAnError) {
  // Not initialised or unknown: not ready, and a show anyway fails.
  LocalAdPlayer idle = Make();
  EXPECT_FALSE(idle.IsReady("video"));
  idle.Initialize("3700416", true);
  EXPECT_FALSE(idle.IsReady("banner"));
  EXPECT_TRUE(idle.TestMode());

  struct Case {
    const char* Name;
    LocalAdMode Mode;
    bool WithPresenter;
  };
  for (Case c : {Case{"always-fail", LocalAdMode::AlwaysFail, true}, Case{"no card to show it on", LocalAdMode::Local, false}}) {
    SCOPED_TRACE(c.Name);
    LocalAdPlayer player = Make(c.Mode);
    player.SetListener(&listener);
    if (c.WithPresenter) player.SetPresenter(&presenter);
    player.Initialize("3700416", false);
    EXPECT_TRUE(player.IsReady("video")) << "ready: the failure comes when shown";
    SdkCallbacks::DeliverPending();
    listener.Events.clear();
    player.Show("video");
    EXPECT_FALSE(player.Showing());
    SdkCallbacks::DeliverPending();
    EXPECT_THAT(listener.Events, ElementsAre("error", "finish video Failed"));
    listener.Events.clear();
  }
}

TEST_F(LocalAdPlayerTest, ACardThatGoesAwayMidVideoFailsItAndASecondShowReplacesTheFirst) {
  LocalAdPlayer player = Make();
  Start(player, "video");
  player.Show("rewardedVideo");
  EXPECT_EQ(player.Showing()->Id, "rewardedVideo");
  EXPECT_TRUE(player.CanClose()) << "the rewarded video may be closed at once";
  player.RemovePresenter(&presenter);
  SdkCallbacks::DeliverPending();
  EXPECT_THAT(listener.Events, ElementsAre("start rewardedVideo", "finish rewardedVideo Failed"));
}

// --- The leaderboard store ---

class LocalLeaderboardTest : public ::testing::Test {
 public:
  std::string Store() const { return dir.File(LocalLeaderboard::FileName); }
  std::vector<int64_t> Scores(const LeaderboardRead& read) const {
    std::vector<int64_t> scores;
    for (const auto& entry : read.Entries) scores.push_back(entry.Score);
    return scores;
  }
  std::vector<std::string> SetAside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      std::string name = entry.path().filename().string();
      if (name.find(".bad-") != std::string::npos && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        names.push_back(name);
      }
    }
    return names;
  }
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

 protected:
  TempDataDir dir{"leaderboard"};
  LogCapture log;
};

TEST_F(LocalLeaderboardTest, ScoresSurviveARestartBestFirstTheEarlierOfATieFirst) {
  {
    auto store = LocalLeaderboard::Open(Store());
    ASSERT_TRUE(store);
    for (int64_t score : {int64_t{120}, int64_t{300}, int64_t{120}, int64_t{5000000000}, int64_t{-4}}) ASSERT_TRUE(store->Add("high", score, "Player", 1000 + score));
    ASSERT_TRUE(store->Add("other", 999999, "Player", 1));
  }
  auto store = LocalLeaderboard::Open(Store());
  LeaderboardRead read = store->Best("high", 10);
  EXPECT_THAT(Scores(read), ElementsAre(5000000000LL, 300, 120, 120, -4));
  EXPECT_LT(read.Entries[2].Id, read.Entries[3].Id);
  ASSERT_TRUE(read.LatestId);
  EXPECT_EQ(*read.LatestId, read.Entries[4].Id) << "the -4 was submitted last";
  EXPECT_THAT(Scores(store->Best("high", 2)), ElementsAre(5000000000LL, 300));
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
  // The reader that takes no lock sees the same.
  EXPECT_THAT(Scores(LocalLeaderboard::ReadBest(Store(), "high", 10)), ElementsAre(5000000000LL, 300, 120, 120, -4));
}

TEST_F(LocalLeaderboardTest, OutsideTextIsStoredAsGivenNeverRunAsSql) {
  const std::string hostile = "x'); DROP TABLE scores; --";
  auto store = LocalLeaderboard::Open(Store());
  ASSERT_TRUE(store->Add(hostile, 7, hostile, 1));
  LeaderboardRead read = store->Best(hostile, 10);
  ASSERT_EQ(read.Entries.size(), 1u);
  EXPECT_EQ(read.Entries[0].Player, hostile);
  EXPECT_TRUE(store->Add("high", 1, "Player", 1)) << "the table is still there";
}

TEST_F(LocalLeaderboardTest, AnUnusableStoreIsMovedAsideWithOneErrorLineAndANewOneMade) {
  struct Case {
    const char* Name;
    std::function<void(LocalLeaderboardTest&)> Spoil;
    const char* Reason;
  };
  const Case cases[] = {
      {"not a database", [](LocalLeaderboardTest& t) { std::ofstream(t.Store()) << "these are not the scores you are looking for"; },
       "not a database"},
      {"another program's database", [](LocalLeaderboardTest& t) { t.Exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hi');"); },
       "another program"},
      {"a table of the name but another shape",
       [](LocalLeaderboardTest& t) { t.Exec("PRAGMA application_id=1380142146; CREATE TABLE scores (name TEXT);"); },
       "as a leaderboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(dir.Path());
    fs::create_directories(dir.Path());
    c.Spoil(*this);
    log.Clear();
    auto store = LocalLeaderboard::Open(Store());
    ASSERT_TRUE(store);
    std::vector<std::string> errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(c.Reason));
    EXPECT_THAT(errors[0], HasSubstr("kept as"));
    EXPECT_EQ(SetAside().size(), 1u);
    EXPECT_TRUE(store->Add("high", 42, "Player", 1));
    EXPECT_THAT(Scores(store->Best("high", 10)), ElementsAre(42));
  }
}

TEST_F(LocalLeaderboardTest, AStoreLockedBySomeoneElseIsReplacedNotWaitedFor) {
  { LocalLeaderboard::Open(Store())->Add("high", 10, "Player", 1); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Store().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  auto store = LocalLeaderboard::Open(Store());
  ASSERT_TRUE(store);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(store->Add("high", 20, "Player", 2));
  sqlite3_close(other);
}

TEST_F(LocalLeaderboardTest, TheReaderReportsWhatIsWrongAndAMissingStoreHasNoScores) {
  LeaderboardRead none = LocalLeaderboard::ReadBest(Store(), "high", 10);
  EXPECT_TRUE(none.Entries.empty());
  EXPECT_TRUE(none.Error.empty());
  EXPECT_FALSE(fs::exists(Store())) << "reading makes nothing";

  { LocalLeaderboard::Open(Store())->Add("high", 10, "Player", 1); }
  Exec("INSERT INTO scores (leaderboard, player, score, submitted_at) VALUES ('high', 'Player', 'lots', 2)");
  EXPECT_THAT(LocalLeaderboard::ReadBest(Store(), "high", 10).Error, HasSubstr("is not a whole score"));

  fs::remove_all(dir.Path());
  fs::create_directories(dir.Path());
  std::ofstream(Store()) << "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage";
  EXPECT_FALSE(LocalLeaderboard::ReadBest(Store(), "high", 10).Error.empty());
  EXPECT_TRUE(SetAside().empty()) << "the reader moves nothing";
}

// --- The local game services ---

struct RecordingOverlay : LeaderboardPresenter {
  std::vector<LeaderboardView> Shown;
  void ShowLeaderboard(const LeaderboardView& view) override { Shown.push_back(view); }
};

class LocalGameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { SdkCallbacks::Clear(); }
  void TearDown() override { SdkCallbacks::Clear(); }

  std::vector<std::string> Subscribe(LocalGameServices& services) {
    services.SubscribeSignInChanged([this](bool in) { heard.push_back(in ? "signed in" : "signed out"); });
    services.SubscribeSignInFailed([this] { heard.push_back("failed"); });
    return heard;
  }

  TempDataDir dir{"services"};
  LogCapture log;
  std::vector<std::string> heard;
};

TEST_F(LocalGameServicesTest, TheProfileAnswersEachSignInAtTheNextDelivery) {
  struct Case {
    LocalSignIn Answer;
    const char* Heard;
    bool SignedIn;
  };
  for (Case c : {Case{LocalSignIn::Accept, "signed in", true}, Case{LocalSignIn::Refuse, "signed out", false},
                 Case{LocalSignIn::Fail, "failed", false}}) {
    SCOPED_TRACE(c.Heard);
    heard.clear();
    LocalGameServices services(c.Answer, dir.File(LocalLeaderboard::FileName));
    Subscribe(services);
    services.Initialize(false, false, true);
    EXPECT_EQ(services.SignInAttempts(), 0) << "no automatic sign-in asked for";
    services.Initialize(false, true, true);
    EXPECT_TRUE(heard.empty());
    SdkCallbacks::DeliverPending();
    EXPECT_THAT(heard, ElementsAre(c.Heard));
    EXPECT_EQ(services.SignedIn(), c.SignedIn);
  }
}

TEST_F(LocalGameServicesTest, ScoresAreStoredOnlyWhenSignedInAndTheOverlayShowsTheTenBest) {
  LocalGameServices services(LocalSignIn::Accept, dir.File(LocalLeaderboard::FileName), "Ada");
  RecordingOverlay overlay;
  services.SetPresenter(&overlay);
  services.SubmitScore("high", 99);
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(HasSubstr("score 99 not stored: the local profile is not signed in")));
  services.Initialize(false, true, true);
  for (int score = 1; score <= 12; ++score) services.SubmitScore("high", score * 10);
  services.SubmitScore("high", 15);
  services.ShowLeaderboard("high");
  ASSERT_EQ(overlay.Shown.size(), 1u);
  const LeaderboardView& view = overlay.Shown[0];
  ASSERT_EQ(view.Best.Entries.size(), 10u);
  EXPECT_EQ(view.Best.Entries.front().Score, 120);
  EXPECT_EQ(view.Best.Entries.back().Score, 30);
  EXPECT_EQ(view.Player, "Ada");
  ASSERT_TRUE(view.Best.LatestId);
  EXPECT_TRUE(std::none_of(view.Best.Entries.begin(), view.Best.Entries.end(),
                           [&](const LeaderboardEntry& e) { return e.Id == *view.Best.LatestId; }))
      << "the latest (15) is not among the ten best";
}
}  // namespace
