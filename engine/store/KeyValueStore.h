#pragma once
// Settings and records that outlive a run: integer, float and text values by string key, kept in
// one SQLite file. Every Set/Delete is committed and synced before it returns, so a crash right
// after it loses nothing. A damaged file is moved aside and replaced by a fresh one; a row that does
// not read is set aside alone (table kv_aside) and every other row kept. A disk that cannot be
// written (read-only, full) still has what it holds read, and leaves the store working in memory
// only from there, reported once in the log.
//
// Reads come from an in-memory copy loaded at Open, so Get* never touches the disk.
// Typed reads are strict, like any settings store: a key stored as another type (or an integer
// that does not fit an int, for GetInt) reads as the default. Set* replaces both value and type.
// Not thread-safe: use one store from one thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

class KeyValueStore {
 public:
  KeyValueStore() = default;
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Creates `directory` if missing and opens (or creates) `directory/fileName`. True when the
  // store is backed by the file; false when it fell back to memory only (already logged).
  // Either way the store is usable afterwards. Re-opening closes the previous file first.
  bool Open(const std::string& directory, const std::string& fileName = "vantorel.db");
  // Syncs and closes the file and forgets every value; the store is then empty and in memory.
  void Close();
  // True while writes reach the disk.
  bool IsPersistent() const { return db_ != nullptr; }
  // Full path of the database file given to the last Open (empty before).
  const std::string& Path() const { return path_; }

  void SetInt(const std::string& key, int value);
  void SetInt64(const std::string& key, std::int64_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);

  // Reads take the key as a view: no key text is built for a read.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string defaultValue = "") const;

  bool HasKey(std::string_view key) const;
  // Deleting an absent key changes nothing and does not call onWrite.
  void DeleteKey(const std::string& key);
  // Removes every key; onWrite is called once for each key that existed.
  void DeleteAll();
  // Writes are already durable when they return; this also folds the journal back into the
  // main file. False when the store is not persistent or the disk refused.
  bool Flush();

  // Every key with its value rendered as text, sorted by key (byte order).
  std::vector<std::pair<std::string, std::string>> Dump() const;

  // Called after each successful set or delete, with the new state already readable.
  std::function<void(const std::string& key)> onWrite;

 private:
  using Value = std::variant<std::int64_t, float, std::string>;
  enum class Failure { None, Damaged, Unusable };
  struct Attempt {
    Failure failure = Failure::None;
    std::string reason;
    bool diskFull = false;
  };

  Attempt Attach(const std::string& path);
  bool Load();
  // Reads every row of `db` into values_; a row that does not read is logged and, with
  // `unreadable`, listed there.
  bool ReadRows(sqlite3* db, std::vector<std::string>* unreadable);
  // Reads the file without writing anything (not even a log): for a disk that refuses writes.
  bool LoadReadOnly(const std::string& path);
  void Put(const std::string& key, Value value);
  bool WriteRow(const std::string& key, const Value& value);
  void DropDisk(int rc);
  void CloseDb();
  const Value* Find(std::string_view key) const;

  std::map<std::string, Value, std::less<>> values_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
};

}  // namespace vt
