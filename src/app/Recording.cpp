/*
 * Carries a run's starting conditions into a recording and sets them up again for its replay.
 * RecordingHeader gathers the options, language, screen size and save bytes;
 * ReplayDataDirectory::Prepare writes those bytes into the replay's own directory, and
 * ReplayOptions turns the same header back into options that point there. WriteRecording stores
 * the finished recording. Failures are printed on stderr and handed to the caller as nullopt or
 * false.
 */
#include "app/Recording.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/Application.h"
#include "audio/SoundSettings.h"
#include "platform/device/Device.h"
#include "save/SaveManager.h"

namespace {
namespace fs = std::filesystem;

// Far above any real save; it keeps a stray big file out of a recording.
constexpr size_t kMaxSaveBytes = 16u << 20;
}  // namespace

std::optional<Replay::Header> RecordingHeader(const AppOptions& options, Replay::Mode mode) {
  Replay::Header head;
  head.Version = ROLLCRASH_VERSION;
  head.Kind = mode;
  // ReplayPlayback prints the line of the game with this number, counting ended games from 1; the
  // other modes have no such line and keep 0.
  head.Game = mode == Replay::Mode::Autoplay ? 1 : 0;
  head.Seed = options.Seed;
  head.Scene = options.Scene;
  head.Language = Device::SystemLanguage();
  head.Ads = options.Ads;
  head.SignIn = options.SignIn;
  head.AssetsDir = options.AssetsDir;
  // Taken from the settings in effect, not from options.LeftHanded, so a choice made in the
  // settings file is recorded too.
  head.LeftHanded = SoundSettings::InEffect().LeftHanded;
  Device::ScreenSize screen = Device::Screen();
  head.Width = screen.Width;
  head.Height = screen.Height;
  std::string save = SaveManager::Path();
  // Having no save is a valid start: head.Save stays empty, Prepare then writes no file, and the
  // replay also begins without one.
  if (Files::Exists(save)) {
    Files::ReadResult bytes = Files::ReadAtMost(save, kMaxSaveBytes);
    if (!bytes.Bytes) {
      std::fprintf(stderr, "rollcrash: cannot record the save file %s: %s\n", save.c_str(), bytes.Error.c_str());
      return std::nullopt;
    }
    head.Save = std::string(bytes.Bytes->begin(), bytes.Bytes->end());
  }
  return head;
}

std::string RecordedGamePath(const std::string& directory, int game) {
  return (fs::path(directory) / ("game-" + std::to_string(game) + ".replay")).string();
}

bool WriteRecording(const std::string& path, const Replay::File& file) {
  std::string error;
  if (!Replay::WriteFile(path, file, error)) {
    std::fprintf(stderr, "rollcrash: cannot write the replay %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::fprintf(stderr, "rollcrash: recorded %s: %lld frames, %lld events, score %d, hash %s\n", path.c_str(),
               static_cast<long long>(file.Tail.Frames), static_cast<long long>(file.Tail.Events), file.Tail.Score,
               Replay::HashText(file.Tail.Hash).c_str());
  return true;
}

ReplayDataDirectory::~ReplayDataDirectory() {
  // Only a directory made by mkdtemp is deleted; one given with --data-dir stays, with whatever
  // the replay wrote there. The error_code overload keeps a failed removal from throwing out of
  // the destructor.
  if (!_temporary) return;
  std::error_code error;
  fs::remove_all(_path, error);
}

bool ReplayDataDirectory::Prepare(const std::string& given, const Replay::Header& head) {
  std::error_code error;
  if (given.empty()) {
    std::string pattern = (fs::temp_directory_path(error) / "rollcrash-replay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then names the new directory. _temporary is
    // set only after that succeeds, so a failure leaves the destructor nothing to remove.
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "rollcrash: cannot make a data directory for the replay in %s\n", pattern.c_str());
      return false;
    }
    _path = pattern;
    _temporary = true;
  } else {
    _path = given;
    fs::create_directories(_path, error);
    // The player's progress must never be replaced by a recorded one.
    if (Files::Exists((fs::path(_path) / "0.save").string())) {
      std::fprintf(stderr, "rollcrash: --data-dir %s holds a save; a replay plays in a directory without one\n",
                   _path.c_str());
      return false;
    }
  }
  if (!head.Save) return true;
  std::string save = (fs::path(_path) / "0.save").string();
  std::string reason;
  if (!Files::WriteAllAtomic(save, std::vector<uint8_t>(head.Save->begin(), head.Save->end()), &reason)) {
    std::fprintf(stderr, "rollcrash: cannot restore the recorded save into %s: %s\n", save.c_str(), reason.c_str());
    return false;
  }
  return true;
}

AppOptions ReplayOptions(const AppOptions& given, const Replay::Header& head, const std::string& dataDir) {
  // Starts from defaults, not from a copy of `given`, so a seed or scene on the replay's own
  // command line cannot change the outcome.
  AppOptions options;
  options.Headless = given.Headless;
  options.Replay = given.Replay;
  options.DataDir = dataDir;
  options.Seed = head.Seed;
  options.Scene = head.Scene;
  options.Lang = head.Language;
  options.Ads = head.Ads;
  options.SignIn = head.SignIn;
  options.AssetsDir = head.AssetsDir;
  options.LeftHanded = head.LeftHanded;
  options.Width = head.Width;
  options.Height = head.Height;
  return options;
}
