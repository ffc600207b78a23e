// The desktop stand-ins for the phone SDKs: the local ad player's outcomes and timing, the SQLite
// leaderboard store (ordering, restarts, unusable files replaced, outside values bound, full or
// failing disks and other programs' locks leaving the store as it is, rows that are not scores left
// out), and the local game services' sign-in notifications, score storage and overlay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "FaultyDisk.h"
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

// Turns each notification into one short string in order of arrival, so a test can compare a whole
// sequence at once, as in "start video" then "finish video Finished". The error text is dropped,
// which keeps the tests independent of its wording.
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

// The callback queue behind SdkCallbacks is static and outlives a test. It is emptied before and
// after each one, so a notification left undelivered can't turn up in the next test. TearDown runs
// while the listener and presenter members still exist.
class LocalAdPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { SdkCallbacks::Clear(); }
  void TearDown() override { SdkCallbacks::Clear(); }

  LocalAdPlayer Make(LocalAdMode mode = LocalAdMode::Local) {
    // Id, length in seconds, seconds before closing is allowed, and a flag set for the rewarded
    // one. The plain video thus runs 6 seconds and can be closed from second 3, the rewarded one
    // runs 5 and can be closed from the start.
    return LocalAdPlayer(mode, {{"video", 6, 3, false}, {"rewardedVideo", 5, 0, true}});
  }
  // Starts `placement` on an initialised player and drops the ready and start notifications.
  void Start(LocalAdPlayer& player, const std::string& placement) {
    player.SetListener(&listener);
    player.SetPresenter(&presenter);
    player.Initialize("3700416", false);
    player.Show(placement);
    // Delivered before the clear, or the ready and start notifications would come out in the
    // test's own first delivery. The presenter's calls are kept, so a "show" is still at the front
    // of its list afterwards.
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
  // The times sit on or just past the limits from Make: 6.5 outlasts the 6 seconds, 3.0 is the
  // very moment a plain video becomes closable, and 5.0 is the exact length of the rewarded one.
  // In the rows that don't close, Advance itself ends the video.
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
    // The player's state changes at once, while the report waits in the queue until
    // DeliverPending. Code that polls Showing therefore learns of the end before the listener
    // does.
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
  // 2.9 seconds is short of the 3 that must pass, so Close is refused and the video runs on with 6
  // - 2.9 = 3.1 seconds left. Another 0.2 brings it to 3.1 watched, and the same call succeeds.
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
  // Two causes with the same outcome: a mode that fails every show, and a working mode with no
  // presenter set. IsReady notices neither of them, so a caller must be ready for a failure after
  // a positive answer. The listener gets the error first and then the finish.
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
  // The plain video's start was already delivered and cleared by Start, so the events checked
  // below belong to the second show. The replaced video sends no finish of its own, and losing the
  // presenter ends the current one as Failed, not Skipped.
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
  // The helpers are public because the table of spoilers below calls them through a
  // LocalLeaderboardTest reference. A TEST_F body is a class derived from the fixture, and C++
  // doesn't let it reach protected members through a reference to the base.
  std::string Store() const { return dir.File(LocalLeaderboard::FileName); }
  std::vector<int64_t> Scores(const LeaderboardRead& read) const {
    std::vector<int64_t> scores;
    for (const auto& entry : read.Entries) scores.push_back(entry.Score);
    return scores;
  }
  // Counts stores moved aside, not files: SQLite may keep -wal and -shm files next to a database,
  // and if those are moved with it, one store would otherwise count up to three times.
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
  // Rows of a table share one directory, so each starts by emptying it. Otherwise a store set
  // aside by an earlier row would be counted again by SetAside.
  void Fresh() {
    fs::remove_all(dir.Path());
    fs::create_directories(dir.Path());
  }
  // A store holding these scores, closed again.
  void AddScores(const std::vector<int64_t>& scores) {
    auto store = LocalLeaderboard::Open(Store());
    // A failing ASSERT in a helper returns from the helper only, and the test that called it goes
    // on with fewer scores than it asked for. The same holds for Exec.
    for (int64_t score : scores) ASSERT_TRUE(store->Add("high", score, "Player", 1));
  }
  // Overwrites `length` bytes at `offset` of the store with a pattern that is no b-tree page.
  void Spoil(std::streamoff offset, size_t length) {
    // Opening for both reading and writing keeps the existing contents. With out alone the file
    // would be cut to nothing and the damage would no longer be local.
    std::fstream file(Store(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file << std::string(length, '\x5A');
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
    // The times are chosen to mislead: -4 gets 996, the earliest, although it is added last, and
    // both 120s get 1120. The order of a tie and the latest entry must therefore come from the
    // order of adding, not from the time. 5000000000 doesn't fit in 32 bits.
    for (int64_t score : {int64_t{120}, int64_t{300}, int64_t{120}, int64_t{5000000000}, int64_t{-4}}) ASSERT_TRUE(store->Add("high", score, "Player", 1000 + score));
    // Higher and later than every "high" score, so it would show up as the best or as the latest
    // if a read mixed the leaderboards.
    ASSERT_TRUE(store->Add("other", 999999, "Player", 1));
  }
  // The first store was closed at the end of its block, so what is read here comes from the file
  // and not from memory.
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
  // The text serves as leaderboard name and player here, and as the search key below. Pasted into
  // a statement, its quote would end the literal and the rest would drop the table.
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
  // Each row fails at a different depth. Plain text has no SQLite header; the notes database is
  // sound but foreign; the damaged one keeps its first 4096 bytes, header included, and is broken
  // after them; the last carries an application id and a table called scores, but lacks the
  // columns.
  const Case cases[] = {
      {"not a database", [](LocalLeaderboardTest& t) { std::ofstream(t.Store()) << "these are not the scores you are looking for"; },
       "not a database"},
      {"another program's database", [](LocalLeaderboardTest& t) { t.Exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hi');"); },
       "another program"},
      {"damaged pages", [](LocalLeaderboardTest& t) { t.AddScores(std::vector<int64_t>(300, 7)); t.Spoil(4096, 4096); }, "damaged"},
      {"a table of the name but another shape",
       [](LocalLeaderboardTest& t) { t.Exec("PRAGMA application_id=1380142146; CREATE TABLE scores (name TEXT);"); },
       "as a leaderboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    c.Spoil(*this);
    // Making the bad store may open a LocalLeaderboard too, so the log is emptied here. The single
    // error line counted below then belongs to the Open under test.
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

TEST_F(LocalLeaderboardTest, AFullOrFailingDiskLeavesTheStoreAsItIsAndTheNextScoreAfterItIsStored) {
  struct Case {
    const char* Name;
    DiskFault Fault;
    bool AtOpen;  // the fault is there when the store is opened, or comes after
    const char* Says;
  };
  const Case cases[] = {
      {"full when opened", DiskFault::Full, true, "disk I/O error"},
      {"full after opening", DiskFault::Full, false, "full"},
      {"I/O error when opened", DiskFault::IoError, true, "disk I/O error"},
      {"I/O error after opening", DiskFault::IoError, false, "disk I/O error"},
  };
  ScopedFaultyDisk disk;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    AddScores({10, 20, 30});
    log.Clear();
    if (c.AtOpen) disk.Set(c.Fault);
    auto store = LocalLeaderboard::Open(Store(), 10);
    // For the AtOpen rows this repeats the fault already set; for the others it is the first
    // moment the disk fails, after a clean open. Either way both scores below meet a failing disk.
    disk.Set(c.Fault);
    // An ASSERT would leave the whole test here. Lifting the fault and going on lets the next row
    // build its store on a working disk.
    if (!store) {
      disk.Set(DiskFault::None);
      ADD_FAILURE() << "no store at all";
      continue;
    }
    for (int64_t score : {40, 50}) {
      std::string error;
      EXPECT_FALSE(store->Add("high", score, "Player", 4, &error));
      EXPECT_THAT(error, HasSubstr(c.Says));
    }
    disk.Set(DiskFault::None);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), c.AtOpen ? 1u : 0u) << "a line at the open that failed, none for a moved store";
    EXPECT_FALSE(log.Contains("kept as"));
    EXPECT_TRUE(SetAside().empty());
    // Read straight from the file, past the store object that saw the faults: neither 40 nor 50
    // left a trace, and the three earlier scores are intact.
    EXPECT_THAT(Scores(LocalLeaderboard::ReadBest(Store(), "high", 10)), ElementsAre(30, 20, 10));
    EXPECT_TRUE(store->Add("high", 60, "Player", 5)) << "the disk is back: the same store takes the next score";
    EXPECT_THAT(Scores(store->Best("high", 10)), ElementsAre(60, 30, 20, 10));
  }
}

TEST_F(LocalLeaderboardTest, AStoreLockedByAnotherProgramIsWaitedForThenTheScoreIsSkippedAndTheStoreKept) {
  struct Case {
    const char* Name;
    const char* Hold;
    bool Stored;
  };
  // SQLite lets a writer commit beside an open read transaction only with a write-ahead log, so
  // the first row also pins the store to that mode. The other three hold the write lock, and the
  // score is given up after the short wait passed to Open.
  const Case cases[] = {
      {"a reader's transaction", "BEGIN; SELECT count(*) FROM scores;", true},
      {"a writer's transaction", "BEGIN IMMEDIATE;", false},
      {"an exclusive transaction", "BEGIN EXCLUSIVE;", false},
      {"an exclusive lock that shuts out readers too", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    std::vector<int64_t> thirteen;
    for (int64_t i = 1; i <= 13; ++i) thirteen.push_back(i * 10);
    AddScores(thirteen);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Store().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.Hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    auto store = LocalLeaderboard::Open(Store(), 20);
    // Open must hand out a store even when another program shuts everyone out. A lock is not
    // damage, so nothing may be moved aside for it.
    ASSERT_TRUE(store);
    std::string error;
    EXPECT_EQ(store->Add("high", 500, "Player", 2, &error), c.Stored);
    if (!c.Stored) {
      EXPECT_THAT(error, HasSubstr("locked"));
    }
    // Closing the connection rolls back its open transaction and so frees the lock. The count
    // below is 14 when the 500 went in beside the reader, otherwise the original 13.
    sqlite3_close(other);
    EXPECT_TRUE(SetAside().empty());
    EXPECT_EQ(store->Best("high", 100).Entries.size(), c.Stored ? 14u : 13u);
    EXPECT_TRUE(store->Add("high", 600, "Player", 3)) << "the lock is gone: the same store takes the next score";
  }
}

TEST_F(LocalLeaderboardTest, ALockLetGoWhileTheScoreWaitsDoesNotCostTheScore) {
  AddScores({10});
  std::promise<void> held;
  std::thread holder([&] {
    sqlite3* other = nullptr;
    sqlite3_open(Store().c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    held.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sqlite3_close(other);
  });
  // Waits until the other thread has run its BEGIN IMMEDIATE. Without this the score could be
  // added before the lock exists and the test would prove nothing. The wait given to Open is far
  // longer than the 100 milliseconds of holding, so a slow machine doesn't fail it.
  held.get_future().wait();
  auto store = LocalLeaderboard::Open(Store(), 30000);
  EXPECT_TRUE(store->Add("high", 20, "Player", 2));
  holder.join();
  EXPECT_THAT(Scores(store->Best("high", 10)), ElementsAre(20, 10));
}

TEST_F(LocalLeaderboardTest, RowsThatAreNotWholeScoresAreLeftOutCountedAndTheRestRead) {
  AddScores({10, 30, 20});
  // SQLite keeps text or a fraction in an integer column if it can't convert it, so such rows can
  // exist. In order: a score that is text, a player name of 100,000 characters (50,000 zero bytes
  // give twice as many hex digits), a fractional score, a time that is text, and a bad row of
  // another leaderboard. Four of the five count for "high".
  Exec("INSERT INTO scores (leaderboard, player, score, submitted_at) VALUES"
       " ('high', 'Player', 'lots', 2),"
       " ('high', replace(hex(zeroblob(50000)), '0', 'x'), 40, 2),"
       " ('high', 'Player', 12.5, 2),"
       " ('high', 'Player', 50, 'yesterday'),"
       " ('other', 'Player', 'lots', 2)");
  auto store = LocalLeaderboard::Open(Store());
  for (const LeaderboardRead& read : {LocalLeaderboard::ReadBest(Store(), "high", 10), store->Best("high", 10)}) {
    EXPECT_TRUE(read.Error.empty()) << read.Error;
    EXPECT_THAT(Scores(read), ElementsAre(30, 20, 10));
    EXPECT_EQ(read.Skipped, 4) << "the other leaderboard's row is not this one's";
    ASSERT_TRUE(read.LatestId);
    EXPECT_EQ(*read.LatestId, read.Entries[1].Id) << "the 20 was the last whole score";
  }
  EXPECT_TRUE(SetAside().empty());
  // Sorted by score, the bad rows would come first, since SQLite ranks text above numbers and 50
  // and 40 beat 30. A limit applied before they are dropped would return no scores at all.
  EXPECT_EQ(LocalLeaderboard::ReadBest(Store(), "high", 2).Entries.size(), 2u) << "the left-out rows take no place in the limit";
}

TEST_F(LocalLeaderboardTest, TheReaderReportsWhatIsWrongAndAMissingStoreHasNoScores) {
  // A missing file is an ordinary state for the reader: no entries and no error. An unreadable one
  // gives an error but stays where it is, because moving files aside is left to Open.
  LeaderboardRead none = LocalLeaderboard::ReadBest(Store(), "high", 10);
  EXPECT_TRUE(none.Entries.empty());
  EXPECT_TRUE(none.Error.empty());
  EXPECT_FALSE(fs::exists(Store())) << "reading makes nothing";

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
    // The callbacks write into the fixture's list, which outlives the services made inside a test.
    // Each kind of answer becomes one word or two, so a wrong extra notification shows up in the
    // comparison.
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
    // The second argument asks for the automatic sign-in. The first call passes false and makes no
    // attempt, so the single notification checked below can only come from the second call.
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
  // Submitted before any sign-in and therefore refused. If 99 had been stored, it would take a
  // place among the ten best and the last of them would be 40 instead of 30.
  services.SubmitScore("high", 99);
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(HasSubstr("score 99 not stored: the local profile is not signed in")));
  services.Initialize(false, true, true);
  // Nothing is delivered in this test, yet these scores are stored: signing in takes effect inside
  // Initialize and only its notification waits. The scores are 10 to 120 in tens, then 15, so the
  // ten best end at 30 and the latest id matches none of them.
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
TEST_F(LocalGameServicesTest, AScoreTheStoreCannotTakeIsOneLineAndRowsLeftOutAreCountedInOne) {
  const std::string path = dir.File(LocalLeaderboard::FileName);
  {
    auto store = LocalLeaderboard::Open(path);
    ASSERT_TRUE(store->Add("high", 10, "Ada", 1));
    ASSERT_TRUE(store->Add("high", 20, "Ada", 1));
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // The INSERT commits by itself before BEGIN IMMEDIATE starts the transaction that holds the
  // lock. Closing the connection later therefore frees the lock but leaves the bad row in the
  // file.
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO scores (leaderboard, player, score, submitted_at) VALUES ('high', 'Ada', 'lots', 2);"
                                "BEGIN IMMEDIATE;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  LocalGameServices services(LocalSignIn::Accept, path, "Ada", 20);
  RecordingOverlay overlay;
  services.SetPresenter(&overlay);
  services.Initialize(false, true, true);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << "a locked store opens: only writing waits for the lock";
  services.SubmitScore("high", 30);
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("Leaderboard: score 30 not stored in " + path + ": database is locked"));
  sqlite3_close(other);

  log.Clear();
  services.ShowLeaderboard("high");
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(HasSubstr("rows left out of " + path)));
  ASSERT_EQ(overlay.Shown.size(), 1u);
  // The 10 and the 20 remain. The 30 was refused while the lock was held, and the row with a text
  // score is only counted.
  EXPECT_EQ(overlay.Shown[0].Best.Entries.size(), 2u);
  EXPECT_EQ(overlay.Shown[0].Best.Skipped, 1);
}
}  // namespace
