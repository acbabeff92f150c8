// The title screen, pause menu, settings, credits and login: texts, the tutorial question before
// a run, pausing and resuming through every way out of the menu, settings written as they change.
#include "tests/game/UI/UiPanelFixture.h"

#include <functional>
#include <limits>
#include <memory>

#include "engine/core/Application.h"
#include "game/Services/ITapTapAdapter.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/EndPanel.h"
#include "game/UI/GameTipsPanel.h"
#include "game/UI/MaskPanel.h"
#include "game/UI/MenuPanel.h"
#include "game/UI/OtherPanel.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/SliderChangeValue.h"
#include "game/UI/StartPanel.h"
#include "game/UI/TapTapLoginPanel.h"
#include "game/UI/TipPanel.h"
#include "game/UI/VirtualSettingPanel.h"

using uitest::UiPanelFixture;

namespace {

// A platform whose login answers as told and whose adverts are ready but never load.
class FakeTapAdapter : public ITapTapAdapter {
 public:
  // Public and changeable during a test, so one adapter can first refuse a login and then accept
  // it.
  TapLoginResult loginResult = TapLoginResult::Success;
  int logins = 0;
  // Answers inside the call, before it returns, so tests need no waiting for the platform. Scopes
  // are ignored and the message is empty.
  void LoginWithScopes(const std::vector<std::string>&,
                       std::function<void(TapLoginResult, const std::string&)> done) override {
    ++logins;
    if (done) done(loginResult, "");
  }
  // Reporting the advert service as ready takes the support dialog past its first hurdle. The
  // adapter overrides nothing that would deliver a video, so the request then fails.
  bool IsAdServiceReady() const override { return true; }
};

// An unset reference gives a marker text instead of a crash, so a missing label shows up as a
// readable mismatch.
std::string TextOf(const vt::ObjectRef<vt::Text>& t) { return t ? t->text() : "<none>"; }

}  // namespace

class ScreensTest : public UiPanelFixture {
 protected:
  // The adapter is installed after the base set-up, which prepares the game objects, and before a
  // test can log in or ask for an advert. The test keeps a shared pointer to change its answers
  // later.
  void SetUp() override {
    UiPanelFixture::SetUp();
    adapter = std::make_shared<FakeTapAdapter>();
    TapTapMgr::Instance()->SetAdapter(adapter);
    dialog = Panel<DialogPanel>();
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    // The quit request belongs to the application and not to the scene. Left set, it would still
    // be there for the next test.
    vt::Application::ClearQuit();
    UiPanelFixture::TearDown();
  }
  // Invokes the handler directly, so it also works on an inactive button, which the quit entry
  // test needs. A failed assertion ends just this helper.
  void Click(const vt::ObjectRef<vt::Button>& b) {
    ASSERT_TRUE(b) << "button not set";
    b->onClick.Invoke();
  }
  bool Shows(const BasePanel* p) const { return p->IsVisible(); }
  E_GameState State() const { return GameStateMgr::Instance()->CurGameState(); }
  void SetFinishedTutorial(bool finished) { NoviceGuideMgr::Instance()->SetFinishNoviceGuide(finished); }
  // A run in progress, the HUD up.
  void InRun() {
    // Marks the tutorial as done first, so nothing about it gets in the way of the run. The wait
    // lets the panels finish fading.
    SetFinishedTutorial(true);
    gm->StartGame();
    Run(0.6f);
    ASSERT_EQ(State(), E_GameState::Run);
  }

  std::shared_ptr<FakeTapAdapter> adapter;
  DialogPanel* dialog = nullptr;
};

// ---- Shared text rules ---------------------------------------------------------------------------

TEST(TimeStringTest, WholeSecondsAsHoursMinutesSecondsWithTwoDigitsEach) {
  // Leading units that are zero are left out, but once a larger unit shows, the smaller ones
  // follow in full. 3725 = 1 * 3600 + 2 * 60 + 5 gives 01h02m05s, 36000 keeps its zero minutes and
  // seconds, and a negative time reads as 00s. The text replaces {0} in the given markup.
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{75, "01m15s"},      {9, "09s"},       {3725, "01h02m05s"}, {0, "00s"},
               {60, "01m00s"},      {10, "10s"},      {36000, "10h00m00s"},
               {86400 + 65, "01m05s"},  // whole days are not shown
               {-4, "00s"}};
  for (const Case& c : cases)
    EXPECT_EQ(StartPanel::GetFormatTimeStr("<b>{0}</b>", c.seconds), std::string("<b>") + c.text + "</b>") << c.seconds;
}

TEST(SliderChangeValueTest, ShowsTheValueAsAPlainDecimal) {
  // Whole numbers carry no decimal point and fractions no trailing zeros, in contrast to
  // std::to_string, which would write 7.000000.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{7, "7"}, {0, "0"}, {10, "10"}, {2.5f, "2.5"}, {-3, "-3"}};
  for (const Case& c : cases) EXPECT_EQ(SliderChangeValue::FormatValue(c.value), c.text) << c.value;
}

// ---- Title screen ------------------------------------------------------------------------------

TEST_F(ScreensTest, StartPanelShowsTheRecordsCountingThePhaseFromOneOnceAKillWasMade) {
  struct Case {
    // The phase is stored counted from zero. Phase 0 could mean either the first phase or no run
    // at all, and the kill record decides: with 7 kills phase 2 reads 3, with none it stays 2.
    int phase, kill, score, time;
    const char* phaseShown;
    const char* timeShown;
  } cases[] = {
      {0, 0, 0, 0, "0", "00s"},        // no records yet
      {2, 7, 480, 75, "3", "01m15s"},  // a zero-based phase 2 with kills reads as phase 3
      {2, 0, 30, 9, "2", "09s"},       // without a kill the stored phase is shown as it is
  };
  auto* start = Panel<StartPanel>();
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("SavePhaseKey", c.phase);
    PlayerPrefs::SetInt("SaveKillKey", c.kill);
    PlayerPrefs::SetInt("SaveScoreKey", c.score);
    PlayerPrefs::SetInt("SaveTimeKey", c.time);
    // The panel stays up between the cases. Showing it again refreshes the texts, so no hide is
    // needed before the next set of records.
    ui->ShowPanel<StartPanel>();
    const std::string red = "<color=#900021>";
    EXPECT_EQ(TextOf(start->txt_phase), "<color=#B05923>最高阶段:</color>" + red + c.phaseShown + "</color>");
    EXPECT_EQ(TextOf(start->txt_score), "<color=#002FA7>最高分数:</color>" + red + std::to_string(c.score) + "</color>");
    EXPECT_EQ(TextOf(start->txt_kill), "<color=#01847F>最高击杀:</color>" + red + std::to_string(c.kill) + "</color>");
    EXPECT_EQ(TextOf(start->txt_time), "<color=#FBD26A>最长时间:</color>" + red + c.timeShown + "</color>");
  }
}

// A damaged or edited store once put INT_MAX into the phase record: the title's +1 overflowed.
TEST_F(ScreensTest, NegativeOrAbsurdStoredRecordsShowAsZeroAreLoggedAndGiveWayToARealRun) {
  const char* red = "<color=#900021>";
  struct Case {
    // One damaged record at a time: above or below the usable range, including both ends of int,
    // where adding or negating would overflow.
    const char* key;
    int stored;
  } cases[] = {
      {"SavePhaseKey", std::numeric_limits<int>::max()}, {"SavePhaseKey", -3},
      {"SaveScoreKey", std::numeric_limits<int>::min()}, {"SaveScoreKey", std::numeric_limits<int>::max()},
      {"SaveKillKey", -1},                               {"SaveTimeKey", std::numeric_limits<int>::max()},
  };
  auto* start = Panel<StartPanel>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // Clears what the previous case stored, so that the key named in this case is the one damaged
    // record.
    for (const char* k : {"SavePhaseKey", "SaveScoreKey", "SaveKillKey", "SaveTimeKey"}) PlayerPrefs::DeleteKey(k);
    PlayerPrefs::SetInt("SaveKillKey", 5);  // the phase is shown counted from one once a kill was made
    // Written after the kill record on purpose. When the case damages SaveKillKey itself, this
    // replaces the 5 set just before; in the other order the damage would be lost.
    PlayerPrefs::SetInt(c.key, c.stored);
    ::testing::internal::CaptureStderr();
    ui->ShowPanel<StartPanel>();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The log has to name the damaged key, so that someone reading it can tell which record was
    // ignored.
    EXPECT_NE(log.find(c.key), std::string::npos) << log;
    // The phase reads 0 + 1 once a kill was made; with the kill record unusable there was none.
    const std::string phase = std::string(c.key) == "SaveKillKey" ? "0" : "1";
    EXPECT_EQ(TextOf(start->txt_phase), std::string("<color=#B05923>最高阶段:</color>") + red + phase + "</color>");
    if (std::string(c.key) == "SaveScoreKey")
      EXPECT_EQ(TextOf(start->txt_score), std::string("<color=#002FA7>最高分数:</color>") + red + "0</color>");
    if (std::string(c.key) == "SaveKillKey") {
      EXPECT_EQ(TextOf(start->txt_kill), std::string("<color=#01847F>最高击杀:</color>") + red + "0</color>");
      // Checks the manager's own getter too. The bad value must be turned down where it is read,
      // not merely hidden in the title's text.
      EXPECT_EQ(gm->BestKill(), 0);
    }
    if (std::string(c.key) == "SaveTimeKey")
      EXPECT_EQ(TextOf(start->txt_time), std::string("<color=#FBD26A>最长时间:</color>") + red + "00s</color>");
  }
  // An absurd record does not block a real one.
  PlayerPrefs::SetInt("SaveScoreKey", std::numeric_limits<int>::max());
  // Compared as a plain number, 120 would never beat the stored maximum and no new record could be
  // kept. The unusable record counts as 0, so 120 is written.
  gm->SetBestScore(120);
  EXPECT_EQ(PlayerPrefs::GetInt("SaveScoreKey"), 120);
  EXPECT_EQ(gm->BestScore(), 120);
}

TEST_F(ScreensTest, StartWithTheTutorialFinishedGoesStraightIntoARunAfterTheFlash) {
  SetFinishedTutorial(true);
  auto* start = ui->ShowPanel<StartPanel>();
  // Outlasts the title's entrance slides, the longest of which takes 1.2 seconds.
  Run(1.3f);
  Click(start->btn_startGame);
  // The state is read right after the click and again 0.3 seconds later, which separates the flash
  // from the start of the run.
  EXPECT_EQ(State(), E_GameState::Prepare);  // the flash plays first
  Run(0.3f);
  EXPECT_EQ(State(), E_GameState::Run);
  EXPECT_FALSE(Shows(dialog));
  EXPECT_TRUE(Shows(hud));
  // The title is still fading out when the run begins, so its disappearance is checked after the
  // fade and not together with the new state.
  Run(0.6f);
  EXPECT_FALSE(Shows(start));
}

TEST_F(ScreensTest, TheTutorialQuestionStartsTheRunWhateverTheAnswer) {
  struct Case {
    const char* answer;
    vt::ObjectRef<vt::Button> DialogPanel::*button;
    // The expected count of skipped tutorials. Closing the dialog counts as declining, the same as
    // cancel.
    int skips;
  } cases[] = {{"confirm", &DialogPanel::btn_sure_double, 0},
               {"cancel", &DialogPanel::btn_cancel_double, 1},
               {"close", &DialogPanel::btn_close, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The count is set back for each case. Two refusals close the question for good, as the
    // dialog's own text says, so the counts must not add up across the cases.
    NoviceGuideMgr::Instance()->SetSkipNoviceGuideCount(0);
    SetFinishedTutorial(false);
    // The previous case ended in a run; this returns to the title, where the button can be used
    // again.
    gm->PrepareGame();
    Run(1.3f);
    auto* start = Panel<StartPanel>();
    ASSERT_TRUE(Shows(start));
    Click(start->btn_startGame);
    Run(0.3f);
    ASSERT_TRUE(Shows(dialog));
    EXPECT_EQ(TextOf(dialog->txt_mainMsg), "是否进入新手引导");
    EXPECT_EQ(TextOf(dialog->txt_otherMsg), "忽略两次后会自动关闭");
    EXPECT_EQ(TextOf(dialog->txt_sure_double), "确定");
    EXPECT_EQ(TextOf(dialog->txt_cancel_double), "取消");
    EXPECT_EQ(State(), E_GameState::Prepare);  // nothing starts before the answer

    Click(dialog->*c.button);
    EXPECT_EQ(State(), E_GameState::Run);
    // The run starts on all three answers, so the count is what tells a confirm from a refusal.
    EXPECT_EQ(NoviceGuideMgr::Instance()->SkipNoviceGuideCount(), c.skips);
    Run(0.6f);
    EXPECT_FALSE(Shows(start));
    EXPECT_FALSE(Shows(dialog));
    EXPECT_TRUE(Shows(hud));
  }
}

TEST_F(ScreensTest, StartPanelButtonsOpenTheirScreens) {
  auto* start = ui->ShowPanel<StartPanel>();
  Run(1.3f);
  struct Case {
    vt::ObjectRef<vt::Button> StartPanel::*button;
    // The screens have different types, so each row wraps its lookup in a function returning the
    // common base.
    std::function<BasePanel*()> opened;
  } cases[] = {{&StartPanel::btn_gameSetting, [this] { return Panel<SettingPanel>(); }},
               {&StartPanel::btn_tips, [this] { return Panel<GameTipsPanel>(); }},
               {&StartPanel::btn_thankNames, [this] { return Panel<OtherPanel>(); }}};
  for (const Case& c : cases) {
    Click(start->*c.button);
    EXPECT_TRUE(Shows(c.opened())) << c.opened()->gameObject().name();
    EXPECT_TRUE(Shows(start));
    // Hides the opened screen and the title beneath it, so the next case begins with a single
    // fresh show of the title.
    ui->HideAllPanel();
    Run(0.6f);
    ui->ShowPanel<StartPanel>();
  }
}

TEST_F(ScreensTest, TheHiddenQuitEntryStillAsksBeforeQuitting) {
  auto* start = ui->ShowPanel<StartPanel>();
  ASSERT_TRUE(start->btn_quit);
  // The button is switched off and no finger can reach it, yet its handler stays connected.
  // Clicking through the event checks that connection.
  EXPECT_FALSE(start->btn_quit->gameObject().activeSelf());

  Click(start->btn_quit);
  ASSERT_TRUE(Shows(dialog));
  EXPECT_EQ(TextOf(dialog->txt_mainMsg), "退出游戏?");
  EXPECT_FALSE(dialog->txt_otherMsg->gameObject().activeSelf());
  Click(dialog->btn_cancel_double);
  EXPECT_FALSE(vt::Application::QuitRequested());

  // The dialog is asked for again while it is still closing from the cancel. It must take the new
  // question and its answers all the same.
  Click(start->btn_quit);
  Click(dialog->btn_sure_double);
  // The request is just a flag in the test; TearDown clears it again.
  EXPECT_TRUE(vt::Application::QuitRequested());
}

TEST_F(ScreensTest, SupportDialogBlocksInputWhileTheAdvertLoadsAndReportsAFailure) {
  auto* start = ui->ShowPanel<StartPanel>();
  auto* mask = Panel<MaskPanel>();
  Click(start->btn_up);
  ASSERT_TRUE(Shows(dialog));
  EXPECT_EQ(TextOf(dialog->txt_mainMsg), "支持作者!");
  EXPECT_EQ(TextOf(dialog->txt_otherMsg), "<color=#828282>观看恰饭视频</color>");
  EXPECT_EQ(TextOf(dialog->txt_sure_double), "<color=#FBD26A>让他恰！</color>");
  EXPECT_EQ(TextOf(dialog->txt_cancel_double), "<color=#828282>残忍拒绝</color>");
  // The advert picture is shown and the close cross hidden, so this dialog is left by one of its
  // two buttons.
  EXPECT_TRUE(dialog->img_ad_double->gameObject().activeSelf());
  EXPECT_FALSE(dialog->btn_close->gameObject().activeSelf());

  Click(dialog->btn_cancel_double);
  EXPECT_FALSE(Shows(mask));

  Click(start->btn_up);
  Click(dialog->btn_sure_double);
  // The mask is up as soon as the player agrees, before any answer from the platform, so a second
  // tap cannot start another request.
  EXPECT_TRUE(Shows(mask));
  Run(0.6f);  // this platform makes no video: the request fails
  ASSERT_TRUE(Shows(dialog));
  const std::string msg = TextOf(dialog->txt_mainMsg);
  // Checks the beginning and, below, the end of the message. The part between them is left open.
  EXPECT_EQ(msg.rfind("加载失败", 0), 0u) << msg;
  EXPECT_TRUE(msg.ends_with(",请检查网络连接")) << msg;
  // The same dialog object now shows its one-button form, since there is nothing left to choose.
  // The mask has to go as well, or the button beneath it could not be pressed.
  EXPECT_TRUE(dialog->btn_sure_one->gameObject().activeSelf());
  Run(0.6f);
  EXPECT_FALSE(Shows(mask));
  Click(dialog->btn_sure_one);
  Run(0.6f);
  EXPECT_FALSE(Shows(dialog));
  EXPECT_TRUE(Shows(start));
}

// ---- Pause menu --------------------------------------------------------------------------------

TEST_F(ScreensTest, ThePauseButtonPausesAndEveryWayOutOfTheMenuResumes) {
  // Each row leaves the menu in its own way and names the state expected afterwards. Time must run
  // again in all of them, also after going back to the title, where no run is left to resume.
  struct Case {
    const char* way;
    std::function<void(MenuPanel*)> leave;
    E_GameState after;
  } cases[] = {
      {"close", [this](MenuPanel* m) { Click(m->btn_close); }, E_GameState::Run},
      {"hide all", [this](MenuPanel*) { ui->HideAllPanel(); }, E_GameState::Run},
      {"restart",
       [this](MenuPanel* m) {
         Click(m->btn_restartGame);
         EXPECT_EQ(TextOf(dialog->txt_mainMsg), "即将重新开始游戏？");
         EXPECT_EQ(TextOf(dialog->txt_otherMsg), "游戏进度将丢失");
         Click(dialog->btn_sure_double);
         Run(0.3f);  // the flash, while time stands still
       },
       E_GameState::Run},
      {"back to the title",
       [this](MenuPanel* m) {
         Click(m->btn_back);
         EXPECT_EQ(TextOf(dialog->txt_mainMsg), "退出到开始界面？");
         EXPECT_EQ(TextOf(dialog->txt_otherMsg), "游戏进度将丢失");
         Click(dialog->btn_sure_double);
         Run(0.3f);
       },
       E_GameState::Prepare},
  };
  auto* menu = Panel<MenuPanel>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // Starts a new run for each case, whatever state the previous one ended in.
    InRun();
    Click(hud->btn_menu);
    EXPECT_TRUE(Shows(menu));
    EXPECT_EQ(State(), E_GameState::Pause);
    EXPECT_EQ(vt::Time::timeScale(), 0);
    // The slide takes 0.8 seconds. It would not move at all if it followed the stopped game time.
    Run(0.9f);  // the menu slides in while time is stopped
    c.leave(menu);
    Run(0.6f);
    EXPECT_FALSE(Shows(menu));
    EXPECT_EQ(State(), c.after);
    EXPECT_EQ(vt::Time::timeScale(), 1);
  }
  // Belongs to the last row, which goes back to the title. A row added after it would change what
  // is on screen here.
  EXPECT_TRUE(Shows(Panel<StartPanel>()));
}

TEST_F(ScreensTest, CancellingTheMenuQuestionsKeepsThePause) {
  InRun();
  // Opened through the manager and not with the HUD's button. The pause comes from showing the
  // menu, whichever way it is opened.
  auto* menu = ui->ShowPanel<MenuPanel>();
  // Both questions use the same dialog, one after the other. Cancelling closes the question alone:
  // the menu stays up and the game remains paused.
  for (auto button : {&MenuPanel::btn_restartGame, &MenuPanel::btn_back}) {
    Click(menu->*button);
    Click(dialog->btn_cancel_double);
    Run(0.6f);
    EXPECT_TRUE(Shows(menu));
    EXPECT_EQ(State(), E_GameState::Pause);
    EXPECT_EQ(vt::Time::timeScale(), 0);
  }
}

TEST_F(ScreensTest, OpeningTheMenuOutsideARunPausesNothing) {
  ui->ShowPanel<MenuPanel>();
  // The menu pauses a run in progress and leaves other states alone. Hiding it afterwards must not
  // resume either, or the title would turn into a run.
  EXPECT_EQ(State(), E_GameState::Prepare);
  EXPECT_EQ(vt::Time::timeScale(), 1);
  ui->HidePanel<MenuPanel>();
  EXPECT_EQ(State(), E_GameState::Prepare);
}

// ---- Settings ----------------------------------------------------------------------------------

TEST_F(ScreensTest, VolumeSlidersShowTheStoredVolumesAndWriteTenthsWhileTimeIsStopped) {
  // Member pointers tie a slider to the setter and getter of its volume, so one loop body covers
  // three volumes and a slider wired to the wrong one is found.
  struct Case {
    vt::ObjectRef<vt::Slider> SettingPanel::*slider;
    void (AudioMgr::*set)(float);
    float (AudioMgr::*get)() const;
  } cases[] = {{&SettingPanel::sld_globalMusic, &AudioMgr::SetGlobalVolmue, &AudioMgr::GlobalVolmue},
               {&SettingPanel::sld_bgMusic, &AudioMgr::SetBGVolmue, &AudioMgr::BGVolmue},
               {&SettingPanel::sld_soundMusic, &AudioMgr::SetSoundVolmue, &AudioMgr::SoundVolmue}};
  InRun();
  // The menu is opened to pause the run, because the settings are used from there as well and must
  // respond while game time stands still.
  ui->ShowPanel<MenuPanel>();
  AudioMgr* audio = AudioMgr::Instance();
  for (const Case& c : cases) {
    (audio->*c.set)(0.6f);
    // Each show reads the volumes anew: 0.6 is shown as 6 on a slider that runs from 0 to 10.
    auto* settings = ui->ShowPanel<SettingPanel>();
    vt::Slider* s = (settings->*c.slider).Get();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->value(), 6);
    EXPECT_EQ(s->minValue(), 0);
    EXPECT_EQ(s->maxValue(), 10);
    auto* label = s->gameObject().GetComponent<SliderChangeValue>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_text->text(), "6");

    // 3.4 snaps to 3, and that is written as 0.3. The volume and the label both follow the snapped
    // value and not the one passed in.
    s->SetValue(3.4f);  // whole steps only
    EXPECT_FLOAT_EQ(s->value(), 3);
    EXPECT_NEAR((audio->*c.get)(), 0.3f, 1e-3);
    EXPECT_EQ(label->m_text->text(), "3");
    EXPECT_EQ(vt::Time::timeScale(), 0);
  }
}

TEST_F(ScreensTest, OpeningTheSettingsNeverRewritesAVolume) {
  AudioMgr* audio = AudioMgr::Instance();
  // 0.35 lies between two steps: 3.5 is shown as 4. Setting the slider must not count as a change
  // by the player, or merely opening the screen would store 0.4 and play the slider's sound.
  audio->SetBGVolmue(0.35f);
  auto* settings = ui->ShowPanel<SettingPanel>();
  EXPECT_FLOAT_EQ(settings->sld_bgMusic->value(), 4);
  EXPECT_NEAR(audio->BGVolmue(), 0.35f, 1e-3);
  EXPECT_NEAR(PlayerPrefs::GetFloat("BGVolume", -1), 0.35f, 1e-6);
  EXPECT_EQ(Sounds("ui_slider_change"), 0);
}

TEST_F(ScreensTest, SwitchesFlipStoreAndReadOnOrOff) {
  struct Case {
    vt::ObjectRef<vt::Button> SettingPanel::*button;
    vt::ObjectRef<vt::Text> SettingPanel::*text;
    const char* key;
    bool (GameManager::*get)() const;
  } cases[] = {{&SettingPanel::btn_enemyHpUI, &SettingPanel::txt_enemyHpUI, "SaveEnemyHpUIKey", &GameManager::IsOnEnemyHpUI},
               {&SettingPanel::btn_vibrationUI, &SettingPanel::txt_vibrationUI, "SaveVibrationKey",
                &GameManager::IsOnVibration}};
  auto* settings = ui->ShowPanel<SettingPanel>();
  for (const Case& c : cases) {
    // Nothing is stored yet, so both switches start in the on position.
    EXPECT_EQ(TextOf(settings->*c.text), "开启");
    Click(settings->*c.button);
    EXPECT_FALSE((gm->*c.get)());
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0);
    EXPECT_EQ(TextOf(settings->*c.text), "关闭");
    // Showing the panel again makes it read the store, which proves that the text was not just
    // kept from the click.
    ui->ShowPanel<SettingPanel>();  // a fresh show reads the store
    EXPECT_EQ(TextOf(settings->*c.text), "关闭");
    Click(settings->*c.button);
    EXPECT_TRUE((gm->*c.get)());
    EXPECT_EQ(TextOf(settings->*c.text), "开启");
  }
  // The loop left vibration switched on, so one more click turns it off. This checks that the
  // setting reaches the haptics themselves and not only the store.
  Click(settings->btn_vibrationUI);
  EXPECT_FALSE(vt::Haptics::enabled());
}

TEST_F(ScreensTest, ResetRestoresTheDefaultVolumesAndConfirmsAtTheButton) {
  AudioMgr* audio = AudioMgr::Instance();
  // Moves two volumes away from the default, so that the reset has something to change.
  audio->SetGlobalVolmue(0.1f);
  audio->SetSoundVolmue(0.2f);
  auto* settings = ui->ShowPanel<SettingPanel>();
  Click(settings->btn_resetMusic);
  EXPECT_NEAR(audio->GlobalVolmue(), AudioMgr::c_defalutVolume, 1e-3);
  EXPECT_FLOAT_EQ(settings->sld_globalMusic->value(), 8);
  EXPECT_FLOAT_EQ(settings->sld_soundMusic->value(), 8);
  // The label beside the slider is a separate component and has to follow a change made by code
  // too.
  EXPECT_EQ(settings->sld_soundMusic->gameObject().GetComponent<SliderChangeValue>()->m_text->text(), "8");
  auto* tip = Panel<TipPanel>();
  ASSERT_TRUE(Shows(tip));
  EXPECT_EQ(tip->txt_msg->text(), "重置成功");
  const vt::Vec2 at = CentreOf(settings->btn_resetMusic.Get());
  // Compares x alone: the tip appears at the button but rises from there, so its height depends on
  // the time passed.
  EXPECT_NEAR(tip->txt_msg->rectTransform().position().x, at.x, 1e-3);
}

TEST_F(ScreensTest, LayoutButtonOpensTheEditorOverTheSettingsAndBothExitsClose) {
  auto* settings = ui->ShowPanel<SettingPanel>();
  Click(settings->btn_uiSetting);
  Run(0.6f);
  EXPECT_TRUE(Shows(Panel<VirtualSettingPanel>()));
  EXPECT_TRUE(Shows(settings));  // still there when the editor closes
  Click(Panel<VirtualSettingPanel>()->btn_close);
  Run(0.6f);
  EXPECT_FALSE(Shows(Panel<VirtualSettingPanel>()));
  EXPECT_TRUE(Shows(settings));
  // Two different buttons leave the settings. The show at the start of the loop body brings the
  // panel back after the first has closed it.
  for (auto exit : {&SettingPanel::btn_quit, &SettingPanel::btn_close}) {
    ui->ShowPanel<SettingPanel>();
    Click(settings->*exit);
    Run(0.6f);
    EXPECT_FALSE(Shows(settings));
  }
}

// ---- Entrance slides ---------------------------------------------------------------------------

TEST_F(ScreensTest, EverySlideStartsAgainOnEachShowAndRunsWhileTimeIsStopped) {
  // One row for each moving group. The functions fetch the panel and its group when they are
  // called, and from, to and duration describe the movement along one axis.
  struct Case {
    const char* what;
    std::function<BasePanel*()> show;
    std::function<vt::RectTransform*()> rect;
    bool horizontal;
    float from, to, duration;
  } cases[] = {
      {"start left", [this] { return ui->ShowPanel<StartPanel>(); },
       [this] { return Panel<StartPanel>()->rectTrans_Left.Get(); }, true, -623.12f, 0, 1.2f},
      {"start right", [this] { return ui->ShowPanel<StartPanel>(); },
       [this] { return Panel<StartPanel>()->rectTrans_Right.Get(); }, true, 470, -623.12f, 1.2f},
      {"menu", [this] { return ui->ShowPanel<MenuPanel>(); },
       [this] { return Panel<MenuPanel>()->rectTrans_MoveGroup.Get(); }, true, 234, -484, 0.8f},
      {"credits info", [this] { return ui->ShowPanel<OtherPanel>(); },
       [this] { return Panel<OtherPanel>()->rectTrans_Info.Get(); }, false, 316, -347, 0.8f},
      {"credits other", [this] { return ui->ShowPanel<OtherPanel>(); },
       [this] { return Panel<OtherPanel>()->rectTrans_Other.Get(); }, false, -135, 100, 0.8f},
      {"end left", [this] { return ui->ShowPanel<EndPanel>(); },
       [this] { return Panel<EndPanel>()->rectTrans_Left.Get(); }, true, -285, 63.32f, 1},
      {"end right", [this] { return ui->ShowPanel<EndPanel>(); },
       [this] { return Panel<EndPanel>()->rectTrans_Right.Get(); }, true, 331, 36, 1},
      {"hud left", [this] { return ui->ShowPanel<GamePanel>(); }, [this] { return hud->rectTrans_Left.Get(); }, true,
       -850, 0, 1},
      {"hud right", [this] { return ui->ShowPanel<GamePanel>(); }, [this] { return hud->rectTrans_Right.Get(); }, true,
       585, 0, 1},
  };
  // Set once for the whole table, so a slide that used game time would fail by staying at its
  // start value.
  vt::Time::SetTimeScale(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BasePanel* panel = c.show();
    vt::RectTransform* rt = c.rect();
    ASSERT_NE(rt, nullptr);
    auto axis = [&] { return c.horizontal ? rt->anchoredPosition().x : rt->anchoredPosition().y; };
    // Read before any frame has run: the show itself puts the group at its start. The start panel
    // appears in two rows, so the second row also shows that a finished slide begins again.
    EXPECT_FLOAT_EQ(axis(), c.from);
    // For an out-cubic curve, half the time gives 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way. The
    // HUD's left group, from -850 to 0, should be near -106.25, give or take 25.5 for the length
    // of a frame.
    Run(c.duration / 2);
    // Out-cubic: seven eighths of the way at half time.
    EXPECT_NEAR(axis(), c.from + (c.to - c.from) * 0.875f, std::abs(c.to - c.from) * 0.03f);
    // The extra 0.05 seconds cover the rounding to whole frames, so the end value can be compared
    // exactly.
    Run(c.duration / 2 + 0.05f);
    EXPECT_FLOAT_EQ(axis(), c.to);
    // Hides the panel and waits out the fade, so the next row starts from a panel that is really
    // gone.
    panel->HidePanel();
    Run(0.6f);
  }
}

// ---- Credits and login -------------------------------------------------------------------------

TEST_F(ScreensTest, CreditsCloseWithTheirButton) {
  auto* credits = ui->ShowPanel<OtherPanel>();
  Click(credits->btn_close);
  Run(0.6f);
  EXPECT_FALSE(Shows(credits));
}

TEST_F(ScreensTest, LoginSucceedsIntoTheTitleScreenOrStaysUpForAnotherTry) {
  auto* login = ui->ShowPanel<TapTapLoginPanel>();
  auto* start = Panel<StartPanel>();
  auto* tip = Panel<TipPanel>();
  Run(0.6f);

  // A login the player broke off is no error: no message appears and the panel stays up with its
  // button still working.
  adapter->loginResult = TapLoginResult::Cancelled;
  Click(login->btn_login);
  Run(0.6f);
  EXPECT_EQ(adapter->logins, 1);
  EXPECT_TRUE(Shows(login));
  EXPECT_FALSE(Shows(start));
  EXPECT_FALSE(Shows(tip));

  adapter->loginResult = TapLoginResult::Success;
  Click(login->btn_login);
  // One frame is enough, since the adapter answers inside the call. Waiting longer would let the
  // tip rise too far for the height check below.
  Frame();
  EXPECT_EQ(adapter->logins, 2);
  EXPECT_TRUE(Shows(start));
  ASSERT_TRUE(Shows(tip));
  EXPECT_EQ(tip->txt_msg->text(), "登录成功!");
  const vt::Vec2 at = CentreOf(login->btn_login.Get());
  EXPECT_NEAR(tip->txt_msg->rectTransform().position().y, at.y, 6);  // one frame of rise
  // The login panel fades out while the title is already up, so its absence is checked after the
  // fade.
  Run(0.6f);
  EXPECT_FALSE(Shows(login));
}
