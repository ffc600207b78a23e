#pragma once
// What the command line asks for, and the run that follows.
#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
  bool Headless = false;
  // Frames to run before quitting; unset runs until the window closes (headless: a default length).
  std::optional<int64_t> Frames;
  uint64_t Seed = 0;
  std::string DataDir;
  // --assets DIR: data files read from DIR (laid out like assets/) in place of the built-in ones.
  std::string AssetsDir;
  // A replay's recorded left-handed layout, in place of the settings file's.
  std::optional<bool> LeftHanded;
  // --screenshot FILE.png: render Frames frames (default 30) of scene Scene and write the last one.
  std::string Screenshot;
  int Scene = 0;
  // --render-demo: the window or screenshot shows the renderer's demo scene instead of the game.
  bool RenderDemo = false;
  // --no-vertex-cuts: the maps keep every scenery face (to compare screenshots with and without).
  bool NoVertexCuts = false;
  // --at STATE (with --screenshot): launch, roll, precrash, crash or end.
  std::string At;
  // --autoplay N: the built-in player plays N whole games headless, one JSON line per game.
  int Autoplay = 0;
  // --demo N: the built-in player plays N games in the window, one JSON line per game as --autoplay.
  int Demo = 0;
  // --lang en|fr|es: the language of the texts; empty: the system's.
  std::string Lang;
  // --ads local|none|always-fail: the desktop ad player, no advertising SDK, or one that fails every show.
  std::string Ads = "local";
  // --sign-in accept|refuse|fail: how the local game-services profile answers a sign-in.
  std::string SignIn = "accept";
  // --record FILE: write the run's input as a replay; --record-dir DIR (with --autoplay): one replay
  // per game, DIR/game-<n>.replay.
  std::string Record;
  std::string RecordDir;
  // --replay FILE: play a recording back (the options it was recorded with come from the file).
  std::string Replay;
  // --view-scale PERCENT: the 3D view drawn at this share of the screen's resolution (50 to 100),
  // whatever the frame time; 0: as the settings file says (following the frame time unless off).
  int ViewScale = 0;
  // Window or screenshot size in pixels (--size WxH).
  int Width = 1280;
  int Height = 720;
};

// Returns the process exit code: 2 with one line on stderr when a data file does not validate.
int RunApplication(const AppOptions& options);
