// The HUD's run records and texts: increment tips that restart with the difference to what is
// shown, a new run showing 0 at once, the phase tip, floating combat texts, the tutorial group,
// and subscriptions that go with the HUD.
#include "tests/game/UI/UiPanelFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/UI/CombatTip.h"

using uitest::UiPanelFixture;

// Starts a run with the waves switched off, changes kills, score and phase by hand, and follows
// how the HUD catches up. A change first raises a tip with the difference to the number on
// display, and the number itself moves when the tip ends; a reset skips the tip and cuts off a
// running one. Other tests raise combat, revive and tutorial events and read the floating texts,
// cards and rings that result. Many checks come straight after the call, since those reactions
// must not wait for a frame.
class HudRecordsTest : public UiPanelFixture {
 protected:
  void SetUp() override {
    UiPanelFixture::SetUp();
    NoviceGuideMgr::Instance()->SetFinishNoviceGuide(true);
    // The run without its waves: phases come only from the test.
    EnemyCreateMgr::Instance()->SetEnabled(false);
    gm->StartGame();
    Run(1.0f);
  }
  static std::string Kills(int n) {
    return "<color=#01847F>当前击杀:</color><color=#900021>" + std::to_string(n) + "</color>";
  }
  static std::string Score(int n) {
    return "<color=#002FA7>当前分数:</color><color=#900021>" + std::to_string(n) + "</color>";
  }
  static std::string Increment(int n) { return "<color=#900021>+" + std::to_string(n) + " </color>"; }
  static bool Shown(const vt::ObjectRef<vt::Text>& t) { return t && t->gameObject().activeSelf(); }
  // Raises the phase event directly with a phase counted from zero; the HUD's text adds one, so 3
  // is displayed as 4.
  void Phase(int p) { EnemyCreateMgr::Instance()->OnPhaseChange(p); }
  // Texts of the combat tips floating now.
  std::vector<std::string> FloatingTips() {
    std::vector<CombatTip*> tips;
    // The search leaves out inactive objects, so a tip that has gone back to the pool is no longer
    // listed.
    scene.FindObjectsOfType(tips, false);
    std::vector<std::string> out;
    for (CombatTip* t : tips) out.push_back(t->m_txt->text());
    return out;
  }
};

TEST_F(HudRecordsTest, AKillDuringTheRisingTipRestartsItWithTheDifferenceToWhatIsShown) {
  EXPECT_EQ(hud->txt_kill->text(), Kills(0));
  EXPECT_FALSE(Shown(hud->txt_tipKill));

  gm->SetCurKills(1);
  EXPECT_TRUE(Shown(hud->txt_tipKill));
  EXPECT_EQ(hud->txt_tipKill->text(), Increment(1));
  EXPECT_FLOAT_EQ(hud->txt_tipKill->rectTransform().anchoredPosition().y, -50);
  Run(0.3f);
  gm->SetCurKills(2);
  // The number on display is still 0, so the tip reads +2 and not +1, and it is back at full alpha
  // and its starting height of -50.
  EXPECT_EQ(hud->txt_tipKill->text(), Increment(2));
  EXPECT_FLOAT_EQ(hud->txt_tipKill->alpha(), 1);
  EXPECT_FLOAT_EQ(hud->txt_tipKill->rectTransform().anchoredPosition().y, -50);
  // This is 0.8 s after the first kill but 0.5 s after the second. A tip that had kept its first
  // start would be over by now; the restarted one ends within the next 0.2 s.
  Run(0.5f);
  EXPECT_EQ(hud->txt_kill->text(), Kills(0));  // the big number waits for the tip
  Run(0.2f);
  EXPECT_EQ(hud->txt_kill->text(), Kills(2));
  EXPECT_FALSE(Shown(hud->txt_tipKill));
  EXPECT_EQ(hud->m_lastKill, 2);
}

TEST_F(HudRecordsTest, EachIncrementRisesBesideItsNumberClearOfTheDigitsAndThePauseButton) {
  // The comparisons are strict, so rectangles that merely share an edge do not count as
  // overlapping.
  auto overlaps = [](const vt::Rect& a, const vt::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  const vt::Rect pause = hud->btn_menu->gameObject().GetComponent<vt::RectTransform>()->worldRect();
  const vt::Rect numbers[] = {hud->txt_score->rectTransform().worldRect(), hud->txt_kill->rectTransform().worldRect()};
  gm->SetCurScore(120);
  gm->SetCurKills(3);
  // Samples the rise at seven moments from 0 to 0.6 s; the other tests find the tip finished after
  // 0.7 s.
  for (int step = 0; step < 7; ++step) {
    SCOPED_TRACE("after " + std::to_string(step * 0.1f) + " s");
    struct Row {
      const char* name;
      vt::Text* tip;
      vt::Rect number;
    } rows[] = {{"score", hud->txt_tipScore.Get(), numbers[0]}, {"kills", hud->txt_tipKill.Get(), numbers[1]}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      // A tip that has already ended has no place to check.
      if (!Shown(r.tip)) continue;
      const vt::Rect tip = r.tip->rectTransform().worldRect();
      // The numbers are right-aligned: the digits end at their rect's right edge.
      EXPECT_GE(tip.xMin(), r.number.xMax());
      EXPECT_LT(std::abs(tip.center().y - r.number.center().y), r.number.height);
      EXPECT_FALSE(overlaps(tip, pause));
      // Each tip is tested against both numbers, so the score's tip may not run into the kills
      // either.
      for (const vt::Rect& n : numbers) EXPECT_FALSE(overlaps(tip, n));
    }
    Run(0.1f);
  }
}

TEST_F(HudRecordsTest, ScoreAndKillsFromOneEnemyRunTheirOwnTips) {
  gm->SetCurScore(40);
  gm->SetCurKills(1);
  EXPECT_EQ(hud->txt_tipScore->text(), Increment(40));
  EXPECT_EQ(hud->txt_tipKill->text(), Increment(1));
  Run(0.7f);
  EXPECT_EQ(hud->txt_score->text(), Score(40));
  EXPECT_EQ(hud->txt_kill->text(), Kills(1));
}

TEST_F(HudRecordsTest, TipsRiseWhileTheGameIsPaused) {
  // The tip has to finish during the pause, so its motion cannot depend on game time.
  gm->PauseGame();
  gm->SetCurScore(25);
  Run(0.7f);
  EXPECT_EQ(hud->txt_score->text(), Score(25));
}

TEST_F(HudRecordsTest, ANewRunShowsZeroAtOnceWithoutATip) {
  gm->SetCurKills(3);
  gm->SetCurScore(90);
  Run(0.7f);
  ASSERT_EQ(hud->txt_kill->text(), Kills(3));
  gm->SetCurKills(4);  // a tip still rising when the run restarts
  Run(0.2f);

  gm->ResetGame();
  // No frame runs between the reset and these checks: the zeros and the hidden tips must come from
  // the reset call itself.
  EXPECT_EQ(hud->txt_kill->text(), Kills(0));
  EXPECT_EQ(hud->txt_score->text(), Score(0));
  EXPECT_FALSE(Shown(hud->txt_tipKill));
  EXPECT_FALSE(Shown(hud->txt_tipScore));
  // Longer than a whole tip, so the one cut off at 4 kills would have written its number by now if
  // it were still alive.
  Run(1.0f);
  EXPECT_EQ(hud->txt_kill->text(), Kills(0));
  EXPECT_FALSE(Shown(hud->txt_tipKill));

  gm->SetCurKills(1);  // and the next kill counts from 0 again
  EXPECT_EQ(hud->txt_tipKill->text(), Increment(1));
}

TEST_F(HudRecordsTest, PhaseTipShowsTheJumpForTwoSecondsThenThePhaseCountedFromOne) {
  Phase(0);
  EXPECT_EQ(hud->txt_curPhase->text(), "阶段:1");
  Phase(1);
  Run(2.1f);
  ASSERT_EQ(hud->txt_curPhase->text(), "阶段:2");

  // Going from phase 1 to 3 skips one, and the tip gives the whole jump as +2. The label stays at
  // 2 until the two seconds are over, then shows 4.
  Phase(3);
  EXPECT_TRUE(Shown(hud->txt_tipPhase));
  EXPECT_EQ(hud->txt_tipPhase->text(), "<color=#FBD26A>阶段数:</color><color=#900021>+2</color>");
  Run(1.9f);
  EXPECT_EQ(hud->txt_curPhase->text(), "阶段:2");
  EXPECT_GT(hud->txt_tipPhase->alpha(), 0);
  Run(0.2f);
  EXPECT_EQ(hud->txt_curPhase->text(), "阶段:4");
  EXPECT_FALSE(Shown(hud->txt_tipPhase));

  Phase(2);  // lower, but not a reset: nothing changes
  EXPECT_EQ(hud->txt_curPhase->text(), "阶段:4");
  EXPECT_FALSE(Shown(hud->txt_tipPhase));
}

TEST_F(HudRecordsTest, APhaseResetDuringTheTipDropsItAndShowsPhaseOne) {
  Phase(2);
  Run(0.5f);
  // Phase 0 is the one lower value that counts as a reset; the test above shows that a drop from 3
  // to 2 is ignored.
  Phase(0);
  EXPECT_EQ(hud->txt_curPhase->text(), "阶段:1");
  EXPECT_FALSE(Shown(hud->txt_tipPhase));
  Run(2.0f);
  EXPECT_EQ(hud->txt_curPhase->text(), "阶段:1");  // the dropped tip never completes
}

TEST_F(HudRecordsTest, CombatEventsFloatTheirTexts) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    const char* text;
  } cases[] = {
      {"parry", [this] { gm->OnParrySuc({1, 0, 0}); }, "<color=#900021>招架!</color>"},
      {"held parry", [this] { gm->OnHoldParrySuc({1, 0, 0}); }, "<color=#01847F>弹刀!</color>"},
      {"perfect dash", [this] { gm->OnPerfectDashSuc({1, 0, 0}); }, "<color=#FBD26A>完美闪避!</color>"},
      {"pickup", [this] { gm->OnUseProp({1, 0, 0}, "生命+20"); }, "生命+20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.raise();
    // Comparing with a one-element list also proves that the event raised exactly one tip.
    EXPECT_EQ(FloatingTips(), std::vector<std::string>{c.text});
    // Outlasts the tip, which also keeps it out of the next case's list.
    Run(1.1f);
    EXPECT_TRUE(FloatingTips().empty());  // back in the pool
  }
}

TEST_F(HudRecordsTest, ARevivePassesItsTextToEveryPickupListenerAtTheKnight) {
  // A position away from the origin shows that the text is sent from the knight's place and not
  // from a default.
  knight->transform().SetPosition({2.5f, -1, 0});
  std::vector<std::pair<vt::Vec3, std::string>> heard;
  // The callback writes to heard by reference; heard is declared first and so outlives the
  // subscription object.
  auto sub = gm->OnUseProp.Subscribe([&](vt::Vec3 p, const std::string& t) { heard.emplace_back(p, t); });
  // The HUD answers the revive by raising the pickup event, so an outside listener hears the text
  // once and the HUD's own listener floats it.
  knight->OnReviveEvent();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, vt::Vec3(2.5f, -1, 0));
  EXPECT_EQ(heard[0].second, "<color=#FBD26A>复活成功!</color>");
  EXPECT_EQ(FloatingTips(), std::vector<std::string>{"<color=#FBD26A>复活成功!</color>"});
}

TEST_F(HudRecordsTest, TheTutorialGroupStaysHiddenWhileNoTutorialRuns) {
  using P = NoviceGuideMgr::E_NoviceGuidePhase;
  using S = NoviceGuideMgr::E_NoviceGuideState;
  // Switched on by hand before each of the two calls, so that finding the group hidden proves the
  // call itself hid it.
  hud->rectTrans_NoviceGuide->gameObject().SetActive(true);
  hud->ShowNoviceGuide(P::Move);
  EXPECT_FALSE(hud->rectTrans_NoviceGuide->gameObject().activeSelf());
  hud->rectTrans_NoviceGuide->gameObject().SetActive(true);
  hud->SetNoviceStateTips(P::Move, S::Start);
  EXPECT_FALSE(hud->rectTrans_NoviceGuide->gameObject().activeSelf());
  // The group holds one "...Guide" picture per phase, Move to Temp, then the text.
  int pictures = 0;
  for (vt::GameObject* child : hud->rectTrans_NoviceGuide->gameObject().children())
    pictures += child->name().ends_with("Guide") ? 1 : 0;
  // Ten matches the phases from Move to Temp that the tutorial test below walks through; the text
  // child does not end in "Guide" and is not counted.
  EXPECT_EQ(pictures, 10);
}

TEST_F(HudRecordsTest, DestroyingTheHudRemovesEverySubscription) {
  vt::GameObject* go = &hud->gameObject();
  // From here on hud must not be used. The frame that follows lets the destruction take effect
  // before the events are examined.
  scene.Destroy(go);
  Frame();
  EXPECT_TRUE(gm->OnUpdateDataEvent.Empty());
  EXPECT_TRUE(gm->OnParrySuc.Empty());
  EXPECT_TRUE(gm->OnUseProp.Empty());
  EXPECT_TRUE(gm->OnGameStartOrRestart.Empty());
  EXPECT_TRUE(EnemyCreateMgr::Instance()->OnPhaseChange.Empty());
  EXPECT_TRUE(NoviceGuideMgr::Instance()->OnNoviceGuideChanged.Empty());
  EXPECT_TRUE(NoviceGuideMgr::Instance()->OnCurNoviceGuideStateChanged.Empty());
  EXPECT_TRUE(knight->OnReviveEvent.Empty());
  gm->SetCurKills(5);  // nothing left to call
  Phase(2);
}

// While a phase runs its card is the only one shown and the real control it teaches wears the
// ring; a phase that teaches no control, and the end of the tutorial, light none.
TEST_F(HudRecordsTest, TheTutorialShowsThePhasesCardAndLightsItsControl) {
  using P = NoviceGuideMgr::E_NoviceGuidePhase;
  NoviceGuideMgr* guide = NoviceGuideMgr::Instance();
  // Names the controls whose ring is on, in the fixed order stick, attack, shield, dash, so the
  // result can be compared as a list.
  auto lit = [&] {
    std::vector<std::string> out;
    for (vt::UIImage* c : {hud->img_vj.Get(), hud->img_atk.Get(), hud->img_def.Get(), hud->img_dash.Get()})
      for (vt::GameObject* child : c->gameObject().children())
        if (child->name() == "GuideRing" && child->activeSelf()) out.push_back(c->gameObject().name());
    return out;
  };
  auto shown = [&] {
    std::vector<std::string> out;
    for (vt::GameObject* child : hud->rectTrans_NoviceGuide->gameObject().children())
      if (child->name().ends_with("Guide") && child->activeSelf()) out.push_back(child->name());
    return out;
  };
  struct Case { P phase; const char* card; std::vector<std::string> control; } cases[] = {
      {P::Move, "MoveGuide", {"img_vj"}},          {P::Hp, "HpGuide", {}},
      {P::Attack, "AttackGuide", {"img_atk"}},     {P::Power, "PowerGuide", {}},
      {P::HoldParry, "HoldParryGuide", {"img_atk"}}, {P::Shield, "ShieldGuide", {"img_def"}},
      {P::Parry, "ParryGuide", {"img_def"}},       {P::Dash, "DashGuide", {"img_dash"}},
      {P::PerfectDash, "PerfectDashGuide", {"img_dash"}}, {P::Temp, "TempGuide", {}},
  };
  for (const Case& c : cases) {
    // Phases follow one another without a reset in between, so each step also proves that the card
    // and ring of the phase before were switched off, as when Attack's ring must go for Power.
    guide->SetCurGuidePhase(c.phase);
    EXPECT_TRUE(hud->rectTrans_NoviceGuide->gameObject().activeSelf()) << c.card;
    EXPECT_EQ(shown(), std::vector<std::string>{c.card});
    EXPECT_EQ(lit(), c.control) << c.card;
  }
  guide->SetCurGuidePhase(P::Finish);
  EXPECT_FALSE(hud->rectTrans_NoviceGuide->gameObject().activeSelf());
  EXPECT_TRUE(lit().empty());
}
