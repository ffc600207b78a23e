#pragma once
// The desktop's leaderboard store: every submitted score in one SQLite database in the data
// directory (WAL journal, one transaction per score). The file is outside input: opening checks
// that it is a sound database of this game's own layout; one that is not (not a database, damaged,
// another program's, locked by someone else) is moved aside as "<file>.bad-<UTC time>" with one
// error line and a new store is made in its place, so the game always starts.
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
  // The most recent submission to the leaderboard, if any.
  std::optional<int64_t> LatestId;
  std::string Error;
};

class LocalLeaderboard {
 public:
  static constexpr const char* FileName = "leaderboard.sqlite";

  // Opens the store at `path`, making it when missing and replacing it when unusable. Null (with an
  // error line) only when not even a new store can be made there.
  static std::unique_ptr<LocalLeaderboard> Open(const std::string& path);
  // Reads without writing anything and without taking the data directory: no file gives no
  // entries; an unusable one gives an Error naming the problem.
  static LeaderboardRead ReadBest(const std::string& path, const std::string& leaderboardId, int limit);

  ~LocalLeaderboard();
  LocalLeaderboard(const LocalLeaderboard&) = delete;
  LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

  // Stores one score in its own transaction; false with `error` set when it could not be stored.
  bool Add(const std::string& leaderboardId, int64_t score, const std::string& player, int64_t submittedAt,
           std::string* error = nullptr);
  LeaderboardRead Best(const std::string& leaderboardId, int limit) const;
  const std::string& Path() const { return _path; }

 private:
  LocalLeaderboard(std::string path, sqlite3* db) : _path(std::move(path)), _db(db) {}

  std::string _path;
  sqlite3* _db;
};

// "2024-05-01T12:34:56Z" for seconds since 1970 UTC.
std::string UtcIsoTime(int64_t secondsSince1970);
