#include <gtest/gtest.h>

#include "DowntownGame.h"
#include "game/Gameplay.h"
#include "game/PauseMenu.h"
#include "replay/Player.h"
#include "replay/Recorder.h"

namespace {
// A fresh Downtown game, as both the recorded game and its replay start.
struct Game : DowntownGame {
  Game() : DowntownGame("replay") {}
};

// A game played by the test, recorded frame by frame as the runs record.
struct RecordedGame : Game {
  Replay::Recorder recorder{Replay::Header{}};

  RecordedGame() {
    recorder.Watch(input());
    recorder.AfterEngine();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      recorder.BeginFrame(GameTestContext::FrameStep);
      ctx.Frame();
      recorder.AfterEngine();
    }
  }
  void Key(KeyCode key, bool down) { input().FeedKey(key, down); }
  // What the window does when it loses the focus.
  void LoseFocus() {
    input().ReleaseAll();
    PauseMenu::Instance->Pause();
    recorder.Add(Replay::Event::Of(Replay::Event::Kind::Pause));
  }
  // Launches with the keyboard: Space pressed, then Down held with it for a fuller pull, then let go
  // (Down in the press's frame would move the menu's focus instead).
  void LaunchByKeys() {
    Key(KeyCode::Space, true);
    Frames(1);
    Key(KeyCode::DownArrow, true);
    Frames(14);
    Key(KeyCode::DownArrow, false);
    Key(KeyCode::Space, false);
    Frames(10);
  }
  // The recording as a file would hold it: written and read back.
  Replay::File Recording() {
    Replay::ReadResult read = Replay::Read(Replay::Write(recorder.Finish(0, Hash())), "");
    EXPECT_TRUE(read.Replay) << read.Error;
    return read.Replay.value_or(Replay::File{});
  }
};

// The hash a fresh game ends with when `file` is played into it; `pauses` wires the pause events.
uint64_t Replayed(const Replay::File& file, bool pauses = true) {
  Game game;
  Replay::Player player(file);
  if (pauses) player.OnPause = [] { PauseMenu::Instance->Pause(); };
  while (!player.Done()) game.ctx.Frame(player.BeginFrame(game.input()));
  return game.Hash();
}

// The key translator turns keys into pointer samples inside the input stage; a recording that kept
// those too would press twice on playback.
TEST(ReplayTest, AKeyboardGameIsRecordedAsItsKeysAloneAndReplaysToTheSameState) {
  Replay::File recording;
  uint64_t hash = 0;
  {
    RecordedGame game;
    game.LaunchByKeys();
    ASSERT_EQ(Gameplay::Instance->CurrentPhase(), Phase::Roll);
    game.Key(KeyCode::RightArrow, true);
    game.Frames(30);
    game.Key(KeyCode::RightArrow, false);
    game.Key(KeyCode::A, true);
    game.Frames(40);
    game.Key(KeyCode::A, false);
    game.Frames(60);
    hash = game.Hash();
    recording = game.Recording();
  }
  for (const Replay::Frame& frame : recording.Frames) {
    for (const Replay::Event& event : frame.Events) EXPECT_EQ(event.Type, Replay::Event::Kind::Key);
  }
  EXPECT_EQ(recording.EventCount(), 8);
  EXPECT_EQ(Replayed(recording), hash);
}

TEST(ReplayTest, APauseOnFocusLossIsReplayedWhereItHappened) {
  Replay::File recording;
  uint64_t hash = 0;
  {
    RecordedGame game;
    game.LaunchByKeys();
    ASSERT_EQ(Gameplay::Instance->CurrentPhase(), Phase::Roll);
    game.Key(KeyCode::LeftArrow, true);
    game.Frames(20);
    game.LoseFocus();
    game.Frames(60);
    ASSERT_TRUE(PauseMenu::Instance->IsPaused());
    // Escape resumes; the steering key was let go with the focus.
    game.Key(KeyCode::Escape, true);
    game.Frames(1);
    game.Key(KeyCode::Escape, false);
    game.Frames(60);
    ASSERT_FALSE(PauseMenu::Instance->IsPaused());
    hash = game.Hash();
    recording = game.Recording();
  }
  EXPECT_EQ(Replayed(recording), hash);
  EXPECT_NE(Replayed(recording, false), hash) << "without the pause the game goes elsewhere";
}
}  // namespace
