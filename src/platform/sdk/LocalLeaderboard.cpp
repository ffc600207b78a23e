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
// Player names longer than this are not from this game.
constexpr int kMaxName = 256;

// One transaction: a store cut short half-way (a full disk) must not look like another program's.
const std::string kSetUp =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " leaderboard TEXT NOT NULL,"
    " player TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " submitted_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores (leaderboard, score DESC, id);"
    "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
    "PRAGMA user_version=" + std::to_string(kLayoutVersion) + ";"
    "COMMIT;";

// A row as this game writes it. The column types are not enforced by the table, and the file is
// outside input: any other row is left out of what is read, and counted.
const std::string kWholeRow = "typeof(score) = 'integer' AND typeof(player) = 'text' AND length(CAST(player AS BLOB)) <= " +
                              std::to_string(kMaxName) + " AND typeof(submitted_at) = 'integer'";

const std::string kSelectBest = "SELECT id, score, player, submitted_at FROM scores WHERE leaderboard = ?1 AND " + kWholeRow +
                                " ORDER BY score DESC, id LIMIT ?2";
const std::string kSelectLatest = "SELECT max(id) FROM scores WHERE leaderboard = ?1 AND " + kWholeRow;
const std::string kCountSkipped = "SELECT count(*) FROM scores WHERE leaderboard = ?1 AND NOT (" + kWholeRow + ")";
const std::string kInsert = "INSERT INTO scores (leaderboard, player, score, submitted_at) VALUES (?1, ?2, ?3, ?4)";

// With a connection, the text describes its most recent failure and `code` is ignored, so call
// this before using db again.
std::string Message(sqlite3* db, int code) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(code); }

// Why a store cannot be used. Unsound: the file is not a sound leaderboard and is moved aside.
// Otherwise it only cannot be reached now (a full disk, an I/O error, a lock, no permission) and is
// left exactly as it is.
struct Problem {
  std::string Text;
  bool Unsound = false;
  bool None() const { return Text.empty(); }
};

Problem Failure(sqlite3* db, int code) {
  int primary = code & 0xFF;
  return {Message(db, code), primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT};
}

Problem NotALeaderboard(std::string text) { return {std::move(text), true}; }

// Closes the statement however the scope is left.
struct Statement {
  sqlite3_stmt* Handle = nullptr;
  int Code = SQLITE_OK;
  Statement(sqlite3* db, const std::string& sql) { Code = sqlite3_prepare_v2(db, sql.c_str(), -1, &Handle, nullptr); }
  ~Statement() { sqlite3_finalize(Handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so `text` need not outlive this call.
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// The first column of a one-row query (`leaderboardId` bound to ?1 when given), or why it failed.
struct Single {
  Problem Failed;
  std::optional<int64_t> Integer;
  std::string Text;
};

Single Query(sqlite3* db, const std::string& sql, const std::string* leaderboardId = nullptr) {
  Single single;
  Statement statement(db, sql);
  if (statement.Code != SQLITE_OK) {
    single.Failed = Failure(db, statement.Code);
    return single;
  }
  if (leaderboardId && !BindText(statement.Handle, 1, *leaderboardId)) {
    single.Failed = Failure(db, SQLITE_NOMEM);
    return single;
  }
  int code = sqlite3_step(statement.Handle);
  if (code != SQLITE_ROW) {
    single.Failed = code == SQLITE_DONE ? Problem{"no answer to " + sql} : Failure(db, code);
    return single;
  }
  if (sqlite3_column_type(statement.Handle, 0) == SQLITE_INTEGER) single.Integer = sqlite3_column_int64(statement.Handle, 0);
  if (const unsigned char* text = sqlite3_column_text(statement.Handle, 0)) single.Text = reinterpret_cast<const char*>(text);
  return single;
}

// Why the open database is not a sound store of this game, or why that cannot be told now.
Problem CheckStore(sqlite3* db) {
  Single integrity = Query(db, "PRAGMA quick_check");
  if (!integrity.Failed.None()) return integrity.Failed;
  if (integrity.Text != "ok") return NotALeaderboard("damaged (" + integrity.Text.substr(0, 80) + ")");
  Single id = Query(db, "PRAGMA application_id");
  if (!id.Failed.None()) return id.Failed;
  Single tables = Query(db, "SELECT count(*) FROM sqlite_schema");
  if (!tables.Failed.None()) return tables.Failed;
  if (id.Integer != kApplicationId && tables.Integer.value_or(0) > 0) return NotALeaderboard("a database of another program");
  return {};
}

// A store that already has its marks and its table is opened without writing anything, so that
// neither a full disk nor another program's lock stands in the way of opening it.
bool IsSetUp(sqlite3* db) {
  Single id = Query(db, "PRAGMA application_id");
  Single version = Query(db, "PRAGMA user_version");
  Single objects = Query(db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('scores', 'scores_best')");
  return id.Integer == kApplicationId && version.Integer == kLayoutVersion && objects.Integer == 2;
}

Problem SetUp(sqlite3* db) {
  char* error = nullptr;
  int code = sqlite3_exec(db, kSetUp.c_str(), nullptr, nullptr, &error);
  if (code == SQLITE_OK) return {};
  Problem problem = Failure(db, code);
  if (error) problem.Text = error;
  sqlite3_free(error);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  // A plain SQL error here comes from what is already in the file: a table of the name but
  // another shape.
  if ((code & 0xFF) == SQLITE_ERROR) return NotALeaderboard("cannot be set up as a leaderboard (" + problem.Text + ")");
  return problem;
}

// A table of the right name but another shape does not take the statements.
Problem CheckLayout(sqlite3* db) {
  for (const std::string* sql : {&kSelectBest, &kSelectLatest, &kCountSkipped, &kInsert}) {
    Statement statement(db, *sql);
    if (statement.Code == SQLITE_OK) continue;
    Problem problem = Failure(db, statement.Code);
    if ((statement.Code & 0xFF) == SQLITE_ERROR) return NotALeaderboard("not laid out as a leaderboard (" + problem.Text + ")");
    return problem;
  }
  return {};
}

// Makes the open database this game's store: WAL, the marks, the table.
Problem Prepare(sqlite3* db, int busyMilliseconds) {
  sqlite3_busy_timeout(db, busyMilliseconds);
  Single journal = Query(db, "PRAGMA journal_mode=WAL");
  if (!journal.Failed.None()) return journal.Failed;
  if (Problem problem = CheckStore(db); !problem.None()) return problem;
  if (!IsSetUp(db)) {
    if (Problem problem = SetUp(db); !problem.None()) return problem;
  }
  return CheckLayout(db);
}

sqlite3* OpenPrepared(const std::string& path, int busyMilliseconds, Problem& problem) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  problem = code == SQLITE_OK ? Prepare(db, busyMilliseconds) : Failure(db, code);
  if (problem.None()) return db;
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

LeaderboardEntry EntryOf(sqlite3_stmt* row) {
  LeaderboardEntry entry;
  entry.Id = sqlite3_column_int64(row, 0);
  entry.Score = sqlite3_column_int64(row, 1);
  entry.Player.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)), static_cast<size_t>(sqlite3_column_bytes(row, 2)));
  entry.SubmittedAt = sqlite3_column_int64(row, 3);
  return entry;
}

LeaderboardRead ReadFrom(sqlite3* db, const std::string& leaderboardId, int limit) {
  LeaderboardRead read;
  Statement best(db, kSelectBest);
  if (best.Code != SQLITE_OK || !BindText(best.Handle, 1, leaderboardId) || sqlite3_bind_int(best.Handle, 2, limit) != SQLITE_OK) {
    read.Error = Message(db, best.Code);
    return read;
  }
  int code;
  while ((code = sqlite3_step(best.Handle)) == SQLITE_ROW) read.Entries.push_back(EntryOf(best.Handle));
  if (code != SQLITE_DONE) {
    read.Entries.clear();
    read.Error = Message(db, code);
    return read;
  }
  Single skipped = Query(db, kCountSkipped, &leaderboardId);
  if (!skipped.Failed.None()) {
    read.Entries.clear();
    read.Error = skipped.Failed.Text;
    return read;
  }
  read.Skipped = static_cast<int>(skipped.Integer.value_or(0));
  read.LatestId = Query(db, kSelectLatest, &leaderboardId).Integer;
  return read;
}
}  // namespace

std::unique_ptr<LocalLeaderboard> LocalLeaderboard::Open(const std::string& path, int busyMilliseconds) {
  std::unique_ptr<LocalLeaderboard> store(new LocalLeaderboard(path, busyMilliseconds));
  std::string problem;
  if (!store->EnsureOpen(problem)) {
    Log::Error("Leaderboard store {} cannot be opened now ({}); it is tried again at the next score", path, problem);
  }
  return store;
}

bool LocalLeaderboard::EnsureOpen(std::string& problem) {
  if (_db) return true;
  Problem first;
  _db = OpenPrepared(_path, _busyMilliseconds, first);
  if (_db) return true;
  if (!first.Unsound) {
    problem = first.Text;
    return false;
  }
  std::string aside;
  if (!MoveAside(_path, aside)) {
    problem = "unusable (" + first.Text + ") and it cannot be moved aside";
    return false;
  }
  Problem again;
  _db = OpenPrepared(_path, _busyMilliseconds, again);
  if (!_db) {
    problem = "unusable (" + first.Text + "): kept as " + aside + "; no new store can be made now (" + again.Text + ")";
    return false;
  }
  Log::Error("Leaderboard store {} is unusable ({}): kept as {}; starting a new one", _path, first.Text, aside);
  return true;
}

LeaderboardRead LocalLeaderboard::ReadBest(const std::string& path, const std::string& leaderboardId, int limit,
                                           int busyMilliseconds) {
  std::error_code error;
  if (!fs::exists(path, error)) return {};
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  LeaderboardRead read;
  if (code != SQLITE_OK) {
    read.Error = Message(db, code);
  } else {
    sqlite3_busy_timeout(db, busyMilliseconds);
    read.Error = CheckStore(db).Text;
    // A store made but never written has no table yet: nothing to read.
    if (read.Error.empty() && Query(db, "SELECT count(*) FROM sqlite_schema").Integer.value_or(0) > 0) {
      read = ReadFrom(db, leaderboardId, limit);
    }
  }
  sqlite3_close(db);
  return read;
}

LocalLeaderboard::~LocalLeaderboard() { sqlite3_close(_db); }

bool LocalLeaderboard::Add(const std::string& leaderboardId, int64_t score, const std::string& player, int64_t submittedAt,
                           std::string* error) {
  std::string problem;
  if (!EnsureOpen(problem)) {
    if (error) *error = problem;
    return false;
  }
  auto fail = [&](int code) {
    if (error) *error = Message(_db, code);
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  int code = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return fail(code);
  {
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
  if (code != SQLITE_OK) return fail(code);
  return true;
}

LeaderboardRead LocalLeaderboard::Best(const std::string& leaderboardId, int limit) {
  std::string problem;
  if (!EnsureOpen(problem)) {
    LeaderboardRead read;
    read.Error = problem;
    return read;
  }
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
