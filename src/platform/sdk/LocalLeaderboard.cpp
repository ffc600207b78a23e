/*
 * Keeps scores in a SQLite file, reached through a lasting writable connection (Open, Add, Best)
 * or a brief read-only one (ReadBest). Open prepares and checks the file; if that fails it moves
 * the file aside and tries once more with a new one, and a null result means no store could be
 * had. Both read paths end in ReadFrom, which drops its rows when it reports an error. Statements
 * are finalised by scope, before their connection is closed.
 */
#include "platform/sdk/LocalLeaderboard.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace {
namespace fs = std::filesystem;

// "RCLB" in the header's application id marks a store of this game.
constexpr int kApplicationId = 0x52434C42;
constexpr int kLayoutVersion = 1;
// Waits this long for another connection's lock before the store counts as locked.
constexpr int kBusyMilliseconds = 250;
// Leaderboard names and player names longer than this are not from this game.
constexpr int kMaxName = 256;

// The index has the order of kSelectBest, so the top rows can be read without a sort.
// AUTOINCREMENT keeps ids rising, which lets max(id) stand for the latest submission.
const char* kCreate =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " leaderboard TEXT NOT NULL,"
    " player TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " submitted_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores (leaderboard, score DESC, id);";

// Ties go to the lower id, so the earlier score ranks first: 50 (id 1), 70 (id 2) and 50 (id 3)
// come out as ids 2, 1, 3.
const char* kSelectBest =
    "SELECT id, score, player, submitted_at FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, id LIMIT ?2";
// With no matching rows max() still yields one row, holding NULL, so readers must test the column
// type as well as the row.
const char* kSelectLatest = "SELECT max(id) FROM scores WHERE leaderboard = ?1";
const char* kInsert = "INSERT INTO scores (leaderboard, player, score, submitted_at) VALUES (?1, ?2, ?3, ?4)";

// With a connection, the text describes its most recent failure and `code` is ignored, so call
// this before using db again.
std::string Message(sqlite3* db, int code) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(code); }

// Closes the statement however the scope is left.
struct Statement {
  sqlite3_stmt* Handle = nullptr;
  int Code = SQLITE_OK;
  // When preparing fails Handle stays null, which sqlite3_finalize accepts.
  Statement(sqlite3* db, const char* sql) { Code = sqlite3_prepare_v2(db, sql, -1, &Handle, nullptr); }
  ~Statement() { sqlite3_finalize(Handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

// The value of a one-row, one-column query, or nothing.
std::optional<int64_t> QueryInteger(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  if (statement.Code != SQLITE_OK || sqlite3_step(statement.Handle) != SQLITE_ROW) return std::nullopt;
  // Without this test SQLite would convert a NULL to 0, and no answer would look like a real one.
  if (sqlite3_column_type(statement.Handle, 0) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(statement.Handle, 0);
}

std::optional<std::string> QueryText(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  if (statement.Code != SQLITE_OK || sqlite3_step(statement.Handle) != SQLITE_ROW) return std::nullopt;
  // SQLite owns this text and frees it with the statement, so it is copied before the scope ends.
  const unsigned char* text = sqlite3_column_text(statement.Handle, 0);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Why the open database is not a sound store of this game; empty when it is.
std::string CheckStore(sqlite3* db) {
  // A sound database gives the single row "ok"; otherwise the rows describe problems, and the
  // first one is enough for the log.
  std::optional<std::string> integrity = QueryText(db, "PRAGMA quick_check");
  if (!integrity) return Message(db, SQLITE_ERROR);
  if (*integrity != "ok") return "damaged (" + integrity->substr(0, 80) + ")";
  std::optional<int64_t> id = QueryInteger(db, "PRAGMA application_id");
  std::optional<int64_t> tables = QueryInteger(db, "SELECT count(*) FROM sqlite_schema");
  if (!id || !tables) return Message(db, SQLITE_ERROR);
  // A new file has id 0 and no tables, so it passes and Prepare can mark it; id 0 with one table
  // is refused.
  if (*id != kApplicationId && *tables > 0) return "a database of another program";
  return {};
}

// Makes the open database this game's store: WAL, the marks, the table. Empty, or why it failed.
std::string Prepare(sqlite3* db) {
  // Set first, so that the statements below also wait for a lock.
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  std::optional<std::string> journal = QueryText(db, "PRAGMA journal_mode=WAL");
  if (!journal) return Message(db, SQLITE_ERROR);
  if (std::string problem = CheckStore(db); !problem.empty()) return problem;
  // Built only once CheckStore has accepted the file, because the id written here makes it pass
  // that test from then on.
  std::string setup = std::string(kCreate) + "PRAGMA application_id=" + std::to_string(kApplicationId) +
                      ";PRAGMA user_version=" + std::to_string(kLayoutVersion) + ";";
  char* error = nullptr;
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : Message(db, SQLITE_ERROR);
    // sqlite3_exec allocates the message, so it must be released with sqlite3_free, after the copy
    // above.
    sqlite3_free(error);
    return "cannot be set up as a leaderboard (" + text + ")";
  }
  // A table of this name but another shape does not take the statements.
  for (const char* sql : {kSelectBest, kSelectLatest, kInsert}) {
    // Preparing resolves the table and column names without running anything, so the insert adds
    // no row.
    Statement statement(db, sql);
    if (statement.Code != SQLITE_OK) return "not laid out as a leaderboard (" + Message(db, statement.Code) + ")";
  }
  return {};
}

sqlite3* OpenPrepared(const std::string& path, std::string& problem) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  problem = code == SQLITE_OK ? Prepare(db) : Message(db, code);
  if (problem.empty()) return db;
  // A failed open can still hand back a connection that needs closing; closing null does nothing.
  sqlite3_close(db);
  return nullptr;
}

// Moves the store and its journal files aside; false when the store itself could not be moved.
bool MoveAside(const std::string& path, std::string& aside) {
  aside = Files::AsidePath(path);
  std::error_code error;
  fs::rename(path, aside, error);
  // A failed rename matters only while the file is still there; if it never existed, nothing
  // stands in the way of a new store.
  if (error && fs::exists(path)) return false;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    // The journals take the store's new name so that SQLite still pairs them with it, and not with
    // the new store made at the old path.
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  return true;
}

bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so `text` need not outlive this call.
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

LeaderboardRead ReadFrom(sqlite3* db, const std::string& leaderboardId, int limit) {
  LeaderboardRead read;
  Statement best(db, kSelectBest);
  if (best.Code != SQLITE_OK || !BindText(best.Handle, 1, leaderboardId) || sqlite3_bind_int(best.Handle, 2, limit) != SQLITE_OK) {
    read.Error = Message(db, best.Code);
    return read;
  }
  int code;
  while ((code = sqlite3_step(best.Handle)) == SQLITE_ROW) {
    sqlite3_stmt* row = best.Handle;
    // SQLite can hold other types than a column declares, so each row is checked before it is
    // converted. One bad row rejects the whole read.
    bool typed = sqlite3_column_type(row, 0) == SQLITE_INTEGER && sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
                 sqlite3_column_type(row, 2) == SQLITE_TEXT && sqlite3_column_type(row, 3) == SQLITE_INTEGER &&
                 sqlite3_column_bytes(row, 2) <= kMaxName;
    if (!typed) {
      read.Entries.clear();
      read.Error = "score row " + std::to_string(sqlite3_column_int64(row, 0)) +
                   " is not a whole score with a player name and a time";
      return read;
    }
    LeaderboardEntry entry;
    entry.Id = sqlite3_column_int64(row, 0);
    entry.Score = sqlite3_column_int64(row, 1);
    entry.Player.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)), static_cast<size_t>(sqlite3_column_bytes(row, 2)));
    entry.SubmittedAt = sqlite3_column_int64(row, 3);
    read.Entries.push_back(std::move(entry));
  }
  // The loop also ends on errors such as a lock; the rows read so far are dropped so that a
  // partial list does not pass for the full one.
  if (code != SQLITE_DONE) {
    read.Entries.clear();
    read.Error = Message(db, code);
    return read;
  }
  Statement latest(db, kSelectLatest);
  // A failure here only leaves LatestId at its default; the rows already read still stand.
  if (latest.Code == SQLITE_OK && BindText(latest.Handle, 1, leaderboardId) && sqlite3_step(latest.Handle) == SQLITE_ROW &&
      sqlite3_column_type(latest.Handle, 0) == SQLITE_INTEGER) {
    read.LatestId = sqlite3_column_int64(latest.Handle, 0);
  }
  return read;
}
}  // namespace

std::unique_ptr<LocalLeaderboard> LocalLeaderboard::Open(const std::string& path) {
  std::string problem;
  if (sqlite3* db = OpenPrepared(path, problem)) return std::unique_ptr<LocalLeaderboard>(new LocalLeaderboard(path, db));
  std::string aside;
  if (!MoveAside(path, aside)) {
    Log::Error("Leaderboard store {} is unusable ({}) and could not be moved aside: scores will not be kept", path, problem);
    return nullptr;
  }
  std::string again;
  sqlite3* db = OpenPrepared(path, again);
  if (!db) {
    Log::Error("Leaderboard store {} is unusable ({}); kept as {}, and no new store can be made ({}): scores will not be kept",
               path, problem, aside, again);
    return nullptr;
  }
  Log::Error("Leaderboard store {} is unusable ({}): kept as {}; starting a new one", path, problem, aside);
  return std::unique_ptr<LocalLeaderboard>(new LocalLeaderboard(path, db));
}

LeaderboardRead LocalLeaderboard::ReadBest(const std::string& path, const std::string& leaderboardId, int limit) {
  std::error_code error;
  // No file means no scores yet: the result is empty, without an error.
  if (!fs::exists(path, error)) return {};
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  LeaderboardRead read;
  if (code != SQLITE_OK) {
    read.Error = Message(db, code);
  } else {
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    read.Error = CheckStore(db);
    if (read.Error.empty()) {
      std::optional<int64_t> tables = QueryInteger(db, "SELECT count(*) FROM sqlite_schema");
      // A store made but never written has no table yet: nothing to read.
      if (tables && *tables > 0) read = ReadFrom(db, leaderboardId, limit);
    }
  }
  sqlite3_close(db);
  return read;
}

LocalLeaderboard::~LocalLeaderboard() { sqlite3_close(_db); }

bool LocalLeaderboard::Add(const std::string& leaderboardId, int64_t score, const std::string& player, int64_t submittedAt,
                           std::string* error) {
  auto fail = [&](int code) {
    // Read before the rollback, which would replace the connection's message. If BEGIN itself
    // failed, the rollback has nothing to undo and its error is ignored.
    if (error) *error = Message(_db, code);
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // IMMEDIATE takes the write lock now, so a competing writer shows up here, after the busy wait,
  // and not halfway through the insert.
  int code = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return fail(code);
  {
    // The enclosing block finalises the insert before COMMIT runs.
    Statement insert(_db, kInsert);
    if (insert.Code != SQLITE_OK) return fail(insert.Code);
    if (!BindText(insert.Handle, 1, leaderboardId) || !BindText(insert.Handle, 2, player) ||
        sqlite3_bind_int64(insert.Handle, 3, score) != SQLITE_OK || sqlite3_bind_int64(insert.Handle, 4, submittedAt) != SQLITE_OK) {
      return fail(SQLITE_MISUSE);
    }
    code = sqlite3_step(insert.Handle);
    if (code != SQLITE_DONE) return fail(code);
  }
  code = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
  // A commit that fails is rolled back too, so the connection is not left inside a transaction for
  // the next Add.
  if (code != SQLITE_OK) return fail(code);
  return true;
}

LeaderboardRead LocalLeaderboard::Best(const std::string& leaderboardId, int limit) const {
  return ReadFrom(_db, leaderboardId, limit);
}

std::string UtcIsoTime(int64_t secondsSince1970) {
  std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm utc{};
  // Fails when the year does not fit in tm; otherwise 0 becomes 1970-01-01T00:00:00Z.
  if (!gmtime_r(&time, &utc)) return "?";
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}
