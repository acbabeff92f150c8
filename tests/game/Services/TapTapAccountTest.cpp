// Login service, review page and the one-time permission request: what the game passes, what it
// makes of each answer, and that every answer counts once, on the main thread.
#include "tests/game/Services/TapTapFakes.h"
#include "tests/game/UI/UiPanelFixture.h"

#include "game/Services/DesktopTapTapAdapter.h"
#include "game/UI/DialogPanel.h"

using namespace taptest;

namespace {
class TapTapAccountTest : public TapTapFixture {
 protected:
  // The base SetUp has to run first: it drains the main-thread queue and resets the manager
  // instance, and only then is a new manager made. Init is left out, so a test that needs the
  // services set up calls it itself.
  void SetUp() override {
    TapTapFixture::SetUp();
    adapter = std::make_shared<FakeAdapter>();
    mgr = MakeMgr(adapter);
  }
  // Shared with the manager. The callbacks the game handed over are stored in here, so a test can
  // still fire them after the manager is destroyed.
  std::shared_ptr<FakeAdapter> adapter;
  TapTapMgr* mgr = nullptr;
};
}  // namespace

TEST_F(TapTapAccountTest, InitHandsThePlatformTheRegistrationAndSharesNothingAboutTheDevice) {
  PlatformSettings s;
  s.clientId = "abcdefghij01234567";
  s.clientToken = SecretText(std::string(40, 't'));
  s.mediaKey = SecretText(std::string(64, 'k'));
  s.mediaId = 1234567;
  // The settings must be in place before Init, because Init passes them on to both services. The
  // fake copies the two option structures, which are then compared field by field.
  mgr->SetSettings(s);
  mgr->Init();
  const TapLoginOptions& login = adapter->loginOptions;
  EXPECT_EQ(login.clientId, "abcdefghij01234567");
  EXPECT_EQ(login.clientToken, SecretText(std::string(40, 't')));
  EXPECT_EQ(login.channel, "taptap2");
  EXPECT_EQ(login.region, TapRegion::MainlandChina);
  EXPECT_EQ(login.preferredLanguage, TapLanguage::SimplifiedChinese);
  EXPECT_FALSE(login.enableLog);
  const TapAdConfig& ad = adapter->config;
  EXPECT_EQ(ad.mediaId, 1234567);
  EXPECT_EQ(ad.mediaName, "Vantorel");
  EXPECT_EQ(ad.mediaKey, SecretText(std::string(64, 'k')));
  EXPECT_EQ(ad.mediaVersion, "1");
  EXPECT_EQ(ad.channel, "taptap2");
  EXPECT_EQ(ad.tapClientId, "abcdefghij01234567");
  EXPECT_FALSE(ad.enableDebugLog);
  EXPECT_TRUE(ad.shakeEnabled);
  const ITapAdCustomController& c = *adapter->controller;
  // The answers are joined with ||, so one getter that starts to return true is enough to fail the
  // single check below. To find out which one it was, evaluate them separately.
  const bool anyShared = c.isCanUseLocation() || c.hasLocation() || c.isCanUsePhoneState() ||
                         c.isCanUseWifiState() || c.isCanUseWriteExternal() || c.hasDevOaid() || c.alist() ||
                         c.isCanUseAndroidId();
  EXPECT_FALSE(anyShared);
  EXPECT_EQ(c.getDevImei(), "");
  // The desktop advertisement test expects the same age from AskedAge, so a change to the profile
  // has to be made in both places.
  EXPECT_EQ(c.provideUserProfile().realAge, 16);
}

TEST_F(TapTapAccountTest, AccountQueryYieldsOnceOnTheNextFrame) {
  struct Case {
    const char* name;
    TapAccountAnswer answer;
    bool expected;
    bool logged;  // the failure line
  };
  // In each answer the first flag says that an account was found, the second that the query
  // failed, and the text is the failure's message. The last two rows both yield false and differ
  // only in the log: having no account is a normal answer and writes no failure line.
  const Case cases[] = {
      {"an account", {true, false, ""}, true, false},
      {"no account", {false, false, ""}, false, false},
      {"the query fails", {false, true, "network down"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    std::vector<bool> answers;
    mgr->CheckTapTapLoginState([&](bool v) { answers.push_back(v); });
    ASSERT_TRUE(adapter->accountDone);
    adapter->accountDone(c.answer);
    // The repeat carries the opposite value, so it shows whichever way it leaks through. In the
    // first case true is followed by false, and only the list {true} passes: {false} would mean
    // the later answer won, {true, false} that both counted.
    adapter->accountDone(TapAccountAnswer{!c.expected, false, ""});  // a confused service answers again
    // Both answers came from the main thread and still nothing is reported. The result waits for
    // the next frame, so the caller's action does not run inside the service's own call.
    EXPECT_TRUE(answers.empty());
    Frames(1);
    EXPECT_EQ(answers, std::vector<bool>{c.expected});
    Run(TapTapMgr::c_loginQueryTimeout + 0.5f);  // the limit passing later changes nothing
    EXPECT_EQ(answers.size(), 1u);
    const std::string log = capture.Finish();
    EXPECT_EQ(Count(log, "获取用户信息失败 network down"), c.logged ? 1 : 0) << log;
  }
}

TEST_F(TapTapAccountTest, UnansweredAccountQueryYieldsFalseAtItsLimitAndALateAnswerIsIgnored) {
  std::vector<bool> answers;
  mgr->CheckTapTapLoginState([&](bool v) { answers.push_back(v); });
  // A step is 1/60 s, so the two runs stop 0.2 s, or 12 frames, before the limit and 0.2 s after
  // it. The margin keeps rounding to whole frames from deciding the result.
  Run(TapTapMgr::c_loginQueryTimeout - 0.2f);
  EXPECT_TRUE(answers.empty());
  Run(0.4f);
  EXPECT_EQ(answers, std::vector<bool>{false});
  // This is still the callback of the query that timed out. If it were accepted, its true would
  // appear as a second entry after the false.
  adapter->accountDone(TapAccountAnswer{true, false, ""});
  Frames(1);
  EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(TapTapAccountTest, LoginAsksForBasicInfoAndReportsOnceWhetherItWorked) {
  struct Case {
    const char* name;
    TapLoginResult result;
    bool expected;
  };
  const Case cases[] = {{"success", TapLoginResult::Success, true},
                        {"cancelled by the player", TapLoginResult::Cancelled, false},
                        {"error", TapLoginResult::Error, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below search the whole event log in memory, so a login event left from the
    // previous case would be counted again.
    EventLog::ClearMemory();
    std::vector<bool> answers;
    mgr->TapTapLoginFunc([&](bool v) { answers.push_back(v); });
    EXPECT_EQ(adapter->scopes, std::vector<std::string>{"basic_info"});
    adapter->loginDone(c.result, "");
    // For a cancelled or failed login this late Success would turn the result into true if the
    // last answer won. For the successful one it could only show up as a second entry.
    adapter->loginDone(TapLoginResult::Success, "");
    EXPECT_TRUE(answers.empty());
    Frames(1);
    EXPECT_EQ(answers, std::vector<bool>{c.expected});
    const std::string ok = std::string("\"ok\":") + (c.expected ? "true" : "false");
    EXPECT_EQ(Count(EventLog::Memory(), "\"kind\":\"login\""), 1);
    EXPECT_EQ(Count(EventLog::Memory(), ok), 1);
  }
}

TEST_F(TapTapAccountTest, LoginWithoutACompletionIsFine) {
  // Calling an empty std::function throws, so the manager has to check for a missing completion,
  // yet it must still record the login event.
  mgr->TapTapLoginFunc(nullptr);
  adapter->loginDone(TapLoginResult::Success, "");
  Frames(1);
  EXPECT_EQ(Count(EventLog::Memory(), "\"kind\":\"login\""), 1);
}

TEST_F(TapTapAccountTest, AnswersForAManagerThatIsGoneAreDropped) {
  std::vector<bool> answers;
  mgr->CheckTapTapLoginState([&](bool v) { answers.push_back(v); });
  AdOutcome out;
  // Setting the flag directly, without Init, lets the request go straight on to creating a video.
  // That leaves a load callback to fire once the manager is gone.
  adapter->ready = true;
  mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
  auto ad = adapter->ads.back();
  // From here on mgr must not be used. The video stays usable because ad holds its own shared
  // pointer to it.
  scene.Destroy(&mgr->gameObject());
  Frames(1);
  // Both callbacks now have to cope without their manager. The frame after them runs whatever they
  // may have queued; without it the empty results would prove nothing.
  adapter->accountDone(TapAccountAnswer{true, false, ""});
  ad->load->OnError(1, "late");
  Frames(1);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(out.Calls(), 0);
  EXPECT_TRUE(ad->disposed);
}

// The desktop stand-in: its own answers, delays and review page.
class TapTapDesktopTest : public TapTapFixture {};

TEST_F(TapTapDesktopTest, ReviewOpensOrIsUnavailable) {
  struct Case {
    PlatformSettings::Review review;
    int opened;
  };
  for (const Case& c : {Case{PlatformSettings::Review::Ok, 1}, Case{PlatformSettings::Review::Unavailable, 0}}) {
    SCOPED_TRACE(c.opened);
    // Each case builds a manager on an adapter with other settings, so the instance from the case
    // before is dropped first.
    TapTapMgr::ResetInstance();
    PlatformSettings s;
    s.review = c.review;
    TapTapMgr* mgr = MakeMgr(std::make_shared<DesktopTapTapAdapter>(s));
    EventLog::ClearMemory();
    LogCapture capture;
    mgr->OpenTapTapReview();
    Frames(1);
    const std::string log = capture.Finish();
    EXPECT_EQ(Count(log, "review page opened"), c.opened);
    // The attempt is recorded once in either case, and only its success flag follows the outcome.
    // That is why opened, 1 or 0, also serves as the expected count of successes.
    EXPECT_EQ(Count(EventLog::Memory(), "\"kind\":\"review\""), 1);
    EXPECT_EQ(Count(EventLog::Memory(), "\"ok\":true"), c.opened);
  }
}

TEST_F(TapTapDesktopTest, LoginThenLogoutChangesWhatTheAccountQueryFinds) {
  PlatformSettings s;
  s.loggedIn = false;
  // Half a second can be sampled from both sides: at 0.4 s the first query is still open, at 0.6 s
  // it has been answered.
  s.answerDelay = 0.5f;
  auto desktop = std::make_shared<DesktopTapTapAdapter>(s);
  TapTapMgr* mgr = MakeMgr(desktop);
  std::vector<bool> seen;
  // Queries and the login write into the same list, so the order of its entries is the order in
  // which the answers arrived.
  auto note = [&](bool v) { seen.push_back(v); };
  mgr->CheckTapTapLoginState(note);
  Run(0.4f);
  EXPECT_TRUE(seen.empty());  // the answer takes its delay of real time
  Run(0.2f);
  mgr->TapTapLoginFunc(note);
  Run(0.6f);
  mgr->CheckTapTapLoginState(note);
  Run(0.6f);
  mgr->TapTapLogout();
  // The query follows the logout with no frame between them, so the logout must already count when
  // this query is answered.
  mgr->CheckTapTapLoginState(note);
  Run(0.6f);
  // In order: no account at first, the login succeeds, the next query finds the account, and after
  // the logout there is none again.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false}));
}

TEST_F(TapTapDesktopTest, ScriptedAccountAndLoginAnswers) {
  struct Case {
    const char* name;
    PlatformSettings::AccountQuery query;
    PlatformSettings::Login login;
    std::vector<bool> expected;  // query, then login
    int failLines;
  };
  using S = PlatformSettings;
  // A query that runs into its limit yields false like a failed one but writes no failure line,
  // hence the 0 in the third row. In the last row the list holds the query's answer alone, since
  // the hanging login reports nothing in the second it is given.
  const Case cases[] = {
      {"answers", S::AccountQuery::Ok, S::Login::Success, {true, true}, 0},
      {"query fails, login cancelled", S::AccountQuery::Error, S::Login::Cancel, {false, false}, 1},
      {"query hangs to its limit, login errors", S::AccountQuery::Hang, S::Login::Error, {false, false}, 0},
      {"login hangs: no answer", S::AccountQuery::Ok, S::Login::Hang, {true}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapTapMgr::ResetInstance();
    PlatformSettings s;
    s.accountQuery = c.query;
    s.login = c.login;
    s.accountQueryMessage = "offline";
    TapTapMgr* mgr = MakeMgr(std::make_shared<DesktopTapTapAdapter>(s));
    LogCapture capture;
    std::vector<bool> seen;
    mgr->CheckTapTapLoginState([&](bool v) { seen.push_back(v); });
    // Waiting past the query's limit makes even a hanging query report before the login starts,
    // which keeps the entries in the order query, then login.
    Run(TapTapMgr::c_loginQueryTimeout + 0.5f);
    mgr->TapTapLoginFunc([&](bool v) { seen.push_back(v); });
    Run(1.0f);
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(Count(capture.Finish(), "获取用户信息失败 offline"), c.failLines);
  }
}

// The permission explanation on the real canvas.
class TapTapPermissionTest : public uitest::UiPanelFixture {
 protected:
  void SetUp() override {
    // The queue, the instance and the stored flag are cleared before the panels exist, so that
    // leftover work cannot open the dialog and an old flag cannot suppress it.
    vt::MainThreadQueue::Drain();
    TapTapMgr::ResetInstance();
    PlayerPrefs::DeleteKey(TapTapMgr::c_saveRequestPermissionKey);
    UiPanelFixture::SetUp();
    dialog = Panel<DialogPanel>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use dialog
    // without checking it again.
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    PlayerPrefs::DeleteKey(TapTapMgr::c_saveRequestPermissionKey);
    UiPanelFixture::TearDown();
  }
  // One launch: a manager with its own platform, started, whose service becomes ready.
  std::shared_ptr<FakeAdapter> Launch(bool serviceComesUp = true) {
    auto a = std::make_shared<FakeAdapter>();
    TapTapMgr* m = scene.CreateGameObject("TapTapMgr")->AddComponent<TapTapMgr>();
    // The order matters: Init talks to the adapter set here, and BecomeReady calls only the
    // completions Init has already handed over. The frame then gives the manager its chance to
    // react. Returning the adapter lets a test count permission requests launch by launch.
    m->SetAdapter(a);
    m->Init();
    if (serviceComesUp) a->BecomeReady();
    Frame();
    return a;
  }
  DialogPanel* dialog = nullptr;
};

TEST_F(TapTapPermissionTest, ExplainedAndAskedOncePerInstallation) {
  struct Case {
    const char* name;
    vt::ObjectRef<vt::Button> DialogPanel::*button;
  };
  // Closing the dialog counts as an answer just like pressing its button: both must lead to the
  // request and to the stored flag.
  const Case cases[] = {{"its button", &DialogPanel::btn_sure_one}, {"its close button", &DialogPanel::btn_close}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteKey(TapTapMgr::c_saveRequestPermissionKey);  // a fresh installation
    auto first = Launch();
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->txt_mainMsg->text(), "权限说明");
    EXPECT_EQ(dialog->txt_otherMsg->text(), "获取设备信息仅是为了提供更好的广告服务");
    EXPECT_EQ(dialog->txt_menuTitle->text(), "提示");
    EXPECT_TRUE(dialog->btn_sure_one->gameObject().activeSelf());
    EXPECT_EQ(first->permissionRequests, 0);  // explained before it is asked
    // A dialog opened a second time would look the same as one that stayed open, so the number of
    // alert sounds is what gives a repeat away.
    const int alerts = Sounds("alert");
    first->BecomeReady();  // a second completion in the same launch shows nothing new
    Frame();
    EXPECT_EQ(Sounds("alert"), alerts);
    (dialog->*c.button)->onClick.Invoke();
    Run(0.6f);
    EXPECT_EQ(first->permissionRequests, 1);
    // The key is spelled out here. If the text of the constant changed, installations that have
    // already been asked would be asked again, and this line would fail.
    EXPECT_EQ(PlayerPrefs::GetInt("SaveRequestPermissionKey", 0), 1);
    EXPECT_FALSE(dialog->IsVisible());

    // The stored flag is deliberately kept this time, which is what makes this a later launch of
    // the same installation.
    auto next = Launch();
    Run(0.6f);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(next->permissionRequests, 0);
  }
}

TEST_F(TapTapPermissionTest, NoDialogUntilTheServiceIsReadyAndUnansweredItComesBack) {
  auto offline = Launch(false);
  Run(1.0f);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(PlayerPrefs::GetInt("SaveRequestPermissionKey", 0), 0);

  Launch();  // shown, but the game is closed before the player answers
  EXPECT_TRUE(dialog->IsVisible());
  // Hiding the panel directly presses neither button. The next launch explains again, so showing
  // the dialog must not be enough to store the flag.
  ui->HidePanel<DialogPanel>();
  Run(0.6f);
  auto again = Launch();
  EXPECT_TRUE(dialog->IsVisible());
  dialog->btn_sure_one->onClick.Invoke();
  EXPECT_EQ(again->permissionRequests, 1);
  // Only the platform of the launch whose dialog was answered is asked; the one that never came up
  // receives nothing.
  EXPECT_EQ(offline->permissionRequests, 0);
}

// Guards against the explanation dropping over a fight that goes on behind it (or taking the
// dialog of a pause, a revive offer or the results): a service that comes up during a run
// explains once the title is back.
TEST_F(TapTapPermissionTest, ServiceReadyDuringARunExplainsOnlyBackOnTheTitle) {
  // The run starts before the launch, so the service becomes ready while the fight is already
  // going on.
  GameStateMgr::Instance()->StartGame();
  auto a = Launch();
  Run(1.0f);
  // Pause and end are applied one after the other to the same run, each with half a second in
  // which a wrongly allowed dialog would appear.
  for (void (GameStateMgr::*state)() : {&GameStateMgr::PauseGame, &GameStateMgr::EndGame}) {
    (GameStateMgr::Instance()->*state)();
    Run(0.5f);
    EXPECT_FALSE(dialog->IsVisible());
  }
  // An explanation that is only postponed must not be stored as given, or it would be lost if the
  // game were closed now.
  EXPECT_EQ(PlayerPrefs::GetInt("SaveRequestPermissionKey", 0), 0);
  GameStateMgr::Instance()->PrepareGame();
  Frame();
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(dialog->txt_mainMsg->text(), "权限说明");
  dialog->btn_sure_one->onClick.Invoke();
  EXPECT_EQ(a->permissionRequests, 1);
  // The game state is reached through a shared instance that outlives this fixture, so it is
  // initialised again for the tests that follow.
  GameStateMgr::Instance()->Init();
}
