// Dialogs and tips: the dialog's texts, layouts and answers, the rising tip, the pooled combat
// texts and the help page (its slides, their pictures and their paging).
#include "tests/game/UI/UiPanelFixture.h"

#include "content/UIPrefabs.h"
#include "engine/core/Assets.h"
#include "engine/render/SpriteAtlas.h"
#include "game/UI/CombatTip.h"
#include "game/UI/CombatTipPool.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/GameTipsPanel.h"
#include "game/UI/TipPanel.h"

using uitest::UiPanelFixture;

namespace {
// A null component counts as hidden. Only the object's own flag is asked, so a button can count as
// shown while the panel above it is hidden.
bool Shown(const vt::Component* c) { return c && c->gameObject().activeSelf(); }
// An unset reference gives a readable marker, so a missing text fails as a comparison instead of
// crashing the test.
std::string TextOf(const vt::ObjectRef<vt::Text>& t) { return t ? t->text() : "<none>"; }
}  // namespace

// Shows the dialog once in SetUp, so its show effects have already happened when a test body
// begins.
class DialogPanelTest : public UiPanelFixture {
 protected:
  void SetUp() override {
    UiPanelFixture::SetUp();
    dialog = ui->ShowPanel<DialogPanel>();
    ASSERT_NE(dialog, nullptr);
  }
  DialogPanel* dialog = nullptr;
};

TEST_F(DialogPanelTest, ShowingSoundsTheAlertWithASuccessHaptic) {
  // The sound and the haptic come from the show in SetUp. InitDialog has not been called, so
  // filling in the texts is not what triggers them.
  EXPECT_EQ(Sounds("alert"), 1);
  EXPECT_EQ(vt::Haptics::playedCount(vt::HapticPreset::Success), 1);
}

TEST_F(DialogPanelTest, TextsAndLayoutFollowTheArguments) {
  // The first fields are arguments for InitDialog, and the ones with a trailing underscore are
  // what the panel should then display. An empty title or button label stands for the default
  // text.
  struct Case {
    const char* name;
    std::string main, other, title, sure, cancel;
    bool sureGiven, cancelGiven, ad;
    // expected
    std::string title_, sure_, cancel_;
    bool two;
  };
  // In these rows a given cancel action goes with the two-button layout and a missing one with the
  // single button. The confirm action has no say: the row without either action still shows its
  // one button.
  const Case cases[] = {
      {"defaults, two buttons", "是否进入新手引导", "忽略两次后会自动关闭", "", "", "", true, true, false, "提示", "确定",
       "取消", true},
      {"revive with its advertisement", "微光即将熄灭", "<color=#828282>仅有一次复活机会</color>", "终焉",
       "<color=#FBD26A>立即复活</color>", "<color=#828282>接受失败</color>", true, true, true, "终焉",
       "<color=#FBD26A>立即复活</color>", "<color=#828282>接受失败</color>", true},
      {"failure, one button", "加载失败timeout,请检查网络连接", "", "", "", "", true, false, false, "提示", "确定", "", false},
      {"no action at all", "权限说明", "获取设备信息仅是为了提供更好的广告服务", "", "", "", false, false, false, "提示",
       "确定", "", false},
      {"one button with the mark", "支持作者!", "", "", "好", "", true, false, true, "提示", "好", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The null branch turns into an empty std::function, which is how InitDialog sees that an
    // action was not given.
    dialog->InitDialog(c.main, c.other, c.sureGiven ? std::function<void()>([] {}) : nullptr,
                       c.cancelGiven ? std::function<void()>([] {}) : nullptr, c.title, c.sure, c.cancel, c.ad);
    EXPECT_EQ(TextOf(dialog->txt_menuTitle), c.title_);
    EXPECT_EQ(TextOf(dialog->txt_mainMsg), c.main);
    // An empty second message hides its text object instead of leaving a blank line on show.
    EXPECT_EQ(Shown(dialog->txt_otherMsg.Get()), !c.other.empty());
    if (!c.other.empty()) {
      EXPECT_EQ(TextOf(dialog->txt_otherMsg), c.other);
    }
    // One dialog object serves every row, so each call must also switch off the other layout left
    // by the row before.
    EXPECT_EQ(Shown(dialog->btn_sure_double.Get()), c.two);
    EXPECT_EQ(Shown(dialog->btn_cancel_double.Get()), c.two);
    EXPECT_EQ(Shown(dialog->btn_sure_one.Get()), !c.two);
    if (c.two) {
      EXPECT_EQ(TextOf(dialog->txt_sure_double), c.sure_);
      EXPECT_EQ(TextOf(dialog->txt_cancel_double), c.cancel_);
      EXPECT_EQ(Shown(dialog->img_ad_double.Get()), c.ad);
    } else {
      EXPECT_EQ(TextOf(dialog->txt_sure_one), c.sure_);
      EXPECT_EQ(Shown(dialog->img_ad_one.Get()), c.ad);
    }
    EXPECT_EQ(Shown(dialog->btn_close.Get()), !c.ad);  // an advertisement must be answered
  }
}

TEST_F(DialogPanelTest, EachButtonClosesFirstThenRunsItsAction) {
  struct Case {
    const char* name;
    bool two;
    // A pointer to member lets the table name a button before any dialog exists. It is applied to
    // the live panel when the click is raised.
    vt::ObjectRef<vt::Button> DialogPanel::*button;
    int sure, cancel;
  };
  // The close button stands for the last choice on offer: with two buttons it runs the cancel
  // action, with one it runs the confirm action.
  const Case cases[] = {
      {"confirm", true, &DialogPanel::btn_sure_double, 1, 0},
      {"cancel", true, &DialogPanel::btn_cancel_double, 0, 1},
      {"close of two", true, &DialogPanel::btn_close, 0, 1},
      {"single", false, &DialogPanel::btn_sure_one, 1, 0},
      {"close of one", false, &DialogPanel::btn_close, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case closed the panel, so it is shown again and given 0.6 s to settle before
    // the click.
    ui->ShowPanel<DialogPanel>();
    Run(0.6f);
    int sure = 0, cancel = 0;
    bool closedFirst = true;
    auto note = [&](int& counter) {
      // The closure keeps a pointer to the counter, so it does not depend on the helper's own
      // parameter after the helper returns. closedFirst stays false once an action finds the panel
      // still interactable.
      return [this, &closedFirst, c = &counter] {
        closedFirst = closedFirst && !dialog->CanvasGroupOf()->interactable();
        ++*c;
      };
    };
    const int sounds = Sounds("ui_btn_notclick");
    const int64_t selections = vt::Haptics::playedCount(vt::HapticPreset::Selection);
    // The handlers are set anew for each case on the same panel, and the sound count below would
    // expose any left from the case before.
    dialog->InitDialog("即将重新开始游戏？", "游戏进度将丢失", note(sure), c.two ? std::function<void()>(note(cancel)) : nullptr);
    (dialog->*c.button)->onClick.Invoke();
    EXPECT_EQ(sure, c.sure);
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(Sounds("ui_btn_notclick"), sounds + 1);
    EXPECT_EQ(vt::Haptics::playedCount(vt::HapticPreset::Selection), selections);  // the framework's haptic is gone
    Run(0.6f);
    EXPECT_FALSE(dialog->IsVisible());
  }
}

TEST_F(DialogPanelTest, OneButtonDialogWithoutActionJustCloses) {
  // Leaving out both actions gives the single button, and pressing it must cope with an empty
  // action and still close.
  dialog->InitDialog("权限说明", "获取设备信息仅是为了提供更好的广告服务");
  dialog->btn_sure_one->onClick.Invoke();
  Run(0.6f);
  EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(DialogPanelTest, ANewDialogReplacesTheHandlersOfTheLastOne) {
  int first = 0, second = 0;
  dialog->InitDialog("退出游戏?", "", [&] { ++first; }, [] {});
  ui->ShowPanel<DialogPanel>();
  dialog->InitDialog("退出到开始界面？", "", [&] { ++second; }, [] {});
  const int sounds = Sounds("ui_btn_notclick");
  dialog->btn_sure_double->onClick.Invoke();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // One click gives exactly one sound. If the first dialog's listeners had stayed on the button,
  // the sound would play twice.
  EXPECT_EQ(Sounds("ui_btn_notclick"), sounds + 1);
}

TEST_F(DialogPanelTest, AnActionOpeningAnotherDialogKeepsThePanelUp) {
  dialog->InitDialog("支持作者!", "<color=#828282>观看恰饭视频</color>",
                     [this] {
                       // Actions run after the panel has begun to close, so this show has to call
                       // off a hide already under way on the same panel.
                       ui->ShowPanel<DialogPanel>()->InitDialog("加载失败oops,请检查网络连接");
                     },
                     [] {}, "", "<color=#FBD26A>让他恰！</color>", "<color=#828282>残忍拒绝</color>", true);
  Run(0.6f);
  dialog->btn_sure_double->onClick.Invoke();
  // One second is longer than the 0.6 s in which a closing panel disappears elsewhere in these
  // tests, so a hide that was not called off would have finished.
  Run(1.0f);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_FLOAT_EQ(dialog->CanvasGroupOf()->alpha(), 1);
  EXPECT_EQ(TextOf(dialog->txt_mainMsg), "加载失败oops,请检查网络连接");
  EXPECT_TRUE(Shown(dialog->btn_sure_one.Get()));
  EXPECT_TRUE(Shown(dialog->btn_close.Get()));  // the failure dialog can be closed
}

// ---- The rising tip ----------------------------------------------------------------------------

class TipPanelTest : public UiPanelFixture {
 protected:
  vt::Vec2 MsgAt() const { return tip->txt_msg->rectTransform().position(); }
  TipPanel* tip = nullptr;
};

TEST_F(TipPanelTest, RisesAndFadesOnRealTimeThenHidesThePanel) {
  // With the time scale at 0, only an animation on real time can move or fade the text.
  vt::Time::SetTimeScale(0);
  tip = ui->ShowPanel<TipPanel>();
  tip->InitTip("保存成功", {500, 300, 0});
  EXPECT_EQ(tip->txt_msg->text(), "保存成功");
  EXPECT_FLOAT_EQ(tip->txt_msg->alpha(), 1);
  EXPECT_NEAR(MsgAt().x, 500, 1e-3);
  EXPECT_NEAR(MsgAt().y, 300, 1e-3);
  // Halfway through a 1.5 s fade the alpha is 0.5. An out-quartic curve has by then covered 1 -
  // 0.5^4 = 0.9375 of the 80 units, which is 75 and so above the bound of 70.
  Run(0.75f);
  EXPECT_NEAR(tip->txt_msg->alpha(), 0.5f, 0.03f);  // linear fade
  EXPECT_GT(MsgAt().y, 300 + 70);                    // out-quartic: most of the rise early
  Run(0.8f);
  EXPECT_NEAR(MsgAt().y, 380, 1e-3);
  EXPECT_NEAR(tip->txt_msg->alpha(), 0, 1e-4);
  // One more frame is allowed for the panel itself to become hidden after the text has faded.
  Frame();
  EXPECT_FALSE(tip->IsVisible());
}

TEST_F(TipPanelTest, ASecondTipRestartsAtTheNewPlace) {
  tip = ui->ShowPanel<TipPanel>();
  tip->InitTip("保存成功", {500, 300, 0});
  Run(1.0f);
  ui->ShowPanel<TipPanel>();
  tip->InitTip("重置成功", {800, 400, 0});
  EXPECT_NEAR(MsgAt().x, 800, 1e-3);
  EXPECT_NEAR(MsgAt().y, 400, 1e-3);
  EXPECT_FLOAT_EQ(tip->txt_msg->alpha(), 1);
  // Two seconds after the first tip the second is 1.0 s into its 1.5 s, so its alpha is about
  // 0.33. A leftover completion from the first would have hidden the panel already.
  Run(1.0f);  // past the first tip's end: its completion must not hide the second
  EXPECT_TRUE(tip->IsVisible());
  EXPECT_GT(tip->txt_msg->alpha(), 0.2f);
  Run(0.6f);
  EXPECT_FALSE(tip->IsVisible());
}

// ---- Combat texts ------------------------------------------------------------------------------

class CombatTipTest : public UiPanelFixture {
 protected:
  // The pool is taken from the HUD, so these tests use the texts that the canvas really holds.
  void SetUp() override {
    UiPanelFixture::SetUp();
    ui->ShowPanel<GamePanel>();
    pool = hud->m_combatTipPool.Get();
    ASSERT_NE(pool, nullptr);
  }
  // Counts the tip and hands it back to the pool. A tip released directly is not counted, so
  // released tells how many finished their own drift.
  std::function<void(CombatTip*)> Back() {
    return [this](CombatTip* t) {
      ++released;
      pool->Release(t);
    };
  }
  // Measured from the parent's origin, not in screen pixels, so a tip started at the screen centre
  // reads as its offset alone.
  static vt::Vec2 At(CombatTip* t) { return t->m_txt->rectTransform().anchoredPosition(); }
  CombatTipPool* pool = nullptr;
  int released = 0;
};

TEST_F(CombatTipTest, PoolHoldsThreeReadyTexts) {
  EXPECT_EQ(pool->TotalCount(), 3);
  EXPECT_EQ(pool->InactiveCount(), 3);
  // The limit equals the number built in advance, so three tips can be out at once without
  // creating another.
  EXPECT_EQ(pool->MaxSize(), 3);
}

TEST_F(CombatTipTest, FloatsAboveTheScreenPointWithJitterThenGoesBack) {
  vt::Time::SetTimeScale(0);
  CombatTip* a = pool->Get();
  CombatTip* b = pool->Get();
  ASSERT_NE(a, b);
  // The screen centre is the parent's origin.
  a->Init("<color=#900021>招架!</color>", {960, 540, 0}, Back());
  b->Init("<color=#01847F>弹刀!</color>", {960, 540, 0}, Back());
  // Read before any frame runs, so these are the start places with no drift in them.
  const vt::Vec2 startA = At(a), startB = At(b);
  // The jitter adds 0 to 20 sideways, and the height starts between 150 and 170 above the point.
  for (vt::Vec2 p : {startA, startB}) {
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 20);
  }
  EXPECT_GE(startA.y, 150);
  EXPECT_LE(startA.y, 170);
  // The second lands on the first, so it stacks a line above it instead.
  EXPECT_FLOAT_EQ(startB.y, startA.y + CombatTip::c_stackStep);
  EXPECT_EQ(a->m_txt->text(), "<color=#900021>招架!</color>");
  Run(0.5f);
  EXPECT_NEAR(a->m_txt->alpha(), 0.5f, 0.03f);
  // At half time an in-quartic curve has covered 0.5^4 = 0.0625 of the 10 units, about 0.6, which
  // stays below 1.
  EXPECT_LT(At(a).y - startA.y, 1.0f);  // in-quartic: the drift comes late
  Run(0.55f);
  EXPECT_EQ(released, 2);
  EXPECT_EQ(pool->InactiveCount(), 3);
  EXPECT_NEAR(At(a).y - startA.y, 10, 1e-3);
}

TEST_F(CombatTipTest, TipsShowingAtOnceNeverShareALine) {
  // Two parries in a row and a pickup at the same spot: three lines, each a step above the last;
  // once the first has gone, a new one takes the free line at the bottom again.
  vt::Time::SetTimeScale(0);
  std::vector<CombatTip*> tips;
  for (int i = 0; i < 3; ++i) {
    tips.push_back(pool->Get());
    tips.back()->Init("<color=#900021>招架!</color>", {960, 540, 0}, Back());
  }
  for (size_t i = 0; i < tips.size(); ++i)
    for (size_t j = i + 1; j < tips.size(); ++j) {
      SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
      // Every pair is compared, not just neighbours, because a third tip could clear the second
      // and still land on the first.
      const vt::Vec2 d = At(tips[j]) - At(tips[i]);
      EXPECT_GE(std::abs(d.y), CombatTip::c_stackStep - 1e-3f);
    }
  // A tip lives for about 1 s, so all three are back in the pool after 1.05 s and their lines are
  // free.
  Run(1.05f);
  ASSERT_EQ(released, 3);
  CombatTip* again = pool->Get();
  again->Init("<color=#FBD26A>完美闪避!</color>", {960, 540, 0}, Back());
  // 170 is the top of the jitter range, so a tip at or below it was not pushed up by a released
  // one.
  EXPECT_LE(At(again).y, 170);
}

TEST(CombatTipStack, ATipRisesPastEveryTipItWouldCover) {
  using V = std::vector<vt::Vec2>;
  // A tip covered by another moves to that one's height plus one step and is then checked again.
  // With tips at 152 and 152 + step, a start at 150 goes to 152 + step and then to 152 + 2 * step.
  const float step = CombatTip::c_stackStep;
  struct Case {
    const char* name;
    vt::Vec2 start;
    // The order of this list must not matter, so the same column appears bottom first and top
    // first with one expected result.
    V shown;
    vt::Vec2 expected;
  } cases[] = {
      {"nothing showing", {0, 150}, {}, {0, 150}},
      {"one far to the side", {0, 150}, {{CombatTip::c_stackReach + 1, 150}}, {0, 150}},
      {"one well below", {0, 150}, {{0, 150 - step}}, {0, 150}},
      {"one on the spot", {0, 150}, {{5, 155}}, {0, 155 + step}},
      {"a column of two", {0, 150}, {{0, 152}, {10, 152 + step}}, {0, 152 + 2 * step}},
      {"listed top first", {0, 150}, {{10, 152 + step}, {0, 152}}, {0, 152 + 2 * step}},
      {"a gap above the first is taken", {0, 150}, {{0, 150}, {0, 150 + 3 * step}}, {0, 150 + step}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vt::Vec2 p = CombatTip::StackedAbove(c.start, c.shown);
    // Stacking only raises a tip. Its sideways place stays where it started, even when the tips in
    // its way are a little to the side.
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
}

// The rim is chosen from the colour tag in the text. A text without a tag, or with one that cannot
// be read, counts as light and gets the dark rim.
TEST(CombatTipOutline, DarkTextsGetAPaleRimAndLightTextsADarkOne) {
  struct Case {
    const char* text;
    bool pale;
  };
  const Case cases[] = {
      {"<color=#900021>招架!</color>", true},     {"<color=#01847F>弹刀!</color>", true},
      {"<color=#FBD26A>完美闪避!</color>", false}, {"<color=#FBD26A>复活成功!</color>", false},
      {"+20 金币", false},                          {"<color=#zz>broken</color>", false},
  };
  for (const Case& c : cases) {
    const vt::Color rim = CombatTip::OutlineFor(c.text);
    // The red channel alone is enough to tell the pale rim from the dark one.
    EXPECT_EQ(rim.r > 0.5f, c.pale) << c.text;
  }
}

TEST_F(CombatTipTest, ATipHandedOutAgainHasNothingLeftRunning) {
  CombatTip* t = pool->Get();
  t->Init("<color=#FBD26A>完美闪避!</color>", {400, 300, 0}, Back());
  Run(0.5f);
  // Released straight to the pool and not through Back, so released stays at 0 unless the old
  // drift completes later.
  pool->Release(t);  // taken back early (the HUD went away)
  CombatTip* again = pool->Get();
  // The pool must hand out the same object here, or the checks below would be watching a tip that
  // never ran.
  ASSERT_EQ(again, t);
  const float alpha = t->m_txt->alpha();
  // The interrupted drift had about half a second left, so a full second is enough to reveal it by
  // a changed alpha or a late callback.
  Run(1.0f);
  EXPECT_EQ(released, 0);  // the old drift's completion never fires
  EXPECT_FLOAT_EQ(t->m_txt->alpha(), alpha);
}

// ---- The help page -----------------------------------------------------------------------------

class GameTipsPanelTest : public UiPanelFixture {
 protected:
  void SetUp() override {
    UiPanelFixture::SetUp();
    page = Panel<GameTipsPanel>();
    ASSERT_NE(page, nullptr);
    // A player who has declined once and then finished the tutorial.
    NoviceGuideMgr::Instance()->SetSkipNoviceGuideCount(1);
    NoviceGuideMgr::Instance()->SetFinishNoviceGuide(true);
  }
  bool Cleared() const {
    return NoviceGuideMgr::Instance()->SkipNoviceGuideCount() == 0 && !NoviceGuideMgr::Instance()->FinishNoviceGuide();
  }
  GameTipsPanel* page = nullptr;
};

TEST_F(GameTipsPanelTest, ContentSlidesInOnEveryShowEvenWhenPaused) {
  vt::Time::SetTimeScale(0);
  // The second pass shows that the content goes back to its start place on every show instead of
  // staying where the last slide ended.
  for (int show = 0; show < 2; ++show) {
    ui->ShowPanel<GameTipsPanel>();
    EXPECT_FLOAT_EQ(page->_content->anchoredPosition().x, 2630);
    Run(0.4f);
    // A steady slide over the whole 0.85 s would still be near 1820 here, so the bound shows that
    // most of the way is covered early.
    EXPECT_LT(page->_content->anchoredPosition().x, 1300);  // out-cubic
    Run(0.45f);
    EXPECT_FLOAT_EQ(page->_content->anchoredPosition().x, 914);
  }
  page->btn_close->onClick.Invoke();
  Run(0.6f);
  EXPECT_FALSE(page->IsVisible());
}

TEST_F(GameTipsPanelTest, ResetAsksFirstAndConfirmShowsTheTipAtTheButton) {
  ui->ShowPanel<GameTipsPanel>();
  Run(1.0f);
  auto* dialog = Panel<DialogPanel>();
  page->btn_resetNoviceGuide->onClick.Invoke();
  ASSERT_TRUE(dialog->IsVisible());
  EXPECT_EQ(TextOf(dialog->txt_mainMsg), "是否重置新手引导？");
  EXPECT_EQ(TextOf(dialog->txt_otherMsg), "重置后开始游戏即启动新手引导");
  dialog->btn_cancel_double->onClick.Invoke();
  // Cancelling must leave the stored tutorial state alone and show no tip. The same button then
  // asks again from the beginning.
  EXPECT_FALSE(Cleared());
  EXPECT_FALSE(Panel<TipPanel>()->IsVisible());

  page->btn_resetNoviceGuide->onClick.Invoke();
  dialog->btn_sure_double->onClick.Invoke();
  EXPECT_TRUE(Cleared());
  auto* tip = Panel<TipPanel>();
  ASSERT_TRUE(tip->IsVisible());
  EXPECT_EQ(tip->txt_msg->text(), "重置成功");
  // No frame has run since the confirmation, so the tip has not begun to rise and still sits on
  // the centre of the button.
  const vt::Vec2 button = CentreOf(page->btn_resetNoviceGuide.Get());
  EXPECT_NEAR(tip->txt_msg->rectTransform().position().x, button.x, 1e-3);
  EXPECT_NEAR(tip->txt_msg->rectTransform().position().y, button.y, 1e-3);
}

TEST_F(GameTipsPanelTest, SlidesShowOneActionAtATimeAndWrapRound) {
  const char* titles[] = {"移动", "攻击", "举盾", "招架", "冲刺"};
  ASSERT_EQ(page->slides.size(), std::size(titles));
  // Collects the titles of the active slides. Comparing the whole list with one title checks both
  // which slide is up and that no other is showing with it.
  auto visible = [&] {
    std::vector<std::string> out;
    for (auto& ref : page->slides)
      if (ref->activeSelf()) {
        std::vector<vt::Text*> texts;
        ref->GetComponentsInChildren(texts, true);
        for (vt::Text* t : texts)
          if (t->gameObject().name() == "txt_action") out.push_back(t->text());
      }
    return out;
  };
  // The first pass closes the page on its fifth slide, so the second pass proves that a new show
  // returns to the first.
  for (int show = 0; show < 2; ++show) {
    ui->ShowPanel<GameTipsPanel>();
    Run(1.0f);
    // Every show starts from the first; the arrows page forward and back, round either end.
    for (int step = 0; step <= 5; ++step) {
      SCOPED_TRACE(step);
      // At step 5 the index wraps to 5 % 5 = 0, so the page reads "1 / 5" again. The click that
      // follows leaves the page on the second slide.
      EXPECT_EQ(visible(), std::vector<std::string>{titles[step % 5]});
      EXPECT_EQ(TextOf(page->txt_page), std::to_string(step % 5 + 1) + " / 5");
      page->btn_nextSlide->onClick.Invoke();
    }
    page->btn_prevSlide->onClick.Invoke();  // the loop left it on the second
    EXPECT_EQ(visible(), std::vector<std::string>{titles[0]});
    page->btn_prevSlide->onClick.Invoke();
    EXPECT_EQ(visible(), std::vector<std::string>{titles[4]});
    page->btn_close->onClick.Invoke();
    Run(0.6f);
  }
}

TEST(GameTipsArtTest, WithTheAtlasesLoadedEverySlideHasItsPicture) {
  // Two roots are given because the assets are looked up in the build directory first and then in
  // the source tree.
  vt::Assets::SetRoots({std::string(VANTOREL_BINARY_DIR) + "/assets", std::string(VANTOREL_SOURCE_DIR) + "/assets"});
  std::vector<std::string> errors;
  ASSERT_GT(vt::SpriteLibrary::LoadAll(errors), 0);
  ASSERT_TRUE(errors.empty()) << errors.front();
  vt::Scene scene;
  // The manager is a static instance, so it is reset before this scene builds its own and again at
  // the end, when the scene is about to go.
  UIManager::ResetInstance();
  auto* ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  UIPrefabs::BuildCanvas(scene, ui);
  GameTipsPanel* page = nullptr;
  // The panels are held by a common type, so the page is found by a cast that gives null for every
  // other kind.
  for (auto& ref : ui->m_panelList)
    if (!page) page = dynamic_cast<GameTipsPanel*>(ref.Get());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->slides.size(), 5u);
  for (auto& ref : page->slides) {
    vt::GameObject* slide = ref.Get();
    ASSERT_NE(slide, nullptr);
    SCOPED_TRACE(slide->name());
    // The stage, the knight and at least one more figure or spark, and the control that does it.
    std::vector<vt::UIImage*> images;
    slide->GetComponentsInChildren(images, true);
    int poses = 0, stage = 0, control = 0, knight = 0;
    for (vt::UIImage* img : images) {
      const std::string& n = img->gameObject().name();
      // Asserted before the name is read further down, since an image without a sprite has no name
      // to look at.
      ASSERT_NE(img->sprite(), nullptr) << n;
      poses += n == "img_pose";
      // rfind with position 0 tests whether the name starts with "knight/". The knight is counted
      // among the poses too, so one knight and at least two poses mean another figure is present.
      knight += n == "img_pose" && img->sprite()->name.rfind("knight/", 0) == 0;
      stage += n == "img_stage";
      control += n == "img_control";
    }
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(control, 1);
    EXPECT_EQ(knight, 1);
    EXPECT_GE(poses, 2);
  }
  UIManager::ResetInstance();
  // The sprite library is global, so it is emptied here to keep the loaded atlases from reaching
  // later tests.
  vt::SpriteLibrary::Clear();
}
