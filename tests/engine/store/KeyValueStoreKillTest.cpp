// The store under kill -9 at many moments: a child process plays sessions of the game's writes
// (start-up, settings mid-run, the end-of-run records) and is killed at a seeded point of its
// disk traffic: just before one of its writes, syncs or truncations, so a kill can land inside a
// commit. Every next start must open the store as ours (nothing set aside) and read each value as
// the old or the new one, the new ones a prefix of the session's writes.
//
// VANTOREL_STORE_KILLS sets how many kills (200 here, 1,000 in `make soak`).
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ShimVfs.h"
#include "StoreTestSupport.h"
#include "engine/store/KeyValueStore.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Counts the disk operations of every file opened while it is the default, and kills the process
// just before operation number `killAt` (0: never).
class KillingVfs {
 public:
  static inline long ops = 0;
  static inline long killAt = 0;

 private:
  static int Tick(testing::ShimVfs::Op op) {
    if (op != testing::ShimVfs::Op::ShmMap && ++ops == killAt) raise(SIGKILL);
    return SQLITE_OK;
  }
  testing::ShimVfs vfs_{"vt-killing", &Tick};
};

// The keys one session writes, in order: settings while playing, then the run's records.
const char* const kMidRun[] = {"GlobalVolume", "SaveVirtualVJPosKey", "SaveVibrationKey"};
const char* const kEndOfRun[] = {"SavePhaseKey", "SaveScoreKey", "SaveKillKey", "SaveTimeKey"};

std::vector<std::string> SessionKeys() {
  std::vector<std::string> keys(std::begin(kMidRun), std::end(kMidRun));
  keys.insert(keys.end(), std::begin(kEndOfRun), std::end(kEndOfRun));
  return keys;
}

// The value session `g` writes for a key, as the store renders it.
std::string ValueOf(const std::string& key, int g) {
  if (key == "GlobalVolume") return fmt::format("{}", static_cast<float>(g % 10) / 10.0f + 0.05f);
  if (key == "SaveVirtualVJPosKey") return fmt::format("{}_{}", 300 + g, 100 + g);
  return std::to_string(g);
}

struct Moments {
  long openEnd = 0, midEnd = 0, total = 0;  // operation counts at the end of each stage
};

// One session of writes; records where the stages end in operation counts.
void Session(const std::string& dir, int g, Moments* m, bool killAfterOpen = false) {
  KeyValueStore store;
  if (!store.Open(dir)) _exit(2);
  if (killAfterOpen) raise(SIGKILL);
  if (m) m->openEnd = KillingVfs::ops;
  store.SetFloat("GlobalVolume", static_cast<float>(g % 10) / 10.0f + 0.05f);
  store.SetString("SaveVirtualVJPosKey", ValueOf("SaveVirtualVJPosKey", g));
  store.SetInt("SaveVibrationKey", g);
  if (m) m->midEnd = KillingVfs::ops;
  for (const char* k : kEndOfRun) store.SetInt(k, g);
  store.Flush();
  store.Close();
  if (m) m->total = KillingVfs::ops;
}

int KillCount() {
  const char* n = std::getenv("VANTOREL_STORE_KILLS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 200;
}

class StoreKillTest : public testing::ScratchDir {};

TEST_F(StoreKillTest, EveryStartAfterAKillReadsEachValueAsTheOldOrTheNewOne) {
  // Where the stages of a session end, measured on a store like the ones killed below: one that
  // exists, and a first launch's, whose start-up creates the file.
  Moments moments, first;
  {
    const std::string probe = (dir_ / "probe").string();
    KillingVfs vfs;
    KillingVfs::ops = 0;
    Session(probe, 1, &first);
    KillingVfs::ops = 0;
    Session(probe, 2, &moments);
  }
  ASSERT_GT(moments.total, moments.midEnd);
  ASSERT_GT(moments.midEnd, moments.openEnd);
  ASSERT_GT(first.openEnd, 0) << "a first start-up writes";

  const std::string data = (dir_ / "data").string();
  const std::vector<std::string> keys = SessionKeys();
  std::map<std::string, std::string> old;  // what the store held before each session
  std::mt19937 rng(20240616);
  const int kills = KillCount();
  int atStartUp = 0, midRun = 0, endOfRun = 0, completed = 0;
  for (int g = 1; g <= kills; ++g) {
    // Every tenth session is a first launch on a new folder.
    const bool firstLaunch = g % 10 == 1;
    if (firstLaunch) {
      fs::remove_all(data);
      old.clear();
    }
    const Moments& m = firstLaunch ? first : moments;
    // Kill points cover the whole session, the moment right after the start-up (0) included.
    const long killAt = std::uniform_int_distribution<long>(0, m.total)(rng);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      KillingVfs vfs;
      KillingVfs::ops = 0;
      KillingVfs::killAt = killAt;
      Session(data, g, nullptr, killAt == 0);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "session " << g;
    if (!killed) ++completed;
    else if (killAt <= m.openEnd) ++atStartUp;
    else if (killAt <= m.midEnd) ++midRun;
    else ++endOfRun;

    KeyValueStore store;
    ::testing::internal::CaptureStderr();
    const bool opened = store.Open(data);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened) << "session " << g << ", kill at " << killAt << ": " << log;
    ASSERT_EQ(log, "") << "session " << g << ", kill at " << killAt;
    std::map<std::string, std::string> now;
    for (const auto& [k, v] : store.Dump()) now[k] = v;
    bool newSoFar = true;
    for (const std::string& k : keys) {
      const std::string fresh = ValueOf(k, g);
      const auto it = now.find(k);
      const std::string before = old.count(k) ? old[k] : "<absent>";
      const std::string after = it == now.end() ? "<absent>" : it->second;
      ASSERT_TRUE(after == before || after == fresh)
          << "session " << g << ", kill at " << killAt << ": " << k << " = " << after << ", neither " << before
          << " nor " << fresh;
      if (after == fresh && fresh != before) {
        ASSERT_TRUE(newSoFar) << "session " << g << ": " << k << " is new although an earlier write was lost";
      } else if (fresh != before) {
        newSoFar = false;
      }
    }
    if (!killed) {
      EXPECT_TRUE(newSoFar) << "a session that ended kept all its writes";
    }
    old = now;
    store.Close();
  }
  EXPECT_TRUE(fs::directory_iterator(data) == fs::directory_iterator() ||
              std::none_of(fs::directory_iterator(data), fs::directory_iterator(),
                           [](const fs::directory_entry& e) {
                             return e.path().filename().string().find("corrupt") != std::string::npos;
                           }))
      << "nothing was ever set aside";
  std::printf("store kills: %d (start-up %d, mid-run %d, end-of-run writes %d), sessions that ended %d; "
              "%ld disk operations a session\n",
              kills - completed, atStartUp, midRun, endOfRun, completed, moments.total);
}

}  // namespace
}  // namespace vt
