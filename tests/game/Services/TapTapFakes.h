#pragma once
// A platform the test plays by hand: it keeps every callback the game hands it, and the test
// sends the answers (from the main thread or another one) when and as often as it likes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/PlayerPrefs.h"
#include "game/Services/ITapTapAdapter.h"
#include "game/Services/TapTapMgr.h"
#include "game/UI/UIManager.h"
#include "tests/TestFolder.h"

namespace taptest {

class FakeAd : public ITapRewardVideoAd {
 public:
  FakeAd(TapAdRequest r, std::shared_ptr<IRewardVideoAdLoadListener> l) : request(std::move(r)), load(std::move(l)) {}
  void Load() override { ++loads; }
  void SetInteractionListener(std::shared_ptr<IRewardVideoInteractionListener> l) override { play = std::move(l); }
  void Show() override { ++shows; }
  void Dispose() override { disposed = true; }

  TapAdRequest request;
  std::shared_ptr<IRewardVideoAdLoadListener> load;
  std::shared_ptr<IRewardVideoInteractionListener> play;
  int loads = 0, shows = 0;
  bool disposed = false;
};

class FakeAdapter : public ITapTapAdapter {
 public:
  void InitLoginService(const TapLoginOptions& o) override {
    loginOptions = o;
    ++loginInits;
  }
  void QueryCurrentAccount(std::function<void(const TapAccountAnswer&)> done) override { accountDone = std::move(done); }
  void LoginWithScopes(const std::vector<std::string>& s,
                       std::function<void(TapLoginResult, const std::string&)> done) override {
    scopes = s;
    loginDone = std::move(done);
  }
  void InitAdService(const TapAdConfig& c, std::shared_ptr<ITapAdCustomController> ctl,
                     std::function<void()> onReady) override {
    config = c;
    controller = std::move(ctl);
    readyCallbacks.push_back(std::move(onReady));
    ++adInits;
  }
  bool IsAdServiceReady() const override { return ready; }
  void RequestPermissionIfNecessary() override { ++permissionRequests; }
  std::shared_ptr<ITapRewardVideoAd> CreateRewardVideoAd(const TapAdRequest& r,
                                                         std::shared_ptr<IRewardVideoAdLoadListener> l) override {
    ads.push_back(std::make_shared<FakeAd>(r, std::move(l)));
    return ads.back();
  }
  // The service comes up: the flag first, then every completion handed over so far.
  void BecomeReady() {
    ready = true;
    for (auto& cb : readyCallbacks)
      if (cb) cb();
  }

  TapLoginOptions loginOptions;
  TapAdConfig config;
  std::shared_ptr<ITapAdCustomController> controller;
  std::function<void(const TapAccountAnswer&)> accountDone;
  std::function<void(TapLoginResult, const std::string&)> loginDone;
  std::vector<std::string> scopes;
  std::vector<std::function<void()>> readyCallbacks;
  std::vector<std::shared_ptr<FakeAd>> ads;
  bool ready = false;
  int loginInits = 0, adInits = 0, permissionRequests = 0;
};

// Everything the engine log writes while it lives (all levels), read back by Finish. The log goes
// through a file of this capture's own: a name shared by two runs at once would mix their lines.
class LogCapture {
 public:
  LogCapture() : m_level(vt::Log::GetLevel()) {
    m_path = vt::testing::MakeUniqueFile(::testing::TempDir(), "vt-taptap-log-" + vt::testing::CurrentTestName());
    EXPECT_FALSE(m_path.empty()) << "cannot make a log file under " << ::testing::TempDir();
    vt::Log::SetLevel(vt::Log::Level::Trace);
    vt::Log::SetFile(m_path.string());
  }
  ~LogCapture() { Finish(); }
  std::string Finish() {
    if (!m_open) return m_text;
    m_open = false;
    vt::Log::SetFile("");  // closes and flushes the file
    vt::Log::SetLevel(m_level);
    std::ifstream in(m_path);
    std::stringstream s;
    s << in.rdbuf();
    m_text = s.str();
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    return m_text;
  }

 private:
  std::filesystem::path m_path;
  vt::Log::Level m_level;
  bool m_open = true;
  std::string m_text;
};

// What a caller's two actions saw.
struct AdOutcome {
  std::vector<std::string> fails, sucs;
  std::function<void(const std::string&)> OnFail() {
    return [this](const std::string& m) { fails.push_back(m); };
  }
  std::function<void(const std::string&)> OnSuc() {
    return [this](const std::string& m) { sucs.push_back(m); };
  }
  int Calls() const { return static_cast<int>(fails.size() + sucs.size()); }
};

// A scene with the manager alone, run frame by frame with a fixed step of real time.
class TapTapFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    vt::MainThreadQueue::Drain();  // nothing left over from an earlier case
    vt::Time::Reset();
    EventLog::KeepInMemory(true);
    PlayerPrefs::DeleteKey(TapTapMgr::c_saveRequestPermissionKey);
    TapTapMgr::ResetInstance();
    UIManager::ResetInstance();
  }
  void TearDown() override {
    EventLog::KeepInMemory(false);
    PlayerPrefs::DeleteKey(TapTapMgr::c_saveRequestPermissionKey);
    vt::MainThreadQueue::Drain();
    vt::Time::Reset();
  }
  TapTapMgr* MakeMgr(std::shared_ptr<ITapTapAdapter> adapter) {
    TapTapMgr* m = scene.CreateGameObject("TapTapMgr")->AddComponent<TapTapMgr>();
    m->SetAdapter(std::move(adapter));
    return m;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(kDt);
  }
  void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
  static int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1)) ++n;
    return n;
  }

  vt::Scene scene;
  vt::FrameLoop loop{scene};
};

}  // namespace taptest
