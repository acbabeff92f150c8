#include "engine/store/KeyValueStore.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Identifies our files, so a foreign SQLite database at the same path is never read as ours.
constexpr int kApplicationId = 0x56544F52;  // "VTOR"
constexpr int kSchemaVersion = 1;
// Long enough to ride out a checkpoint by another connection, short enough not to hang a frame
// forever when another instance holds the file.
constexpr int kBusyTimeoutMs = 2000;

enum Kind : int { kInt = 1, kFloat = 2, kText = 3 };

// The value column has no declared type, so SQLite keeps each value in the class it was bound as.
constexpr const char* kCreateSchema =
    "CREATE TABLE kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (1, 2, 3)),"
    " value"
    ") WITHOUT ROWID;";

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// What quick_check says of a single row that breaks the table's constraints (a kind outside
// 1..3, a missing kind): the file itself is sound, only those rows are unreadable.
bool IsRowProblem(const std::string& line) {
  return line.starts_with("CHECK constraint failed in kv") || line.starts_with("NULL value in kv.");
}

bool IsFullDisk(sqlite3* db, int rc) {
  return (rc & 0xff) == SQLITE_FULL || (db && sqlite3_system_errno(db) == ENOSPC);
}

// A file path as the path of a "file:" URI.
std::string UriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

std::string Describe(sqlite3* db, int rc) {
  return fmt::format("{} ({})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

// Runs one statement and collects the first column of every row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows && sqlite3_column_count(stmt) > 0) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      rows->emplace_back(text ? std::string(text, sqlite3_column_bytes(stmt, 0)) : std::string());
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& out) {
  std::vector<std::string> rows;
  const int rc = Query(db, sql, &rows);
  if (rc == SQLITE_OK) out = rows.empty() ? 0 : std::stoll(rows.front());
  return rc;
}

// True when table kv has exactly the columns we create, in order, with the same declared types.
bool SchemaMatches(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('kv')", -1, &stmt, nullptr) !=
      SQLITE_OK)
    return false;
  struct Column {
    const char* name;
    const char* type;
    int pk;
  };
  constexpr Column expected[] = {{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "", 0}};
  size_t n = 0;
  bool ok = true;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (n >= std::size(expected)) {
      ok = false;
      break;
    }
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    ok = ok && name && type && sqlite3_stricmp(name, expected[n].name) == 0 &&
         sqlite3_stricmp(type, expected[n].type) == 0 && sqlite3_column_int(stmt, 2) == expected[n].pk;
    ++n;
  }
  sqlite3_finalize(stmt);
  return ok && n == std::size(expected);
}

std::string RenderValue(const std::variant<std::int64_t, float, std::string>& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return fmt::format("{}", *i);
  if (const auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
  return std::get<std::string>(v);
}

bool SameValue(const std::variant<std::int64_t, float, std::string>& a,
               const std::variant<std::int64_t, float, std::string>& b) {
  if (a.index() != b.index()) return false;
  // Bitwise for floats: NaN equals itself and -0 differs from +0, so nothing is skipped wrongly.
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// Renames a damaged database (and the journal that belongs to it) out of the way, never deleting
// anything the player might want back. Returns the new name, or empty (and `error`) when the
// rename failed.
std::string MoveAside(const std::string& path, const std::string& reason, std::string& error) {
  const std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::gmtime(std::time(nullptr)));
  std::string aside = path + ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = fmt::format("{}.corrupt-{}-{}", path, stamp, n);

  fs::rename(path, aside, ec);
  if (ec) {
    error = fmt::format("damaged ({}) and cannot be moved aside to {}: {}", reason, aside, ec.message());
    return {};
  }
  // The log and journal belong to the damaged file: they hold its latest writes, and a leftover
  // journal would be played back into the fresh one.
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) Log::Warningf("store: could not move {}{} aside: {}", path, suffix, ec.message());
  }
  fs::remove(path + "-shm", ec);  // only an index into the log, rebuilt on open
  Log::Warningf("store: {} is damaged ({}); moved it aside to {} and started a fresh one", path, reason,
                aside);
  return aside;
}

}  // namespace

KeyValueStore::~KeyValueStore() { Close(); }

bool KeyValueStore::Open(const std::string& directory, const std::string& fileName) {
  Close();
  std::error_code ec;
  const fs::path dir = fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), ec);
  path_ = (dir / fileName).string();

  // Whatever cannot be written may still be read: the records and settings already saved are
  // shown even when nothing new will be kept.
  auto goInMemory = [&](const std::string& why, bool diskFull = false) {
    CloseDb();
    values_.clear();
    const bool read = LoadReadOnly(path_);
    Log::Errorf("store: {}cannot save to {}: {}; {}records and settings will not be saved in this session",
                diskFull ? "the disk is full: " : "", path_, why, read ? "the saved values are read, but " : "");
    return false;
  };

  if (ec) return goInMemory(ec.message());
  fs::create_directories(dir, ec);
  if (ec) return goInMemory(fmt::format("cannot create directory {}: {}", dir.string(), ec.message()));

  for (int tries = 0; tries < 2; ++tries) {
    const Attempt attempt = Attach(path_);
    if (attempt.failure == Failure::None) {
      if (Load()) return true;
      return goInMemory("cannot read the stored values");
    }
    if (attempt.failure == Failure::Unusable || tries > 0) return goInMemory(attempt.reason, attempt.diskFull);
    std::string error;
    if (MoveAside(path_, attempt.reason, error).empty()) return goInMemory(error);
  }
  return false;
}

KeyValueStore::Attempt KeyValueStore::Attach(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](Failure kind, std::string why) {
    sqlite3_close(db);
    return Attempt{kind, std::move(why)};
  };
  auto failRc = [&](const char* step) {
    const bool full = IsFullDisk(db, rc);
    Attempt a = fail(IsDamageCode(rc) ? Failure::Damaged : Failure::Unusable,
                     fmt::format("{}: {}", step, Describe(db, rc)));
    a.diskFull = full;
    return a;
  };
  if (rc != SQLITE_OK) return failRc("open");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Closing would fold a leftover log into a file that may prove damaged; until the checks
  // pass, leave both exactly as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Checks read only, so a file that turns out not to be ours is moved aside byte for byte.
  // The first statement that reads the header is where a non-database file shows itself.
  std::vector<std::string> check;
  if ((rc = Query(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return failRc("check");
  const bool rowsOnly = !check.empty() && std::all_of(check.begin(), check.end(), IsRowProblem);
  if (!rowsOnly && (check.size() != 1 || check.front() != "ok"))
    return fail(Failure::Damaged, "check: " + (check.empty() ? std::string("no answer") : check.front()));

  long long appId = 0, version = 0, tables = 0;
  if ((rc = QueryInt(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
      (rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
      (rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK)
    return failRc("schema");
  const bool fresh = appId == 0 && version == 0 && tables == 0;
  if (!fresh && (appId != kApplicationId || version != kSchemaVersion || !SchemaMatches(db)))
    return fail(Failure::Damaged,
                fmt::format("unexpected schema (application {}, version {})", appId, version));

  if (sqlite3_db_readonly(db, "main") == 1) return fail(Failure::Unusable, "the file is read-only");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  std::vector<std::string> mode;
  if ((rc = Query(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failRc("journal");
  if (mode.empty() || sqlite3_stricmp(mode.front().c_str(), "wal") != 0)
    Log::Warningf("store: {} cannot use a write-ahead log, keeps journal mode {}", path,
                  mode.empty() ? "?" : mode.front());
  // FULL syncs every commit; with the log that is what makes each write crash-proof.
  if ((rc = Query(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failRc("synchronous");

  if (fresh) {
    const std::string create =
        fmt::format("BEGIN IMMEDIATE; {} PRAGMA application_id={}; PRAGMA user_version={}; COMMIT;",
                    kCreateSchema, kApplicationId, kSchemaVersion);
    // Closing the handle on failure rolls back whatever part of this ran.
    if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
      return failRc("create");
  } else if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT;", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    // Taking the write lock proves the file, its log and its directory accept writes.
    return failRc("write");
  }

  const char* statements[] = {
      "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3)"
      " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
      "DELETE FROM kv WHERE key = ?1",
      "DELETE FROM kv",
  };
  sqlite3_stmt** targets[] = {&upsert_, &erase_, &eraseAll_};
  for (size_t i = 0; i < std::size(statements); ++i) {
    if ((rc = sqlite3_prepare_v3(db, statements[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i], nullptr)) !=
        SQLITE_OK) {
      for (sqlite3_stmt** t : targets) {  // the handle does not close while statements live
        sqlite3_finalize(*t);
        *t = nullptr;
      }
      return failRc("prepare");
    }
  }
  db_ = db;
  return {};
}

bool KeyValueStore::ReadRows(sqlite3* db, std::vector<std::string>* unreadable) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(k ? k : "", k ? sqlite3_column_bytes(stmt, 0) : 0);
    const int kind = sqlite3_column_int(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    if (kind == kInt && type == SQLITE_INTEGER) {
      values_.insert_or_assign(std::move(key), Value(std::int64_t{sqlite3_column_int64(stmt, 2)}));
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
      // SQLite turns NaN into NULL when it is bound.
      const float f = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(sqlite3_column_double(stmt, 2));
      values_.insert_or_assign(std::move(key), Value(f));
    } else if (kind == kText && type == SQLITE_TEXT) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      values_.insert_or_assign(std::move(key), Value(std::string(t, sqlite3_column_bytes(stmt, 2))));
    } else {
      Log::Warningf("store: key '{}' has an unreadable value (kind {}, class {}); {}", key, kind, type,
                    unreadable ? "set aside, every other key is kept" : "ignored");
      if (unreadable) unreadable->push_back(std::move(key));
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

bool KeyValueStore::Load() {
  std::vector<std::string> unreadable;
  if (!ReadRows(db_, &unreadable)) {
    values_.clear();
    return false;
  }
  if (unreadable.empty()) return true;
  // One bad row must not cost the others: it moves to a table of its own in the same file (kept
  // for whoever wants to look), and the key reads as absent until it is written again.
  sqlite3_stmt* move = nullptr;
  sqlite3_stmt* drop = nullptr;
  bool ok = sqlite3_exec(db_,
                         "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS kv_aside (key TEXT, kind, value, moved TEXT);",
                         nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_, "INSERT INTO kv_aside SELECT key, kind, value, datetime('now') FROM kv WHERE key = ?1",
                               -1, &move, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &drop, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < unreadable.size(); ++i) {
    for (sqlite3_stmt* st : {move, drop}) {
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, unreadable[i].data(), static_cast<int>(unreadable[i].size()), SQLITE_STATIC);
      ok = ok && sqlite3_step(st) == SQLITE_DONE;
    }
  }
  sqlite3_finalize(move);
  sqlite3_finalize(drop);
  ok = ok && sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    Log::Warningf("store: could not set the unreadable keys of {} aside: {}", path_, sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
  return true;
}

bool KeyValueStore::LoadReadOnly(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  // Read-only first, which still sees a log left by a crash; a folder where not even the log's
  // index can be made is read as the main file alone.
  for (const char* mode : {"mode=ro", "immutable=1"}) {
    const std::string uri = "file:" + UriPath(path) + "?" + mode;
    sqlite3* db = nullptr;
    bool read = false;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      long long appId = 0;
      read = QueryInt(db, "PRAGMA application_id", appId) == SQLITE_OK && appId == kApplicationId &&
             SchemaMatches(db) && ReadRows(db, nullptr);
    }
    sqlite3_close(db);
    if (read) return true;
    values_.clear();
  }
  return false;
}

void KeyValueStore::Close() {
  if (db_) {
    Flush();
    CloseDb();
  }
  values_.clear();
}

void KeyValueStore::CloseDb() {
  for (sqlite3_stmt** s : {&upsert_, &erase_, &eraseAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

void KeyValueStore::DropDisk(int rc) {
  Log::Errorf("store: {}cannot write {}: {}; nothing more is saved in this session, settings are kept in memory",
              IsFullDisk(db_, rc) ? "the disk is full: " : "", path_, Describe(db_, rc));
  CloseDb();
}

bool KeyValueStore::WriteRow(const std::string& key, const Value& value) {
  sqlite3_stmt* s = upsert_;
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    sqlite3_bind_int(s, 2, kInt);
    sqlite3_bind_int64(s, 3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(s, 2, kFloat);
    sqlite3_bind_double(s, 3, static_cast<double>(*f));
  } else {
    const auto& text = std::get<std::string>(value);
    sqlite3_bind_int(s, 2, kText);
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) {
    DropDisk(rc);
    return false;
  }
  return true;
}

void KeyValueStore::Put(const std::string& key, Value value) {
  auto it = values_.find(key);
  const bool unchanged = it != values_.end() && SameValue(it->second, value);
  // A failed write already switched the store to memory; the value is still kept there.
  if (db_ && !unchanged) WriteRow(key, value);
  if (it != values_.end())
    it->second = std::move(value);
  else
    values_.emplace(key, std::move(value));
  if (onWrite) onWrite(key);
}

void KeyValueStore::SetInt(const std::string& key, int value) { Put(key, std::int64_t{value}); }
void KeyValueStore::SetInt64(const std::string& key, std::int64_t value) { Put(key, value); }
void KeyValueStore::SetFloat(const std::string& key, float value) { Put(key, value); }
void KeyValueStore::SetString(const std::string& key, std::string value) { Put(key, std::move(value)); }

const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr;
  if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(*i);
}

std::int64_t KeyValueStore::GetInt64(std::string_view key, std::int64_t defaultValue) const {
  const Value* v = Find(key);
  const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string defaultValue) const {
  const Value* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : defaultValue;
}

bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void KeyValueStore::DeleteKey(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  if (db_) {
    sqlite3_reset(erase_);
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(erase_);
    sqlite3_reset(erase_);
    sqlite3_clear_bindings(erase_);
    if (rc != SQLITE_DONE) DropDisk(rc);
  }
  values_.erase(it);
  if (onWrite) onWrite(key);
}

void KeyValueStore::DeleteAll() {
  if (db_) {
    sqlite3_reset(eraseAll_);
    const int rc = sqlite3_step(eraseAll_);
    sqlite3_reset(eraseAll_);
    if (rc != SQLITE_DONE) DropDisk(rc);
  }
  decltype(values_) gone;
  gone.swap(values_);
  if (onWrite)
    for (const auto& [key, value] : gone) onWrite(key);
}

bool KeyValueStore::Flush() {
  if (!db_) return false;
  // Every commit is already synced; this only folds the log back so the main file is whole.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    Log::Warningf("store: checkpoint of {} failed: {}", path_, Describe(db_, rc));
    return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::Dump() const {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.emplace_back(key, RenderValue(value));
  return out;
}

}  // namespace vt
