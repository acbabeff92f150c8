// What the store does with the disk: writes survive a killed process, damaged files are moved
// aside for a fresh start, and a disk that cannot be written leaves a working in-memory store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ShimVfs.h"
#include "StoreTestSupport.h"
#include "engine/store/KeyValueStore.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using testing::CountOccurrences;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Runs `body` with a store opened on `dir` in a child process that is then SIGKILLed, so nothing
// gets a chance to close or flush on the way out.
void WriteInKilledChild(const std::string& dir, const std::function<void(KeyValueStore&)>& body) {
  // The child gets its own copy of the process, so killing it leaves the test runner and its state
  // alone.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    KeyValueStore store;
    // The child must not return into the test runner. _exit also skips exit handlers and stdio
    // buffers inherited from the parent, and its code, 2 for a failed open or 3 for a survived
    // kill, shows up in the message below.
    if (!store.Open(dir)) _exit(2);
    body(store);
    raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The signal number is meaningful only once WIFSIGNALED holds, so this check comes first.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

// Finds databases that were moved aside. A log that went along with its database ends in "-wal"
// and is left out, so one damaged store counts as one entry.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("vantorel.db.corrupt-") && !name.ends_with("-wal")) out.push_back(entry.path());
  }
  return out;
}

// Goes to SQLite directly, past the store, to put a file into a state the store itself would not
// write. Opening creates a missing file, which the foreign database case relies on.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // Freeing a null message is a no-op, so success needs no branch of its own.
  sqlite3_free(error);
  sqlite3_close(db);
}

// ---- durability -------------------------------------------------------------------------------

class KilledWriterTest : public ScratchDir, public ::testing::WithParamInterface<bool> {};

// Runs with and without a final Flush. The second run means that a returned Set or Delete must
// already survive the death of the process.
TEST_P(KilledWriterTest, WritesAreReadableAfterTheWriterIsKilled) {
  const bool flush = GetParam();
  {  // an older value that the killed run overwrites and one it deletes
    // The inner block ends this store before the fork, since an SQLite connection must not be
    // carried into a child process.
    KeyValueStore store;
    ASSERT_TRUE(store.Open(Dir()));
    store.SetInt("coins", 1);
    store.SetString("doomed", "x");
  }
  WriteInKilledChild(Dir(), [flush](KeyValueStore& store) {
    store.SetInt("coins", 1234);
    store.SetFloat("volume", 0.25f);
    store.SetString("name", "林");
    store.DeleteKey("doomed");
    if (flush) store.Flush();
  });
  KeyValueStore store;
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("coins"), 1234);
  EXPECT_EQ(store.GetFloat("volume"), 0.25f);
  EXPECT_EQ(store.GetString("name"), "林");
  EXPECT_FALSE(store.HasKey("doomed"));
}

// The generator names the two runs in the test output, where a bare index would not tell which one
// flushed.
INSTANTIATE_TEST_SUITE_P(Store, KilledWriterTest, ::testing::Values(true, false),
                         [](const auto& tp) { return tp.param ? "AfterFlush" : "WithoutFlush"; });

// ---- damaged files ----------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  // Must leave a non-empty file at `db`, which the test asserts. `dir` is for cases that first
  // make a real store and then harm it.
  std::function<void(const std::string& dir, const std::string& db)> damage;
};

class DamagedFileTest : public ScratchDir, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndAFreshStoreTakesOver) {
  GetParam().damage(Dir(), DbPath());
  // Taken before Open, so that the file set aside can be compared byte for byte with what was
  // there.
  const std::string original = ReadFile(DbPath());
  ASSERT_FALSE(original.empty());

  KeyValueStore store;
  ::testing::internal::CaptureStderr();
  const bool opened = store.Open(Dir());
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(opened) << log;
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(store.Dump().empty());
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(store.GetInt("coins", -1), -1);

  const auto aside = AsideFiles(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0].string()), original) << "the damaged file is kept as it was";
  // One warning has to name both the old path and the new one, so that a reader of the log can
  // find the data again.
  EXPECT_EQ(CountOccurrences(log, "[warning]"), 1) << log;
  EXPECT_NE(log.find(DbPath()), std::string::npos) << log;
  EXPECT_NE(log.find(aside[0].string()), std::string::npos) << log;

  store.SetInt("coins", 7);
  // Closing and opening again proves that the replacement is a real file the store recognises:
  // were it refused, a second aside file would appear.
  store.Close();
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("coins"), 7);
  EXPECT_EQ(AsideFiles(dir_).size(), 1u) << "the fresh file is accepted";
}

// Repeatable noise from a linear congruential generator; unsigned overflow wraps by definition.
// Each byte is bits 16 to 23 of the new state: seed 1 becomes 1103527590, shifted 16838, whose low
// byte is 198. The same seed gives the same damage in every run.
std::string Bytes(size_t n, unsigned seed) {
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return out;
}

// The store ends with this function, so the caller edits a file that no connection in this process
// still holds. The 200 keys of the damaged page case carry 8,000 bytes of values alone, enough to
// spread over several pages.
void MakeStoreWithKeys(const std::string& dir, int count) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir));
  for (int i = 0; i < count; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
}

// Swaps bytes for the same number of others, so the length and all later offsets stay put. For
// offset 4096 and 4096 bytes the file must reach byte 8192, or the damage would miss its target.
void Overwrite(const std::string& path, size_t offset, const std::string& bytes) {
  std::string content = ReadFile(path);
  ASSERT_GE(content.size(), offset + bytes.size());
  content.replace(offset, bytes.size(), bytes);
  WriteFile(path, content);
}

INSTANTIATE_TEST_SUITE_P(
    Store, DamagedFileTest,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const std::string&, const std::string& db) { WriteFile(db, Bytes(8192, 1)); }},
        DamageCase{"ShortGarbage",
                   [](const std::string&, const std::string& db) { WriteFile(db, "not a db"); }},
        DamageCase{"TextFile", [](const std::string&,
                                  const std::string& db) { WriteFile(db, "[settings]\nvolume=3\n"); }},
        DamageCase{
            "ForeignDatabase",
            [](const std::string&, const std::string& db) {
              // A sound SQLite file that lacks the store's table: being readable is not enough to
              // be accepted.
              RunSql(db,
                     "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
            }},
        DamageCase{"AlteredTable",
                   [](const std::string& dir, const std::string& db) {
                     // Here the table is the store's own but has one column too many, so the
                     // decision has to rest on its layout and not just its name.
                     MakeStoreWithKeys(dir, 1);
                     RunSql(db, "ALTER TABLE kv ADD COLUMN extra INTEGER;");
                   }},
        DamageCase{"DamagedPage",
                   [](const std::string& dir, const std::string& db) {
                     // The first 4096 bytes stay whole, so a look at the file header alone would
                     // not find this damage.
                     MakeStoreWithKeys(dir, 200);
                     Overwrite(db, 4096, Bytes(4096, 2));
                   }}),
    [](const auto& tp) { return std::string(tp.param.name); });

class StoreFileTest : public ScratchDir {};

// One row with a kind the table does not allow once made the whole file count as damaged, and the
// records went aside with it.
TEST_F(StoreFileTest, UnreadableRowsAreSetAsideAloneAndEveryOtherRowIsKept) {
  {
    // One good row per value type, written and closed before SQLite is used on the file directly.
    KeyValueStore store;
    ASSERT_TRUE(store.Open(Dir()));
    store.SetInt("SaveScoreKey", 340);
    store.SetFloat("BGVolume", 0.3f);
    store.SetString("SaveVirtualVJPosKey", "300_200");
  }
  RunSql(DbPath(),
         "PRAGMA ignore_check_constraints=ON;"
         "INSERT INTO kv VALUES ('BadKind', 9, 1);"
         "INSERT INTO kv VALUES ('TextAsInt', 1, 'many');"
         "INSERT INTO kv VALUES ('BlobAsText', 3, x'00ff');");

  KeyValueStore store;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(store.Open(Dir()));
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(AsideFiles(dir_).empty()) << "the file is not damaged";
  EXPECT_EQ(store.GetInt("SaveScoreKey"), 340);
  EXPECT_EQ(store.GetFloat("BGVolume"), 0.3f);
  EXPECT_EQ(store.GetString("SaveVirtualVJPosKey"), "300_200");
  // The key is searched with its quotes, and exactly one match is wanted: every row is reported,
  // and none twice.
  for (const char* bad : {"BadKind", "TextAsInt", "BlobAsText"}) {
    EXPECT_FALSE(store.HasKey(bad)) << bad;
    EXPECT_EQ(CountOccurrences(log, std::string("'") + bad + "'"), 1) << log;
  }
  store.SetInt("BadKind", 2);  // written again, the key is an ordinary one
  store.Close();

  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(store.Open(Dir()));
  log = ::testing::internal::GetCapturedStderr();
  // An empty log means the first start took the rows out of the main table for good, otherwise
  // they would be met again here.
  EXPECT_EQ(log, "") << "set aside once, not warned about at every start";
  EXPECT_EQ(store.GetInt("SaveScoreKey"), 340);
  EXPECT_EQ(store.GetInt("BadKind"), 2);
  store.Close();

  // Nothing was deleted: the rows that did not read are kept beside the table.
  sqlite3* db = nullptr;
  // Read with plain SQLite, since the store does not offer these rows. The count is still 3
  // although BadKind has been written anew, so the new value did not replace the record set aside.
  ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM kv_aside", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 3);
  // The statement has to be finalized before the close, because sqlite3_close refuses a connection
  // that still has one.
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A crash leaves a write-ahead log next to the file; when the file is then found damaged, the
// log goes aside with it (it holds the latest writes) instead of meeting the fresh database.
TEST_F(StoreFileTest, LogOfADamagedFileGoesAsideWithIt) {
  MakeStoreWithKeys(Dir(), 1);
  // The kill is what leaves the log behind: when the last connection closes normally, SQLite folds
  // the log into the database and removes it.
  WriteInKilledChild(Dir(), [](KeyValueStore& store) { store.SetInt("coins", 99); });
  ASSERT_TRUE(fs::exists(DbPath() + "-wal"));
  // The SQLite file header is exactly 100 bytes long, so what follows it on the page is left as it
  // was.
  Overwrite(DbPath(), 0, Bytes(100, 3));  // the header page, which the log does not cover

  KeyValueStore store;
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_FALSE(store.HasKey("coins"));
  const auto aside = AsideFiles(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(fs::exists(aside[0].string() + "-wal")) << "the log is kept with its file";
  store.SetInt("gems", 1);
  store.Close();
  // A second start gives a leftover log another chance to be replayed; coins must still be absent.
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("gems"), 1);
  EXPECT_FALSE(store.HasKey("coins"));
}

// SQLite takes a zero-length file for an empty database, so the store can build its table in place
// and nothing needs to move.
TEST_F(StoreFileTest, EmptyFileIsAFreshStoreNotADamagedOne) {
  WriteFile(DbPath(), "");
  KeyValueStore store;
  ASSERT_TRUE(store.Open(Dir()));
  store.SetInt("coins", 5);
  store.Close();
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("coins"), 5);
  EXPECT_TRUE(AsideFiles(dir_).empty());
}

// ---- no usable disk ---------------------------------------------------------------------------

struct UnwritableCase {
  const char* name;
  // Returns the directory to open, after preparing it under the scratch directory.
  std::function<std::string(const fs::path& scratch)> prepare;
};

class UnwritableTest : public ScratchDir, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTest, RunsInMemoryAndSaysSoOnce) {
  const std::string dir = GetParam().prepare(dir_);
  // The case under /proc makes no blocker file. Both reads then meet the same missing file, and
  // just their equality counts.
  const auto before = ReadFile((dir_ / "blocker").string());

  KeyValueStore store;
  ::testing::internal::CaptureStderr();
  // The capture spans the open, the writes, the delete and the flush, so the single error counted
  // below stands for the whole session and not for the open alone.
  const bool opened = store.Open(dir);
  EXPECT_FALSE(store.IsPersistent());
  store.SetInt("coins", 3);
  store.SetFloat("volume", 0.5f);
  store.SetString("name", "test");
  store.SetInt("coins", 4);
  store.DeleteKey("name");
  const bool flushed = store.Flush();
  const auto dump = store.Dump();
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(opened);
  EXPECT_FALSE(flushed);
  EXPECT_EQ(store.GetInt("coins"), 4);
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_FALSE(store.HasKey("name"));
  // coins was written twice and name deleted, which leaves coins and volume.
  EXPECT_EQ(dump.size(), 2u);
  EXPECT_EQ(CountOccurrences(log, "[error]"), 1) << log;
  EXPECT_EQ(CountOccurrences(log, "[warning]"), 0) << log;
  EXPECT_EQ(ReadFile((dir_ / "blocker").string()), before) << "nothing in the way is touched";

  // A usable directory later gets a persistent store again.
  store.Close();
  ASSERT_TRUE(store.Open((dir_ / "good").string()));
  EXPECT_TRUE(store.IsPersistent());
  // Values held in memory belong to the closed session and do not move into the next directory.
  EXPECT_FALSE(store.HasKey("coins"));
}

INSTANTIATE_TEST_SUITE_P(Store, UnwritableTest,
                         ::testing::Values(UnwritableCase{"DirectoryUnderARegularFile",
                                                          [](const fs::path& scratch) {
                                                            // A regular file in the middle of the path stops
                                                            // directory creation even for root, whom permission
                                                            // bits would not stop.
                                                            WriteFile((scratch / "blocker").string(),
                                                                      "a file, not a folder");
                                                            return (scratch / "blocker" / "saves").string();
                                                          }},
                                           UnwritableCase{"DatabasePathIsADirectory",
                                                          [](const fs::path& scratch) {
                                                            // The folder itself is usable here; it is the
                                                            // database's own name that is taken.
                                                            fs::create_directories(scratch / "saves" /
                                                                                   "vantorel.db");
                                                            WriteFile((scratch / "blocker").string(), "");
                                                            return (scratch / "saves").string();
                                                          }},
                                           UnwritableCase{"UnderProc",
                                                          [](const fs::path&) {
                                                            // The kernel does not let anyone create directories
                                                            // in /proc, so this fails for root too.
                                                            return std::string("/proc/vantorel-store/saves");
                                                          }}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- a disk that refuses writes still gives what it holds ----------------------------------------

void SaveRecords(const std::string& dir) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir));
  store.SetInt("SaveScoreKey", 340);
  store.SetInt("SaveNoivceGuideKey", 1);
  store.SetFloat("GlobalVolume", 0.25f);
}

// A data directory nobody may write to: a child process without root's rights opens it and
// exits with a code saying what it read.
TEST_F(StoreFileTest, ReadOnlyDirectoryIsReadAndSaysOnceThatNothingWillBeSaved) {
  const std::string data = (dir_ / "data").string();
  SaveRecords(data);
  // The scratch folder stays open for reading and passing through, because the child may run as
  // another user and must still reach the data folder.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // Without write permission on the folder, SQLite can create neither a log nor its index beside
  // the database.
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(data + "/vantorel.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string logPath = (dir_ / "log.txt").string();
  // Rights given up cannot be taken back, so a child does it and the test process keeps its own.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Redirected while the process can still create files here; after the next line the folder may
    // be closed to it.
    if (!freopen(logPath.c_str(), "w", stderr)) _exit(11);
    // Root ignores permission bits, so it has to step down for the test to mean anything. The
    // group goes first, since after setuid the right to change it is gone.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    KeyValueStore store;
    const bool opened = store.Open(data);
    // Failed checks add up as bits, so one exit code can report several: a wrong score and a wrong
    // guide key give 2 + 4 = 6.
    int code = 0;
    if (opened || store.IsPersistent()) code |= 1;
    if (store.GetInt("SaveScoreKey") != 340) code |= 2;
    if (store.GetInt("SaveNoivceGuideKey") != 1) code |= 4;
    if (store.GetFloat("GlobalVolume") != 0.25f) code |= 8;
    store.SetInt("SaveScoreKey", 400);  // kept for the session
    if (store.GetInt("SaveScoreKey") != 400) code |= 16;
    // _exit does not flush stdio, so the log is pushed out by hand.
    fflush(stderr);
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Rights return before an ASSERT below can end the test, so that the folder can be written and
  // cleared again.
  fs::permissions(data, fs::perms::owner_all);
  const std::string log = ReadFile(logPath);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 persistent, 2 score, 4 tutorial, 8 volume, 16 session write\n" << log;
  EXPECT_EQ(CountOccurrences(log, "[error]"), 1) << log;
  EXPECT_EQ(CountOccurrences(log, "will not be saved"), 1) << log;
  EXPECT_EQ(CountOccurrences(log, "[warning]"), 0) << log;

  KeyValueStore store;  // the file is as it was
  ASSERT_TRUE(store.Open(data));
  // 340 and not 400: the child's session value stayed in its memory.
  EXPECT_EQ(store.GetInt("SaveScoreKey"), 340);
}

// A disk that fills up, as SQLite meets it: once full, reads still work but every write and every
// growth of the log's index is refused with "no space". Files opened while it lives go through it.
class FullDisk {
 public:
  explicit FullDisk(bool full = true) { s_full = full; }
  void Fill() { s_full = true; }
  // The body runs before vfs_ is destroyed, so the shim is taken down with the disk no longer
  // full, and a later test does not inherit the flag.
  ~FullDisk() { s_full = false; }

 private:
  // Static, so it has no object to ask and reads a flag shared by the class; two live disks would
  // share one state. Reads and syncs pass, which keeps existing data reachable while the disk is
  // full.
  static int Refuse(testing::ShimVfs::Op op) {
    using Op = testing::ShimVfs::Op;
    if (!s_full) return SQLITE_OK;
    if (op == Op::Write || op == Op::Truncate) return SQLITE_FULL;
    return op == Op::ShmMap ? SQLITE_IOERR_SHMSIZE : SQLITE_OK;
  }
  static inline bool s_full = false;
  // The last function supplies the system error to go with the refusal: ENOSPC while full,
  // otherwise 0.
  testing::ShimVfs vfs_{"vt-full-disk", &Refuse, [] { return s_full ? ENOSPC : 0; }};
};

TEST_F(StoreFileTest, FullDiskIsReadAndSaysTheDiskIsFullOnce) {
  SaveRecords(Dir());
  KeyValueStore store;
  ::testing::internal::CaptureStderr();
  bool opened;
  {
    // Must exist before Open, because files opened earlier would bypass it. The store outlives
    // this block, and its later reads still give the session's values.
    FullDisk full;
    opened = store.Open(Dir());
    store.SetInt("SaveScoreKey", 500);
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(opened);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("SaveNoivceGuideKey"), 1);
  EXPECT_EQ(store.GetFloat("GlobalVolume"), 0.25f);
  EXPECT_EQ(store.GetInt("SaveScoreKey"), 500);
  EXPECT_EQ(CountOccurrences(log, "[error]"), 1) << log;
  EXPECT_EQ(CountOccurrences(log, "the disk is full"), 1) << log;
  store.Close();
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("SaveScoreKey"), 340);
}

// Room for reads but none for the first write: the same one line, naming the full disk.
TEST_F(StoreFileTest, DiskThatFillsDuringTheSessionSaysSoOnce) {
  SaveRecords(Dir());
  KeyValueStore store;
  // Starts with room, so the open succeeds and its files already go through the shim when Fill
  // flips the flag.
  FullDisk disk(false);
  ASSERT_TRUE(store.Open(Dir()));
  ::testing::internal::CaptureStderr();
  disk.Fill();
  store.SetInt("SaveScoreKey", 500);
  // The first failed write reports and turns the store into a memory one; this second write must
  // add no line.
  store.SetInt("SaveKillKey", 9);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("SaveScoreKey"), 500);
  EXPECT_EQ(CountOccurrences(log, "[error]"), 1) << log;
  EXPECT_EQ(CountOccurrences(log, "the disk is full"), 1) << log;
}

}  // namespace
}  // namespace vt
