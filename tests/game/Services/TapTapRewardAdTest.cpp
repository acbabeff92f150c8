// Rewarded videos: each request settles once with the right text, whatever the service sends
// afterwards; a new request replaces the pending one; nothing waits for ever; answers from other
// threads act only on the main thread.
#include <thread>

#include "tests/game/Services/TapTapFakes.h"

using namespace taptest;

namespace {
enum class Ev { Loaded, Cached, LoadError, Shown, Closed, Complete, VideoError, Reward, Unverified, Skipped, Clicked };
struct Step {
  Ev ev;
  std::string message = {};
};

// Load events go to the listener the video was created with, playback events to the one the
// manager attaches later. The first switch returns after a load event, so the check in between
// applies to playback events only.
void Send(FakeAd& ad, const Step& s) {
  switch (s.ev) {
    case Ev::Loaded: ad.load->OnRewardVideoAdLoad(&ad); return;
    case Ev::Cached: ad.load->OnRewardVideoCached(&ad); return;
    case Ev::LoadError: ad.load->OnError(40001, s.message); return;
    default: break;
  }
  // A failed ASSERT leaves only this helper. The calling test goes on with its next step, with the
  // failure recorded.
  ASSERT_NE(ad.play, nullptr) << "a playback event before the video was shown";
  switch (s.ev) {
    case Ev::Shown: ad.play->OnAdShow(&ad); break;
    case Ev::Closed: ad.play->OnAdClose(&ad); break;
    case Ev::Complete: ad.play->OnVideoComplete(&ad); break;
    case Ev::VideoError: ad.play->OnVideoError(&ad); break;
    // The name and the amount repeat what the game's request carries; the request test below
    // checks the same two values.
    case Ev::Reward: ad.play->OnRewardVerify(&ad, true, 9, "Vantorel-安卓-广告激励", 0, ""); break;
    case Ev::Unverified: ad.play->OnRewardVerify(&ad, false, 0, "", 1, "verify failed"); break;
    case Ev::Skipped: ad.play->OnSkippedVideo(&ad); break;
    case Ev::Clicked: ad.play->OnAdClick(&ad); break;
    default: break;
  }
}

class TapTapRewardAdTest : public TapTapFixture {
 protected:
  void SetUp() override {
    TapTapFixture::SetUp();
    adapter = std::make_shared<FakeAdapter>();
    mgr = MakeMgr(adapter);
    // Init comes before BecomeReady, which can only call completions it has already been given.
    // After the frame the service is up, so a request in these tests creates its video at once.
    mgr->Init();
    adapter->BecomeReady();
    Frames(1);
  }
  std::shared_ptr<FakeAdapter> adapter;
  TapTapMgr* mgr = nullptr;
};
}  // namespace

TEST_F(TapTapRewardAdTest, EachPathSettlesOnceWithItsText) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> fails, sucs;
  };
  const std::string suc = "广告播放成功!", skip = "广告跳过!", err = "广告播放错误!";
  // Events after the deciding one are there to be ignored. In the skipped case, Skipped settles
  // the request with its text, and the Closed and Reward that follow must change nothing.
  const Case cases[] = {
      {"watched to the reward", {{Ev::Loaded}, {Ev::Cached}, {Ev::Shown}, {Ev::Complete}, {Ev::Reward}}, {}, {suc}},
      {"reward, then the close", {{Ev::Loaded}, {Ev::Shown}, {Ev::Reward}, {Ev::Closed}}, {}, {suc}},
      {"loaded twice: shown once", {{Ev::Loaded}, {Ev::Loaded}, {Ev::Shown}, {Ev::Reward}}, {}, {suc}},
      {"loaded again while showing", {{Ev::Loaded}, {Ev::Shown}, {Ev::Loaded}, {Ev::Reward}}, {}, {suc}},
      {"skipped, a late reward is not paid", {{Ev::Loaded}, {Ev::Shown}, {Ev::Skipped}, {Ev::Closed}, {Ev::Reward}}, {skip}, {}},
      {"closed before the reward", {{Ev::Loaded}, {Ev::Shown}, {Ev::Clicked}, {Ev::Closed}, {Ev::Reward}}, {skip}, {}},
      {"video error, twice", {{Ev::Loaded}, {Ev::Shown}, {Ev::VideoError}, {Ev::VideoError}, {Ev::Reward}}, {err}, {}},
      {"reward not verified", {{Ev::Loaded}, {Ev::Shown}, {Ev::Complete}, {Ev::Unverified}, {Ev::Reward}}, {err}, {}},
      {"load error with its message", {{Ev::LoadError, "no fill"}, {Ev::LoadError, "again"}}, {"no fill"}, {}},
      {"load error without a message", {{Ev::LoadError, ""}}, {"NULL"}, {}},
  };
  // The actions keep a pointer to their AdOutcome, and the last run below still watches for late
  // calls after the loop. Each outcome therefore has its own heap allocation: when the vector
  // grows, only the owning pointers move.
  std::vector<std::unique_ptr<AdOutcome>> outcomes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog::ClearMemory();
    AdOutcome& out = *outcomes.emplace_back(std::make_unique<AdOutcome>());
    mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
    ASSERT_FALSE(adapter->ads.empty());
    FakeAd& ad = *adapter->ads.back();
    EXPECT_EQ(ad.loads, 1);
    EXPECT_EQ(ad.shows, 0);  // only once it has loaded
    for (const Step& s : c.steps) {
      Send(ad, s);
      // Each event is worked off before the next is sent, since a load has to lead to Show before
      // playback can begin.
      Frames(1);
    }
    EXPECT_EQ(out.fails, c.fails);
    EXPECT_EQ(out.sucs, c.sucs);
    // Only the cases that begin with a load error expect no showing. The others expect exactly
    // one, even where Loaded is sent twice.
    EXPECT_EQ(ad.shows, c.steps.front().ev == Ev::Loaded ? 1 : 0);
    EXPECT_FALSE(mgr->HasPendingAdRequest());
    const std::string& log = EventLog::Memory();
    EXPECT_EQ(Count(log, "\"kind\":\"adRequest\""), 1);
    EXPECT_EQ(Count(log, "\"kind\":\"adResult\""), 1);
    EXPECT_EQ(Count(log, c.sucs.empty() ? "\"ok\":false" : "\"ok\":true"), 1);
  }
  // Past every request's time limit, no action runs a second time.
  Run(TapTapMgr::c_adRequestLimit + 1);
  for (const auto& out : outcomes) EXPECT_EQ(out->Calls(), 1);
}

TEST_F(TapTapRewardAdTest, RequestCarriesTheSlotRewardNameAndCount) {
  PlatformSettings s;
  s.rewardSlotId = 7654321;
  // The settings change after SetUp has already run Init and must still reach the request, so the
  // slot is read when the request is made, not at start.
  mgr->SetSettings(s);
  AdOutcome out;
  mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
  ASSERT_EQ(adapter->ads.size(), 1u);
  EXPECT_EQ(adapter->ads[0]->request.spaceId, 7654321);
  EXPECT_EQ(adapter->ads[0]->request.rewardName, "Vantorel-安卓-广告激励");
  EXPECT_EQ(adapter->ads[0]->request.rewardAmount, 9);
}

TEST_F(TapTapRewardAdTest, NewRequestReplacesThePendingOneAndIgnoresTheOldVideo) {
  AdOutcome first, second;
  mgr->LoadAndPlayRewardVideoAd(first.OnFail(), first.OnSuc());
  // The adapter's list holds shared pointers, so this reference stays valid when the second
  // request adds another video.
  FakeAd& a = *adapter->ads.back();
  Send(a, {Ev::Loaded});
  Frames(1);
  ASSERT_EQ(a.shows, 1);

  mgr->LoadAndPlayRewardVideoAd(second.OnFail(), second.OnSuc());
  ASSERT_EQ(adapter->ads.size(), 2u);
  FakeAd& b = *adapter->ads.back();
  EXPECT_TRUE(a.disposed);
  EXPECT_FALSE(b.disposed);
  // The old video keeps talking: none of it counts, for either request.
  Send(a, {Ev::Reward});
  Send(a, {Ev::Closed});
  Send(a, {Ev::Loaded});
  Frames(2);
  EXPECT_EQ(first.Calls(), 0);
  EXPECT_EQ(second.Calls(), 0);
  EXPECT_EQ(b.shows, 0);
  EXPECT_EQ(a.shows, 1);

  Send(b, {Ev::Loaded});
  Frames(1);
  Send(b, {Ev::Reward});
  Frames(1);
  EXPECT_EQ(first.Calls(), 0);
  EXPECT_EQ(second.sucs, std::vector<std::string>{"广告播放成功!"});
  // The first request's time limit went with it.
  Run(TapTapMgr::c_adRequestLimit + 1);
  EXPECT_EQ(first.Calls(), 0);
  EXPECT_EQ(second.Calls(), 1);
}

TEST_F(TapTapRewardAdTest, AFailureActionMayStartTheNextRequestAtOnce) {
  AdOutcome retry;
  int fails = 0;
  mgr->LoadAndPlayRewardVideoAd(
      [&](const std::string&) {
        ++fails;
        // The new request starts while the old one is still being settled. The manager has to let
        // go of the old request before it calls the action, or its clean-up would wipe out the
        // retry.
        mgr->LoadAndPlayRewardVideoAd(retry.OnFail(), retry.OnSuc());
      },
      nullptr);
  Send(*adapter->ads.back(), {Ev::LoadError, "busy"});
  Frames(1);
  ASSERT_EQ(fails, 1);
  ASSERT_EQ(adapter->ads.size(), 2u);
  EXPECT_TRUE(mgr->HasPendingAdRequest());  // the retry, not cleared by the first settling
  Send(*adapter->ads.back(), {Ev::Loaded});
  Frames(1);
  Send(*adapter->ads.back(), {Ev::Reward});
  Frames(1);
  EXPECT_EQ(retry.sucs.size(), 1u);
  EXPECT_EQ(fails, 1);
}

TEST_F(TapTapRewardAdTest, AHungVideoFailsAtTheRequestLimit) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {{"load never answers", {}}, {"shown, then nothing", {{Ev::Loaded}, {Ev::Shown}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdOutcome out;
    mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
    for (const Step& s : c.steps) {
      Send(*adapter->ads.back(), s);
      Frames(1);
    }
    // The steps before this take two frames at most, about 0.03 s, so this run still ends some
    // 0.47 s before the limit. The next one carries the request across it.
    Run(TapTapMgr::c_adRequestLimit - 0.5f);
    EXPECT_EQ(out.Calls(), 0);
    Run(1.0f);
    EXPECT_EQ(out.fails, std::vector<std::string>{"广告播放错误!"});
    EXPECT_TRUE(out.sucs.empty());
  }
}

TEST_F(TapTapRewardAdTest, AnswersFromAnotherThreadActOnlyOnTheMainThreadAtTheNextDrain) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::vector<std::string> sucs;
  mgr->LoadAndPlayRewardVideoAd(nullptr, [&](const std::string& m) {
    ranOn = std::this_thread::get_id();
    sucs.push_back(m);
  });
  FakeAd& ad = *adapter->ads.back();

  // Joining at once means the listener call has returned before the checks, so there is no race on
  // ad.shows. A count of 0 then shows that the call did no more than queue its work.
  std::thread([&ad] { ad.load->OnRewardVideoAdLoad(&ad); }).join();
  EXPECT_EQ(ad.shows, 0);
  EXPECT_GE(vt::MainThreadQueue::Pending(), 1u);
  // Draining by hand, without a frame, shows that the queue alone leads to Show.
  vt::MainThreadQueue::Drain();
  EXPECT_EQ(ad.shows, 1);

  std::thread([&ad] { ad.play->OnRewardVerify(&ad, true, 9, "", 0, ""); }).join();
  EXPECT_TRUE(sucs.empty());
  Frames(1);  // the frame starts by draining the queue
  EXPECT_EQ(sucs, std::vector<std::string>{"广告播放成功!"});
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(TapTapRewardAdTest, NoVideoFromTheServiceFailsAsNotLoaded) {
  struct NoVideos : FakeAdapter {
    std::shared_ptr<ITapRewardVideoAd> CreateRewardVideoAd(const TapAdRequest&,
                                                           std::shared_ptr<IRewardVideoAdLoadListener>) override {
      return nullptr;
    }
  };
  auto bare = std::make_shared<NoVideos>();
  // This adapter replaces the one from SetUp and has not been through Init, so its flag is set
  // directly. Otherwise the request would wait for the service and not get as far as creating a
  // video.
  bare->ready = true;
  mgr->SetAdapter(bare);
  AdOutcome out;
  mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
  // No frame runs between the request and this check, so the failure is reported before the
  // request call returns.
  EXPECT_EQ(out.fails, std::vector<std::string>{"TapAd视频未加载!"});
}

// The service is down when the player asks: the manager starts it again and waits for it, but
// not for ever.
class TapTapAdServiceWaitTest : public TapTapFixture {
 protected:
  void SetUp() override {
    TapTapFixture::SetUp();
    adapter = std::make_shared<FakeAdapter>();
    mgr = MakeMgr(adapter);
    // Init without BecomeReady leaves one completion handed over and the service still down, which
    // is the state each request here meets.
    mgr->Init();
  }
  std::shared_ptr<FakeAdapter> adapter;
  TapTapMgr* mgr = nullptr;
};

TEST_F(TapTapAdServiceWaitTest, ServiceNeverReadyFailsAfterItsLimitEvenAtTimeScaleZero) {
  vt::Time::SetTimeScale(0);  // the revive offer pauses the game; the limit counts real time
  AdOutcome out;
  mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
  EXPECT_EQ(adapter->adInits, 2);     // started again by the request
  EXPECT_EQ(adapter->loginInits, 2);  // the whole Init, as at boot
  Run(TapTapMgr::c_adServiceWaitLimit - 0.5f);
  EXPECT_EQ(out.Calls(), 0);
  Run(1.0f);
  EXPECT_EQ(out.fails, std::vector<std::string>{"TapAd没有初始化!"});
  EXPECT_TRUE(adapter->ads.empty());
  // The longer request limit passes as well and must not add a second failure to the one already
  // reported.
  Run(TapTapMgr::c_adRequestLimit);
  EXPECT_EQ(out.Calls(), 1);
}

TEST_F(TapTapAdServiceWaitTest, ServiceReadyDuringTheWaitGoesOnToLoad) {
  AdOutcome out;
  mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
  Run(3.0f);
  EXPECT_TRUE(adapter->ads.empty());
  // Two completions are waiting by now, one from SetUp and one from the restart made by the
  // request. Both fire here, yet only one video may be created.
  adapter->BecomeReady();
  Frames(1);
  ASSERT_EQ(adapter->ads.size(), 1u);
  EXPECT_EQ(adapter->ads[0]->loads, 1);
  Send(*adapter->ads[0], {Ev::Loaded});
  Frames(1);
  Send(*adapter->ads[0], {Ev::Reward});
  Frames(1);
  EXPECT_EQ(out.sucs.size(), 1u);
  EXPECT_TRUE(out.fails.empty());
}
