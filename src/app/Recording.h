#pragma once
// The recordings a run makes (--record FILE, --record-dir DIR) and the setting up of a replay
// (--replay FILE): what of the options and the data directory a recording carries.
#include <cstdint>
#include <optional>
#include <string>

#include "replay/ReplayFile.h"

struct AppOptions;

// The header of a recording of this run as it starts: the build, the options that change the
// outcome, the screen size and the save file's bytes. Nullopt, with one line on stderr, when the
// save file is there but cannot be read.
std::optional<Replay::Header> RecordingHeader(const AppOptions& options, Replay::Mode mode);
// Where --record-dir keeps game `game`: DIR/game-<game>.replay.
std::string RecordedGamePath(const std::string& directory, int game);
// Writes a finished recording and says so on stderr, with its outcome; false with one line on
// stderr when it cannot be written.
bool WriteRecording(const std::string& path, const Replay::File& file);

// A replay's own data directory, holding the recorded save: a fresh temporary one, removed again
// when this goes, or the --data-dir given, which must hold no save.
class ReplayDataDirectory {
 public:
  ReplayDataDirectory() = default;
  ReplayDataDirectory(const ReplayDataDirectory&) = delete;
  ReplayDataDirectory& operator=(const ReplayDataDirectory&) = delete;
  ~ReplayDataDirectory();
  // False with one line on stderr when the directory cannot be made or used.
  bool Prepare(const std::string& given, const Replay::Header& head);
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
  bool _temporary = false;
};

// The options the recorded run had, for playing `head` back in `dataDir`; `headless` and the
// replay's path are kept from `given`.
AppOptions ReplayOptions(const AppOptions& given, const Replay::Header& head, const std::string& dataDir);
