// The desktop stand-in plays every scripted advertisement path through the manager, in real
// time counted by the frames, so each can be played by hand from platform.json.
#include "game/Services/DesktopTapTapAdapter.h"
#include "tests/game/Services/TapTapFakes.h"

using namespace taptest;

namespace {
class TapTapDesktopAdTest : public TapTapFixture {};
}  // namespace

TEST_F(TapTapDesktopAdTest, EveryScriptEndsInItsOneResult) {
  using S = PlatformSettings;
  struct Case {
    const char* name;
    S::AdService service;
    S::AdLoad load;
    std::string loadMessage;
    S::AdPlay play;
    std::string fail, suc;  // exactly one is expected
    float notBefore;        // no result before this many seconds of real time
  };
  const std::string ok = "广告播放成功!";
  // Most results come from the script, but the never-ready row ends only through the manager's
  // service wait limit and the two hanging rows only through its request limit. Their bounds of
  // 7.5 s and 29.5 s have to move along if those constants change.
  const Case cases[] = {
      {"defaults", S::AdService::Ready, S::AdLoad::Loaded, "", S::AdPlay::RewardThenClose, "", ok, 1.5f},
      {"reward", S::AdService::Ready, S::AdLoad::Loaded, "", S::AdPlay::Reward, "", ok, 1.5f},
      {"service late", S::AdService::Late, S::AdLoad::Loaded, "", S::AdPlay::Reward, "", ok, 2.0f},
      {"skip, late reward", S::AdService::Ready, S::AdLoad::Loaded, "", S::AdPlay::Skip, "广告跳过!", "", 1.5f},
      {"close before reward", S::AdService::Ready, S::AdLoad::Loaded, "", S::AdPlay::CloseBeforeReward, "广告跳过!", "", 1.5f},
      {"video errors", S::AdService::Ready, S::AdLoad::Loaded, "", S::AdPlay::Error, "广告播放错误!", "", 1.5f},
      {"unverified", S::AdService::Ready, S::AdLoad::Loaded, "", S::AdPlay::RewardUnverified, "广告播放错误!", "", 1.5f},
      {"load error, message", S::AdService::Ready, S::AdLoad::Error, "no fill", S::AdPlay::Reward, "no fill", "", 0.2f},
      {"load error, none", S::AdService::Ready, S::AdLoad::Error, "", S::AdPlay::Reward, "NULL", "", 0.2f},
      {"service never", S::AdService::Never, S::AdLoad::Loaded, "", S::AdPlay::Reward, "TapAd没有初始化!", "", 7.5f},
      {"load hangs", S::AdService::Ready, S::AdLoad::Hang, "", S::AdPlay::Reward, "广告播放错误!", "", 29.5f},
      {"play hangs", S::AdService::Ready, S::AdLoad::Loaded, "", S::AdPlay::Hang, "广告播放错误!", "", 29.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapTapMgr::ResetInstance();
    PlatformSettings s;
    s.adService = c.service;
    s.adServiceDelay = 2.0f;
    s.adLoad = c.load;
    s.adLoadMessage = c.loadMessage;
    s.adPlay = c.play;
    auto desktop = std::make_shared<DesktopTapTapAdapter>(s);
    TapTapMgr* mgr = MakeMgr(desktop);
    mgr->Init();
    Frames(1);
    AdOutcome out;
    mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
    Run(c.notBefore);
    EXPECT_EQ(out.Calls(), 0);
    // Every case runs for the request limit plus 2 s in total. With a bound of 1.5 s, this part
    // lasts the limit plus 0.5 s, long enough for a second result to be caught as well.
    Run(TapTapMgr::c_adRequestLimit + 2 - c.notBefore);
    EXPECT_EQ(out.Calls(), 1);
    // An empty text means that this action must not run at all, so it becomes an empty list rather
    // than a list holding an empty text.
    EXPECT_EQ(out.fails, c.fail.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.fail});
    EXPECT_EQ(out.sucs, c.suc.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.suc});
    // The actions point at out, which ends with this pass, so the manager that was given them goes
    // first.
    scene.Destroy(&mgr->gameObject());
    Frames(1);
  }
}

TEST_F(TapTapDesktopAdTest, DefaultDesktopRevivesWithinTwoSecondsAndAsksAgeOfTheProfile) {
  auto desktop = std::make_shared<DesktopTapTapAdapter>();
  TapTapMgr* mgr = MakeMgr(desktop);
  mgr->Init();
  // Asked after Init, because Init is what hands over the controller with the player's profile.
  EXPECT_EQ(desktop->AskedAge(), 16);
  AdOutcome out;
  mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
  Run(2.0f);
  EXPECT_EQ(out.sucs.size(), 1u);
  // Pressed twice: the second request's video replaces the first, whose events never arrive.
  AdOutcome a, b;
  mgr->LoadAndPlayRewardVideoAd(a.OnFail(), a.OnSuc());
  // One second is less than the 1.5 s a default video needs at least, so the first request is
  // still pending when the second one arrives.
  Run(1.0f);
  mgr->LoadAndPlayRewardVideoAd(b.OnFail(), b.OnSuc());
  Run(5.0f);
  // Being replaced is silent: the first caller gets neither its success nor its failure action.
  EXPECT_EQ(a.Calls(), 0);
  EXPECT_EQ(b.sucs.size(), 1u);
  // One video for the revive above and one for each press; the replaced request had already
  // created its own.
  EXPECT_EQ(desktop->AdsCreated(), 3);
}
