// The panel framework: real-time fades and their cancel rules, the manager's lookups, and the
// click, slide and toggle feedback that only the controls present at InitEvent get.
#include "tests/game/UI/UiPanelFixture.h"

#include "engine/core/Assets.h"
#include "engine/render/SpriteAtlas.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/StartPanel.h"
#include "game/UI/TapTapLoginPanel.h"
#include "game/UI/TipPanel.h"
#include "game/UI/UIEventUtil.h"

using uitest::UiPanelFixture;

namespace {
// Reads the opacity from the panel's canvas group, the value that the fades move between 0 and 1.
float Alpha(BasePanel* p) { return p->CanvasGroupOf()->alpha(); }
// Has no instance on the canvas, so a lookup by this type has nothing to find. It stands for
// asking the manager for a panel that was not registered.
class UnregisteredPanel : public BasePanel {};
}  // namespace

class PanelFadeTest : public UiPanelFixture {};

TEST_F(PanelFadeTest, InitLeavesEveryPanelHiddenAtFullOpacity) {
  // Asserted first, so that the checks in the loops below cannot pass on an empty list.
  ASSERT_GE(ui->m_panelList.size(), 7u);
  // Registered in drawing order: the order of the panels on the canvas.
  ASSERT_EQ(ui->m_panelList.size(), canvas->children().size());
  // Compares the objects one by one, since equal counts alone would not show a panel registered
  // out of its drawing order.
  for (size_t i = 0; i < ui->m_panelList.size(); ++i) EXPECT_EQ(&ui->m_panelList[i]->gameObject(), canvas->children()[i]);
  for (auto& ref : ui->m_panelList) {
    ASSERT_NE(ref.Get(), nullptr);
    EXPECT_FALSE(ref->IsVisible()) << ref->gameObject().name();
    // Hidden means inactive here, not transparent. Opacity rests at 1, and a show with a fade sets
    // it to 0 itself.
    EXPECT_FLOAT_EQ(Alpha(ref.Get()), 1) << ref->gameObject().name();
  }
  EXPECT_TRUE(ui->VisiblePanelNames().empty());
  // A missing panel gives null or false and no crash, so callers have to test the returned pointer
  // before use.
  EXPECT_EQ(ui->ShowPanel<UnregisteredPanel>(), nullptr);
  EXPECT_EQ(ui->HidePanel<UnregisteredPanel>(), nullptr);
  EXPECT_FALSE(ui->GetPanelActiveState<UnregisteredPanel>());
  // A lookup by a base type finds the first entry deriving from it.
  EXPECT_EQ(ui->ShowPanel<BasePanel>(), ui->m_panelList.front().Get());
}

TEST_F(PanelFadeTest, FadesRunOnRealTimeWhileTheGameIsPaused) {
  // With scaled time at zero, a fade driven by game time would stand still for the whole test. The
  // pause menu depends on fades that still run.
  vt::Time::SetTimeScale(0);
  StartPanel* p = ui->ShowPanel<StartPanel>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(ui->GetPanelActiveState<StartPanel>());
  // The show takes effect in the call itself: the panel is active, transparent and already takes
  // input before a frame has run.
  EXPECT_FLOAT_EQ(Alpha(p), 0);
  EXPECT_TRUE(p->CanvasGroupOf()->interactable());
  Run(0.25f);
  // Part way through the fade. The limits are wide on purpose, so they hold without fixing the
  // exact easing; they just exclude a jump to either end.
  EXPECT_GT(Alpha(p), 0.2f);
  EXPECT_LT(Alpha(p), 0.95f);
  // 0.55 seconds in total, past the end of the fade, so the opacity must be exactly 1.
  Run(0.3f);
  EXPECT_FLOAT_EQ(Alpha(p), 1);

  int hidden = 0;
  p->HidePanel([&] { ++hidden; });
  EXPECT_FALSE(p->CanvasGroupOf()->interactable());  // at once, before any fading
  Run(0.25f);
  // The panel must stay active while it fades out, or the fade could not be seen. It is
  // deactivated at the end.
  EXPECT_TRUE(p->IsVisible());
  EXPECT_LT(Alpha(p), 0.8f);
  Run(0.3f);
  EXPECT_FALSE(p->IsVisible());
  EXPECT_FLOAT_EQ(Alpha(p), 1);  // ready for the next show
  EXPECT_EQ(hidden, 1);
  Run(0.5f);
  EXPECT_EQ(hidden, 1);  // called once, then dropped
}

TEST_F(PanelFadeTest, ShowDuringFadeOutRestartsFromZeroAndIsNeverDeactivated) {
  StartPanel* p = ui->ShowPanel<StartPanel>();
  Run(0.6f);
  int hideDone = 0;
  p->HidePanel([&] { ++hideDone; });
  // Stops in the middle of the fade-out. The assertion after it makes sure that there is still a
  // fade to interrupt.
  Run(0.25f);
  ASSERT_GT(Alpha(p), 0.05f);
  int showDone = 0;
  // The show replaces the fade in progress: opacity goes back to 0, input is accepted again, and
  // the end of the old fade must no longer switch the panel off.
  p->ShowPanel([&] { ++showDone; });
  EXPECT_FLOAT_EQ(Alpha(p), 0);
  EXPECT_TRUE(p->CanvasGroupOf()->interactable());
  // Checks frame by frame, beyond the time the old fade-out would have ended. A check at the end
  // alone could miss a panel switched off and on again in between.
  for (int i = 0; i < 60; ++i) {
    Frame();
    ASSERT_TRUE(p->IsVisible()) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(Alpha(p), 1);
  // The callback of the interrupted hide is dropped, not delayed, so code placed there cannot
  // count on running if the panel is shown again first.
  EXPECT_EQ(hideDone, 0);
  EXPECT_EQ(showDone, 1);
}

TEST_F(PanelFadeTest, HidingDuringFadeInFadesOutFromThePresentOpacityAndDropsTheShowCallback) {
  StartPanel* start = ui->ShowPanel<StartPanel>();
  int shown = 0;
  auto* login = Panel<TapTapLoginPanel>();
  // Shown through the panel itself, to pass a callback. The start panel is already up, so
  // HideAllPanel meets two panels at different points of their fade-in.
  login->ShowPanel([&] { ++shown; });
  Run(0.2f);
  // The opacity reached so far is the upper limit for the next frame: a fade-out that started from
  // 1 would flash the half-shown panel bright.
  const float reached = Alpha(login);
  ASSERT_GT(reached, 0.1f);
  ui->HideAllPanel();
  Frame();
  EXPECT_LE(Alpha(login), reached);  // no jump back to 1 or 0
  EXPECT_GT(Alpha(login), 0);
  // Long enough for both fade-outs. The show's callback must stay uncalled, since the panel did
  // not finish appearing.
  Run(1.0f);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(login->IsVisible());
  EXPECT_FALSE(start->IsVisible());
  EXPECT_TRUE(ui->VisiblePanelNames().empty());
}

TEST_F(PanelFadeTest, HidingAHiddenPanelStillCompletesAndCallsBack) {
  auto* p = Panel<StartPanel>();
  int done = 0;
  // The panel is hidden from the start. Callers can therefore chain their next step on the
  // callback without first asking whether the panel is up.
  p->HidePanel([&] { ++done; });
  Run(0.6f);
  EXPECT_FALSE(p->IsVisible());
  EXPECT_FLOAT_EQ(Alpha(p), 1);
  EXPECT_EQ(done, 1);
}

TEST_F(PanelFadeTest, TipPanelShowsAndHidesWithoutAFade) {
  // A duration of zero still has to go through the same show and hide calls. One frame is enough
  // to reach full opacity, and one more to be gone.
  TipPanel* tip = ui->ShowPanel<TipPanel>();
  ASSERT_NE(tip, nullptr);
  EXPECT_FLOAT_EQ(tip->FadeDuration(), 0);
  Frame();
  EXPECT_FLOAT_EQ(Alpha(tip), 1);
  ui->HidePanel<TipPanel>();
  Frame();
  EXPECT_FALSE(tip->IsVisible());
}

TEST_F(PanelFadeTest, ShowingAVisiblePanelRefreshesAndFadesInAgain) {
  // Counts refreshes through the virtual UpdatePanel. The panel is used directly and is not looked
  // up through the manager.
  struct Counting : BasePanel {
    int updates = 0;
    void UpdatePanel() override { ++updates; }
  };
  vt::GameObject* go = scene.CreateGameObject("CountingPanel", canvas);
  go->AddComponent<vt::RectTransform>()->StretchToParent();
  Counting* p = go->AddComponent<Counting>();
  p->ShowPanel();
  Run(0.6f);
  // Showing a panel that is already up is not ignored: it refreshes a second time and the fade
  // starts over from 0. Screens rely on this to read changed values without a hide in between.
  p->ShowPanel();
  EXPECT_EQ(p->updates, 2);
  EXPECT_FLOAT_EQ(Alpha(p), 0);
}

// ---- Control feedback --------------------------------------------------------------------------

class PanelFeedbackTest : public UiPanelFixture {
 protected:
  // A panel holding one control of each kind, one of them on an inactive object.
  struct Controls {
    // Plain pointers to components owned by the scene's objects; they are valid as long as the
    // fixture's scene holds the panel.
    BasePanel* panel;
    vt::Button* button;
    vt::Button* hiddenButton;
    vt::Slider* slider;
    vt::Toggle* toggle;
  };
  // Builds the controls first and calls Init last, because the feedback is wired to the controls
  // found at that moment. A control created after Init would be left out.
  Controls MakePanel() {
    vt::GameObject* root = scene.CreateGameObject("FeedbackPanel", canvas);
    root->AddComponent<vt::RectTransform>()->StretchToParent();
    Controls c{};
    c.panel = root->AddComponent<StartPanel>();
    c.button = scene.CreateGameObject("btn", root)->AddComponent<vt::Button>();
    vt::GameObject* off = scene.CreateGameObject("page", root);
    // The page is switched off before the button is made beneath it, so the button is already
    // inactive in the hierarchy when Init looks for controls.
    off->SetActive(false);
    c.hiddenButton = scene.CreateGameObject("btn_hidden", off)->AddComponent<vt::Button>();
    c.slider = scene.CreateGameObject("sld", root)->AddComponent<vt::Slider>();
    c.toggle = scene.CreateGameObject("tgl", root)->AddComponent<vt::Toggle>();
    c.panel->Init();
    return c;
  }
  // Counts the vibrations of the selection kind. It is a running total, so the expected values in
  // a test add up from step to step.
  int64_t Selections() const { return vt::Haptics::playedCount(vt::HapticPreset::Selection); }
};

TEST_F(PanelFeedbackTest, EveryControlPresentAtInitEventSoundsAndVibrates) {
  Controls c = MakePanel();
  c.button->onClick.Invoke();
  EXPECT_EQ(Sounds("ui_btn_notclick"), 1);
  EXPECT_EQ(Selections(), 1);
  c.hiddenButton->onClick.Invoke();  // inactive at InitEvent, wired all the same
  EXPECT_EQ(Sounds("ui_btn_notclick"), 2);
  EXPECT_EQ(Selections(), 2);

  c.slider->SetValue(0.5f);
  c.slider->SetValue(0.75f);
  EXPECT_EQ(Sounds("ui_slider_change"), 2);  // every change
  EXPECT_EQ(Selections(), 2);                // sliders only sound

  // Switching on and switching off each count as a change. The two vibrations bring the total from
  // 2 to 4, and the two sounds use the toggle's own clip.
  c.toggle->SetIsOn(true);
  c.toggle->SetIsOn(false);
  EXPECT_EQ(Sounds("ui_toggle_click"), 2);
  EXPECT_EQ(Selections(), 4);
}

TEST_F(PanelFeedbackTest, ControlsAddedAfterInitEventGetNoFeedback) {
  Controls c = MakePanel();
  // Placed under the same panel after Init has run. Being a child of the panel is not enough; code
  // that creates controls later must add their feedback itself.
  auto* late = scene.CreateGameObject("btn_late", &c.panel->gameObject())->AddComponent<vt::Button>();
  late->onClick.Invoke();
  EXPECT_EQ(Sounds("ui_btn_notclick"), 0);
  EXPECT_EQ(Selections(), 0);
}

TEST_F(PanelFeedbackTest, VibrationSwitchSilencesTheHaptics) {
  Controls c = MakePanel();
  // The switch affects vibration alone. The click still sounds, and a vibration that is switched
  // off is not counted as played.
  vt::Haptics::SetEnabled(false);
  c.button->onClick.Invoke();
  EXPECT_EQ(Sounds("ui_btn_notclick"), 1);
  EXPECT_EQ(Selections(), 0);
}

TEST_F(PanelFeedbackTest, ClickOnARealPanelGoesThroughThePointerSystem) {
  DialogPanel* d = ui->ShowPanel<DialogPanel>();
  d->InitDialog("退出游戏?", "", [] {}, [] {});
  // Waits for the fade-in, so the dialog stands at rest before the finger comes down. The sound
  // count is then taken as a base, which makes the check independent of earlier sounds.
  Run(0.6f);
  const int before = Sounds("ui_btn_notclick");
  const vt::Vec2 at = CentreOf(d->btn_sure_double.Get());
  // A press and a release on the same spot in two frames make a click. Unlike onClick.Invoke, this
  // also proves that the button can be reached by the pointer and is not covered.
  Frame({Touch(3, at, vt::UIPointerPhase::Began)});
  Frame({Touch(3, at, vt::UIPointerPhase::Ended)});
  EXPECT_EQ(Sounds("ui_btn_notclick"), before + 1);
}

TEST(UIEventUtilTest, RelaysOnlyToSubscribers) {
  vt::Scene scene;
  auto* util = scene.CreateGameObject("util")->AddComponent<UIEventUtil>();
  int clicks = 0, drops = 0;
  // Adds the pointer's id instead of 1. A sum of 2 shows one call that carried the event data
  // through unchanged.
  util->OnClickEvent.Add([&](const vt::PointerEventData& e) { clicks += e.pointerId; });
  util->OnDragEvent.Add([&](const vt::PointerEventData&) { ++drops; });
  vt::PointerEventData e;
  e.pointerId = 2;
  util->OnPointerClick(e);
  util->OnPointerEnter(e);  // nobody listens: skipped
  util->OnDrop(e);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(drops, 1);
  EXPECT_TRUE(util->Handles(vt::PointerEventKind::Click));
  // Handles tells the pointer system which kinds this component takes. Claiming presses would keep
  // them from the controls beneath, so a kind without a subscriber has to answer false.
  EXPECT_FALSE(util->Handles(vt::PointerEventKind::Down));  // presses go to the controls under it
}

TEST(UIPrefabsArtTest, WithTheUiAtlasLoadedTheControlsAndBarsShowTheirFrames) {
  // Two roots: the build directory, where the atlas is produced, and the source tree for the other
  // assets.
  vt::Assets::SetRoots({std::string(VANTOREL_BINARY_DIR) + "/assets", std::string(VANTOREL_SOURCE_DIR) + "/assets"});
  std::string error;
  ASSERT_TRUE(vt::SpriteLibrary::LoadAtlas("ui", error)) << error;  // the build makes it: never missing
  vt::Scene scene;
  // This test does without the fixture, so it clears the shared instance itself before making its
  // own manager in a separate scene.
  UIManager::ResetInstance();
  auto* ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  UIPrefabs::BuildCanvas(scene, ui);
  GamePanel* hud = nullptr;
  DialogPanel* dialog = nullptr;
  for (auto& ref : ui->m_panelList) {
    // The list holds base pointers, so the cast finds the concrete panel. The null test keeps the
    // first match once it is found.
    if (!hud) hud = dynamic_cast<GamePanel*>(ref.Get());
    if (!dialog) dialog = dynamic_cast<DialogPanel*>(ref.Get());
  }
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(dialog, nullptr);
  // Holds references to the HUD's own fields, not copies, so the table may be built only after the
  // HUD was found and checked.
  const struct {
    const vt::ObjectRef<vt::UIImage>& image;
    const char* frame;
  } cases[] = {{hud->img_vj, "ui/joystick_base"}, {hud->img_atk, "ui/btn_attack"}, {hud->img_def, "ui/btn_shield"},
               {hud->img_dash, "ui/btn_dash"},    {hud->img_hpValue, "ui/hp_fill"}, {hud->img_powerValue, "ui/power_fill"}};
  for (const auto& c : cases) {
    ASSERT_NE(c.image->sprite(), nullptr) << c.frame;
    EXPECT_EQ(c.image->sprite()->name, c.frame);
  }
  EXPECT_EQ(hud->img_hpValue->type(), vt::ImageType::Filled);
  // The icons are cut from their frames' art, so they can shake on their own.
  const vt::SpriteFrame* heart = hud->img_heart->sprite();
  ASSERT_NE(heart, nullptr);
  // The same atlas page shows that the icon comes from the frame's picture. The size limit shows
  // that it is a cut-out and not the whole frame.
  EXPECT_EQ(heart->page, vt::SpriteLibrary::Find("ui/hp_frame")->page);
  EXPECT_LT(heart->sizePx.x, 60);
  // 9-slice frames keep their borders.
  auto* frame = dialog->gameObject().FindChild("Frame")->GetComponent<vt::UIImage>();
  EXPECT_EQ(frame->type(), vt::ImageType::Sliced);
  // The button tints its own image. A different target would make presses show on the wrong
  // picture.
  EXPECT_EQ(dialog->btn_sure_one->targetGraphic()->gameObject().name(), "btn_sure_one");
}
