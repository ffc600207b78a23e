#pragma once
// The desktop's leaderboard store: every submitted score in one SQLite database in the data
// directory (WAL journal, one transaction per score). The file is outside input: opening checks
// that it is a sound database of this game's own layout. One that is not (not a database, damaged,
// another program's) is moved aside as "<file>.bad-<UTC time>" with one error line and a new store
// is made in its place. A store that only cannot be reached now (a full disk, an I/O error, a lock
// held by another program) is left exactly as it is: the score is not stored, and the next score
// opens it again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct LeaderboardEntry {
  int64_t Id = 0;
  int64_t Score = 0;
  std::string Player;
  // Seconds since 1970-01-01 UTC.
  int64_t SubmittedAt = 0;
};

// What a read found: the entries, best first (ties: the earlier first), or why there are none.
struct LeaderboardRead {
  std::vector<LeaderboardEntry> Entries;
  // The most recent submission to the leaderboard among the entries' rows, if any.
  std::optional<int64_t> LatestId;
  // Rows of the leaderboard that are not a whole score with a player name and a time (never
  // written by this game): left out of Entries, which hold the rest.
  int Skipped = 0;
  std::string Error;
};

class LocalLeaderboard {
 public:
  static constexpr const char* FileName = "leaderboard.sqlite";
  // How long a store locked by another program is waited for before the score is skipped. The game
  // runs on one thread, so this is a frozen frame at the end of a game: long enough for any ordinary
  // transaction on a store this size to end (they take milliseconds), short enough to be a hitch
  // rather than a hang when the lock is held indefinitely, as by an open sqlite3 session.
  static constexpr int DefaultBusyMilliseconds = 500;

  // The store at `path`: made when missing, replaced when it is not a sound leaderboard. When it
  // cannot be opened now, one error line, and each later Add or Best tries again.
  static std::unique_ptr<LocalLeaderboard> Open(const std::string& path, int busyMilliseconds = DefaultBusyMilliseconds);
  // Reads without writing anything and without taking the data directory: no file gives no
  // entries; an unusable one gives an Error naming the problem.
  static LeaderboardRead ReadBest(const std::string& path, const std::string& leaderboardId, int limit,
                                  int busyMilliseconds = DefaultBusyMilliseconds);

  ~LocalLeaderboard();
  LocalLeaderboard(const LocalLeaderboard&) = delete;
  LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

  // Stores one score in its own transaction; false with `error` set when it could not be stored,
  // the store left as it was.
  bool Add(const std::string& leaderboardId, int64_t score, const std::string& player, int64_t submittedAt,
           std::string* error = nullptr);
  LeaderboardRead Best(const std::string& leaderboardId, int limit);
  const std::string& Path() const { return _path; }

 private:
  LocalLeaderboard(std::string path, int busyMilliseconds) : _path(std::move(path)), _busyMilliseconds(busyMilliseconds) {}
  // Opens the store unless it is open; false with `problem` set when it cannot be opened now.
  bool EnsureOpen(std::string& problem);

  std::string _path;
  int _busyMilliseconds;
  sqlite3* _db = nullptr;
};

// "2024-05-01T12:34:56Z" for seconds since 1970 UTC.
std::string UtcIsoTime(int64_t secondsSince1970);
