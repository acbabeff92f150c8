// The end screen: this run beside the records, the new-record marks, and the ways on.
#include "tests/game/UI/UiPanelFixture.h"

#include <string>

#include "game/UI/DialogPanel.h"
#include "game/UI/EndPanel.h"
#include "game/UI/StartPanel.h"

using uitest::UiPanelFixture;

// Plays a short run through the game manager, ends it against records written to PlayerPrefs, and
// reads what the end screen then shows. EndRun is the common route into that screen; from there
// the tests compare texts and marks or press the restart and title buttons. The buttons act over
// time, so Run moves the clock between a press and its result.
class EndPanelTest : public UiPanelFixture {
 protected:
  void SetUp() override {
    UiPanelFixture::SetUp();
    // With the tutorial finished, restart goes straight to a new run; the test of the tutorial
    // question sets this back to false.
    NoviceGuideMgr::Instance()->SetFinishNoviceGuide(true);
    // The run without its waves: phases come only from the test.
    EnemyCreateMgr::Instance()->SetEnabled(false);
    end = Panel<EndPanel>();
    dialog = Panel<DialogPanel>();
    ASSERT_NE(end, nullptr);
  }
  // A run of `seconds` played with the given results, ended against the stored bests.
  void EndRun(int kills, int score, float seconds, int bestKill, int bestScore, int bestTime) {
    PlayerPrefs::SetInt("SaveKillKey", bestKill);
    PlayerPrefs::SetInt("SaveScoreKey", bestScore);
    PlayerPrefs::SetInt("SaveTimeKey", bestTime);
    gm->StartGame();
    Run(seconds);
    // Kills and score are set after the start, because a new run begins with zero kills and would
    // wipe an earlier value.
    gm->SetCurKills(kills);
    gm->SetCurScore(score);
    gm->EndGame();
  }
  static bool Marked(const vt::ObjectRef<vt::Text>& t) { return t && t->gameObject().activeSelf(); }

  EndPanel* end = nullptr;
  DialogPanel* dialog = nullptr;
};

// Reaching a record is enough: 5 kills against a best of 5 are marked. Zero is the exception, so 0
// kills against a best of 0 stay unmarked. Bests are whole seconds, and 2.05 s of play beats a
// best of 1.
TEST_F(EndPanelTest, MarksEveryValueThatReachedItsRecordUnlessItIsZero) {
  struct Case {
    const char* what;
    int kills, score;
    float seconds;
    int bestKill, bestScore, bestTime;
    bool killMark, scoreMark, timeMark;
  } cases[] = {
      {"equal to the best kills", 5, 100, 0, 5, 200, 0, true, false, false},
      {"above every best", 6, 300, 2.05f, 5, 200, 1, true, true, true},
      {"a fresh install with nothing done", 0, 0, 0, 0, 0, 0, false, false, false},
      {"below every best", 1, 10, 1.05f, 4, 50, 30, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndRun(c.kills, c.score, c.seconds, c.bestKill, c.bestScore, c.bestTime);
    ASSERT_TRUE(end->IsVisible());
    EXPECT_EQ(Marked(end->txt_killNew), c.killMark);
    EXPECT_EQ(Marked(end->txt_scoreNew), c.scoreMark);
    EXPECT_EQ(Marked(end->txt_timeNew), c.timeMark);
    EXPECT_FALSE(Marked(end->txt_phaseNew));  // a run that ends in the first phase never marks it
    Run(0.6f);
  }
}

TEST_F(EndPanelTest, ShowsThisRunAndTheStoredBestsWithThePhaseCountedFromOne) {
  // The stored phase counts from zero, so 4 reads as 5, and the run's own phase 0 reads as 1.
  // EndRun leaves this key alone, so it is set here.
  PlayerPrefs::SetInt("SavePhaseKey", 4);
  EndRun(3, 120, 75.5f, 9, 900, 3725);
  const std::string red = "<color=#900021>";
  EXPECT_EQ(end->txt_phase->text(), "<color=#B05923>征服阶段:</color>" + red + "1</color>");
  EXPECT_EQ(end->txt_kill->text(), "<color=#01847F>取得击杀:</color>" + red + "3</color>");
  EXPECT_EQ(end->txt_score->text(), "<color=#002FA7>取得分数:</color>" + red + "120</color>");
  // 75.5 s drops its fraction and has no hour part; the best of 3725 s is 3600 + 120 + 5, hence
  // 01h02m05s.
  EXPECT_EQ(end->txt_time->text(), "<color=#FBD26A>耗费时间:</color>" + red + "01m15s</color>");
  EXPECT_EQ(end->txt_phaseBest->text(), "<color=#B05923>最高阶段:</color>" + red + "5</color>");
  EXPECT_EQ(end->txt_killBest->text(), "<color=#01847F>最高击杀:</color>" + red + "9</color>");
  EXPECT_EQ(end->txt_scoreBest->text(), "<color=#002FA7>最高分数:</color>" + red + "900</color>");
  EXPECT_EQ(end->txt_timeBest->text(), "<color=#FBD26A>最长时间:</color>" + red + "01h02m05s</color>");
}

TEST_F(EndPanelTest, RestartGoesThroughTheFlashIntoANewRun) {
  EndRun(2, 50, 0.5f, 0, 0, 0);
  Run(1.1f);
  end->btn_restart->onClick.Invoke();
  // The press alone does not change the state; the new run begins within the next 0.3 s.
  EXPECT_EQ(GameStateMgr::Instance()->CurGameState(), E_GameState::End);
  Run(0.3f);
  EXPECT_EQ(GameStateMgr::Instance()->CurGameState(), E_GameState::Run);
  EXPECT_EQ(gm->CurKills(), 0);
  Run(0.6f);
  EXPECT_FALSE(end->IsVisible());
  EXPECT_TRUE(hud->IsVisible());
}

TEST_F(EndPanelTest, RestartAsksTheTutorialQuestionWhileTheTutorialIsUnfinished) {
  NoviceGuideMgr::Instance()->SetFinishNoviceGuide(false);
  EndRun(2, 50, 0.5f, 0, 0, 0);
  end->btn_restart->onClick.Invoke();
  Run(0.3f);
  ASSERT_TRUE(dialog->IsVisible());
  EXPECT_EQ(dialog->txt_mainMsg->text(), "是否进入新手引导");
  EXPECT_TRUE(end->IsVisible());
  dialog->btn_cancel_double->onClick.Invoke();
  // Declining starts the run at once, with no frame in between, and is counted as one skip.
  EXPECT_EQ(GameStateMgr::Instance()->CurGameState(), E_GameState::Run);
  EXPECT_EQ(NoviceGuideMgr::Instance()->SkipNoviceGuideCount(), 1);
  Run(0.6f);
  EXPECT_FALSE(end->IsVisible());
}

TEST_F(EndPanelTest, BackToTheTitleAsksWithoutASecondLine) {
  EndRun(2, 50, 0.5f, 0, 0, 0);
  end->btn_startMenu->onClick.Invoke();
  ASSERT_TRUE(dialog->IsVisible());
  EXPECT_EQ(dialog->txt_mainMsg->text(), "退出到开始界面？");
  EXPECT_FALSE(dialog->txt_otherMsg->gameObject().activeSelf());
  dialog->btn_cancel_double->onClick.Invoke();
  // Time passes after the refusal, so a departure that was merely delayed would show up here.
  Run(0.6f);
  EXPECT_TRUE(end->IsVisible());

  end->btn_startMenu->onClick.Invoke();
  dialog->btn_sure_double->onClick.Invoke();
  Run(0.3f);
  EXPECT_EQ(GameStateMgr::Instance()->CurGameState(), E_GameState::Prepare);
  Run(0.6f);
  EXPECT_FALSE(end->IsVisible());
  EXPECT_TRUE(Panel<StartPanel>()->IsVisible());
}
