// The layout editor of the on-screen controls: drag bounds from the control's own size and scale
// in the container's units, drags that stop at every edge whatever the scale (the container's
// too), save (what the HUD shows and the store keeps), close (nothing kept), reset of all
// controls or of the picked one, the slider reading the stored scale.
#include "tests/game/UI/UiPanelFixture.h"

#include <string>

#include "game/UI/SettingPanel.h"
#include "game/UI/TipPanel.h"
#include "game/UI/VirtualSettingPanel.h"

using uitest::UiPanelFixture;
using Phase = vt::UIPointerPhase;

// Half the control's size times the absolute scale is the margin kept from the edge. The stick at
// scale 2 needs 260 * 2 / 2 = 260, so x runs from 260 to 1920 - 260 = 1660. With leftDown false, x
// counts back from the right edge and is negative: 184 / 2 = 92 gives -1828 to -92, while y still
// counts up from the bottom. A 260 wide control in a 200 wide container would get crossed limits
// (130 and 70), so both become the middle, 100.
TEST(VirtualDragUIBoundsTest, TheControlsOwnScaleAndItsCornerSetTheBounds) {
  struct Case {
    const char* what;
    vt::Vec2 size, scale, container;
    bool leftDown;
    VirtualDragUI::Bounds want;
  } cases[] = {
      {"stick at 1", {260, 260}, {1, 1}, {1920, 1080}, true, {130, 1790, 130, 950}},
      {"stick at 2: twice the margin", {260, 260}, {2, 2}, {1920, 1080}, true, {260, 1660, 260, 820}},
      {"stick at 0.5: reaches nearer the edge", {260, 260}, {0.5f, 0.5f}, {1920, 1080}, true, {65, 1855, 65, 1015}},
      {"attack at 1, from the right", {184, 187}, {1, 1}, {1920, 1080}, false, {-1828, -92, 93.5f, 986.5f}},
      {"attack at 1.5", {184, 187}, {1.5f, 1.5f}, {1920, 1080}, false, {-1782, -138, 140.25f, 939.75f}},
      {"a small container", {144, 147}, {1, 1}, {800, 400}, false, {-728, -72, 73.5f, 326.5f}},
      {"mirrored scale covers as much", {260, 260}, {-1, -1}, {1920, 1080}, true, {130, 1790, 130, 950}},
      {"larger than the container: held at its middle", {260, 260}, {1, 1}, {200, 1080}, true, {100, 100, 130, 950}},
  };
  // The case name is streamed into each check, because the loop reports the same source line
  // whichever row fails.
  for (const Case& c : cases) {
    const VirtualDragUI::Bounds b = VirtualDragUI::DragBounds(c.size, c.scale, c.container, c.leftDown);
    EXPECT_FLOAT_EQ(b.minX, c.want.minX) << c.what;
    EXPECT_FLOAT_EQ(b.maxX, c.want.maxX) << c.what;
    EXPECT_FLOAT_EQ(b.minY, c.want.minY) << c.what;
    EXPECT_FLOAT_EQ(b.maxY, c.want.maxY) << c.what;
  }
}

// Drives the editor panel that the fixture builds on its canvas. Fingers go through whole frames
// and buttons are invoked directly. Positions are read back as anchored positions in the
// container's units, while rectangles are compared in canvas units.
class LayoutEditorTest : public UiPanelFixture {
 protected:
  // The base set-up has to run first, since it makes the canvas and the panels that the lookup
  // searches. The editor is found once here and stays the same object through several shows and
  // hides in one test.
  void SetUp() override {
    UiPanelFixture::SetUp();
    editor = Panel<VirtualSettingPanel>();
    ASSERT_NE(editor, nullptr);
  }
  // The show loads the stored layout, so a test that wants stored values writes them before
  // calling this. The 0.6 seconds outlast the fade-in.
  VirtualSettingPanel* Open() {
    ui->ShowPanel<VirtualSettingPanel>();
    Run(0.6f);
    return editor;
  }
  // Invokes the event directly, with no pointer and no hit test, so it works at once even while
  // the panel is still fading. The assertion leaves just this helper: the calling test runs on
  // after a failure.
  void Click(const vt::ObjectRef<vt::Button>& b) {
    ASSERT_TRUE(b) << "button not set";
    b->onClick.Invoke();
  }
  // A finger down on the preview, moved by `by` canvas units over `steps` frames, then lifted.
  void Drag(const vt::ObjectRef<vt::UIImage>& img, vt::Vec2 by, int steps = 6) {
    // The start point is taken once, before the press. Reading the centre again inside the loop
    // would add the preview's own movement to the finger's.
    const vt::Vec2 from = CentreOf(img.Get());
    Frame({Touch(3, from, Phase::Began)});
    // Touch positions are absolute fractions of the way. With by = (-37, 23) and 3 steps the
    // finger stands at one third, two thirds and then the full offset, so the last move is already
    // at the point where the finger lifts.
    for (int i = 1; i <= steps; ++i) Frame({Touch(3, from + by * (static_cast<float>(i) / steps), Phase::Moved)});
    Frame({Touch(3, from + by, Phase::Ended)});
  }
  // The slider counts tenths of the scale: 12 means 1.2. Setting it in code goes through the same
  // change handling that the tests check on the previews.
  void SetSlider(float v) { editor->sld_scale->SetValue(v); }
  static vt::Vec2 Pos(const vt::ObjectRef<vt::UIImage>& img) { return img->rectTransform().anchoredPosition(); }
  static vt::Rect RectOf(const vt::ObjectRef<vt::UIImage>& img) { return img->rectTransform().worldRect(); }
  // The small tolerance lets a control that exactly touches an edge count as inside despite float
  // rounding in the world rectangles.
  static bool Inside(const vt::Rect& r, const vt::Rect& area) {
    constexpr float e = 1e-3f;
    return r.xMin() >= area.xMin() - e && r.xMax() <= area.xMax() + e && r.yMin() >= area.yMin() - e &&
           r.yMax() <= area.yMax() + e;
  }
  // The container's rectangle after all parent scaling, in the same canvas units as RectOf, so the
  // two can be compared even when the panel is drawn at half size.
  vt::Rect Area() const { return editor->m_container->worldRect(); }

  VirtualSettingPanel* editor = nullptr;
};

TEST_F(LayoutEditorTest, OpensOnTheStoredLayoutWithTheSliderAtTenTimesTheScale) {
  // Both values are stored before the panel opens, because they are read on the show. The position
  // text holds x, an underscore, then y.
  PlayerPrefs::SetFloat("SaveVirtualUIScaleKey", 0.6f);
  PlayerPrefs::SetString("SaveVirtualDefPosKey", "-500_300");
  Open();
  EXPECT_FLOAT_EQ(editor->sld_scale->value(), 6);
  EXPECT_EQ(editor->txt_scale->text(), "0.6");
  EXPECT_EQ(editor->img_dash->rectTransform().localScale(), vt::Vec2(0.6f, 0.6f));
  EXPECT_EQ(Pos(editor->img_def), vt::Vec2(-500, 300));
  // No position was stored for this control, so it stands at its default. One stored position does
  // not affect the others.
  EXPECT_EQ(Pos(editor->img_vj), vt::Vec2(370, 190));
  // The previews are the HUD's controls: same art, same size, same corner.
  for (auto field : {&VirtualSettingPanel::img_vj, &VirtualSettingPanel::img_atk, &VirtualSettingPanel::img_def,
                     &VirtualSettingPanel::img_dash}) {
    vt::UIImage* preview = (editor->*field).Get();
    // Previews are paired with HUD controls by object name, so renaming one side alone breaks this
    // lookup. Equal art, size and anchors are what make a position saved here land in the same
    // place on the HUD.
    vt::UIImage* control = hud->gameObject().FindChild(preview->gameObject().name())->GetComponent<vt::UIImage>();
    EXPECT_EQ(preview->sprite(), control->sprite()) << preview->gameObject().name();
    EXPECT_EQ(preview->rectTransform().sizeDelta(), control->rectTransform().sizeDelta());
    EXPECT_EQ(preview->rectTransform().anchorMin(), control->rectTransform().anchorMin());
  }
}

// Past each edge at each scale: the preview stops touching that edge, never beyond it.
TEST_F(LayoutEditorTest, ADragPastAnEdgeStopsWithTheControlTouchingItAtAnyScale) {
  // A member pointer picks the preview, the offset is far larger than the room left, and the
  // slider sets the scale. For example, the stick starts at x 370, and -900 would take it to -530,
  // so the left bound has to stop it.
  struct Case {
    vt::ObjectRef<vt::UIImage> VirtualSettingPanel::*img;
    vt::Vec2 by;
    float slider;
  } cases[] = {
      {&VirtualSettingPanel::img_vj, {-900, 0}, 10},   {&VirtualSettingPanel::img_vj, {0, -900}, 15},
      {&VirtualSettingPanel::img_vj, {-900, 0}, 5},    {&VirtualSettingPanel::img_vj, {3000, 3000}, 13},
      {&VirtualSettingPanel::img_atk, {900, -900}, 15}, {&VirtualSettingPanel::img_atk, {-3000, 0}, 5},
      {&VirtualSettingPanel::img_def, {0, 3000}, 12},   {&VirtualSettingPanel::img_dash, {900, 900}, 15},
  };
  for (const Case& c : cases) {
    // The previous case was closed without a save, so each opening brings back the default
    // positions and the offsets stay long enough to reach their edges.
    Open();
    // The scale is set before the drag, so the bounds in force during the drag must be those of
    // the new scale.
    SetSlider(c.slider);
    const vt::ObjectRef<vt::UIImage>& img = editor->*c.img;
    Drag(img, c.by);
    const vt::Rect r = RectOf(img), area = Area();
    const std::string what = img->gameObject().name() + " at " + std::to_string(c.slider);
    EXPECT_TRUE(Inside(r, area)) << what << " " << r.xMin() << "," << r.yMin() << " " << r.xMax() << "," << r.yMax();
    // The sign of the offset says which edge must be touched. A zero component checks nothing on
    // that axis: {-3000, 0} pins the left edge but leaves the height to the Inside check above.
    if (c.by.x < 0) {
      EXPECT_NEAR(r.xMin(), area.xMin(), 1e-3f) << what;
    }
    if (c.by.x > 0) {
      EXPECT_NEAR(r.xMax(), area.xMax(), 1e-3f) << what;
    }
    if (c.by.y < 0) {
      EXPECT_NEAR(r.yMin(), area.yMin(), 1e-3f) << what;
    }
    if (c.by.y > 0) {
      EXPECT_NEAR(r.yMax(), area.yMax(), 1e-3f) << what;
    }
    // Closing drops the layout of this case, and the wait lets the fade-out finish before the next
    // case opens the panel again.
    Click(editor->btn_close);
    Run(0.6f);
  }
}

TEST_F(LayoutEditorTest, APreviewFollowsTheFingerFromItsFirstMove) {
  Open();
  // A short drag in three moves compared exactly: (-383, 195) must become (-420, 218). If a drag
  // threshold swallowed the first move, the preview would end short of that.
  Drag(editor->img_def, {-37, 23}, 3);
  EXPECT_EQ(Pos(editor->img_def), vt::Vec2(-383 - 37, 195 + 23));
}

// The editor drawn at half size (a smaller canvas, a panel that scales): the finger's canvas
// units are two of the container's, and the bounds hold in the container's own units.
TEST_F(LayoutEditorTest, AContainerDrawnAtAnotherScaleStillHoldsItsPreviews) {
  // The scale goes on the panel, a parent of the container, before the opening. The container's
  // own size in its own units is unchanged; just its drawn size halves.
  editor->gameObject().GetComponent<vt::RectTransform>()->SetLocalScale({0.5f, 0.5f});
  Open();
  Drag(editor->img_atk, {-20, 10}, 2);
  // The finger moves (-20, 10) canvas units. At half size that is (-40, 20) in the container's
  // units, so the preview goes from (-171, 202) to (-211, 222).
  EXPECT_EQ(Pos(editor->img_atk), vt::Vec2(-171 - 40, 202 + 20));
  // Far past the lower right corner. The bounds are in container units and the finger in canvas
  // units, so mixing the two would stop the preview short of the edge or let it leave.
  Drag(editor->img_atk, {400, -400});
  const vt::Rect r = RectOf(editor->img_atk), area = Area();
  EXPECT_TRUE(Inside(r, area)) << r.xMax() << " " << area.xMax();
  EXPECT_NEAR(r.xMax(), area.xMax(), 1e-3f);
  EXPECT_NEAR(r.yMin(), area.yMin(), 1e-3f);
}

TEST_F(LayoutEditorTest, GrowingThePreviewsAtAnEdgePullsThemBackInside) {
  Open();
  // Puts the stick into the lower left corner: 260 / 2 = 130 from both edges at scale 1.
  Drag(editor->img_vj, {-900, -900});
  EXPECT_EQ(Pos(editor->img_vj), vt::Vec2(130, 130));
  // At scale 1.5 the margin grows to 260 * 1.5 / 2 = 195. With no finger down, the slider change
  // itself has to apply the new bounds, or the stick would hang 65 units outside.
  SetSlider(15);
  EXPECT_EQ(Pos(editor->img_vj), vt::Vec2(195, 195));
  // The other three previews were not dragged; they grow from their default places and must fit at
  // the largest scale used here too.
  for (auto field : {&VirtualSettingPanel::img_vj, &VirtualSettingPanel::img_atk, &VirtualSettingPanel::img_def,
                     &VirtualSettingPanel::img_dash})
    EXPECT_TRUE(Inside(RectOf(editor->*field), Area())) << (editor->*field)->gameObject().name();
}

TEST_F(LayoutEditorTest, SaveStoresTheLayoutTheHudShowsAtOnceAndConfirmsAtTheButton) {
  // The HUD is shown before the editor, so the later checks on it prove that the save itself moved
  // its controls and not a fresh show.
  ui->ShowPanel<GamePanel>();
  Open();
  SetSlider(12);
  Drag(editor->img_atk, {-100, 50});
  Drag(editor->img_vj, {40, 60});
  // The positions are read before the save and used as the expected values for both the store and
  // the HUD, so the bounds need no recalculation here.
  const vt::Vec2 atk = Pos(editor->img_atk), vj = Pos(editor->img_vj);
  Click(editor->btn_save);
  // The slider stands at 12 and the store takes a tenth of it. The fallback of -1 makes a missing
  // key fail the check.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SaveVirtualUIScaleKey", -1), 1.2f);
  EXPECT_EQ(PlayerPrefs::GetString("SaveVirtualAtkPosKey", ""), GameManager::FormatPos(atk));
  EXPECT_EQ(PlayerPrefs::GetString("SaveVirtualVJPosKey", ""), GameManager::FormatPos(vj));
  EXPECT_EQ(PlayerPrefs::GetString("SaveVirtualDefPosKey", ""), "-383_195");  // every control is written
  EXPECT_EQ(hud->img_atk->rectTransform().anchoredPosition(), atk);
  EXPECT_EQ(hud->img_vj->rectTransform().anchoredPosition(), vj);
  EXPECT_EQ(hud->img_dash->rectTransform().localScale(), vt::Vec2(1.2f, 1.2f));
  EXPECT_EQ(Panel<TipPanel>()->txt_msg->text(), "保存成功");
  // Saving also closes the editor; the wait covers its fade-out.
  Run(0.6f);
  EXPECT_FALSE(editor->IsVisible());
}

TEST_F(LayoutEditorTest, CloseKeepsNothingAndTheNextShowReloadsTheStoredLayout) {
  Open();
  // Both kinds of change are made, scale and position, so the close has to drop each of them.
  SetSlider(14);
  Drag(editor->img_dash, {-300, 200});
  Click(editor->btn_close);
  Run(0.6f);
  // Nothing was stored before the opening either, so a key found here could come just from the
  // slider, the drag or the close.
  for (const char* key : uitest::kLayoutKeys) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  Open();
  // The drag had moved this preview by (-300, 200). The second show must set it back to its
  // default rather than keep what the panel last held.
  EXPECT_EQ(Pos(editor->img_dash), vt::Vec2(-171, 415));
  EXPECT_FLOAT_EQ(editor->sld_scale->value(), 10);
}

TEST_F(LayoutEditorTest, ResetForgetsEveryStoredPositionAtOnceButKeepsTheScaleUntilASave) {
  // Two positions and a scale are stored so that the different treatment shows: the position keys
  // go at the click, the scale key stays.
  PlayerPrefs::SetString("SaveVirtualVJPosKey", "600_400");
  PlayerPrefs::SetString("SaveVirtualDashPosKey", "-600_400");
  PlayerPrefs::SetFloat("SaveVirtualUIScaleKey", 1.3f);
  ui->ShowPanel<GamePanel>();
  Open();
  Click(editor->btn_reset);
  EXPECT_FALSE(PlayerPrefs::HasKey("SaveVirtualVJPosKey"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SaveVirtualDashPosKey"));
  EXPECT_EQ(Pos(editor->img_vj), vt::Vec2(370, 190));
  // The slider and the previews go to the default of 1 while the store still holds 1.3. The
  // difference lasts until a save writes the slider's value.
  EXPECT_FLOAT_EQ(editor->sld_scale->value(), 10);
  EXPECT_EQ(editor->img_vj->rectTransform().localScale(), vt::Vec2(1, 1));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SaveVirtualUIScaleKey", -1), 1.3f);
  // Closed without a save: the HUD keeps what it showed until it is shown again.
  Click(editor->btn_close);
  EXPECT_EQ(hud->img_vj->rectTransform().anchoredPosition(), vt::Vec2(600, 400));
  // This show reads the store again. The position key is gone, so the stick takes its default, but
  // the scale is still the stored 1.3 since the reset was not saved.
  ui->ShowPanel<GamePanel>();
  EXPECT_EQ(hud->img_vj->rectTransform().anchoredPosition(), vt::Vec2(370, 190));
  EXPECT_EQ(hud->img_vj->rectTransform().localScale(), vt::Vec2(1.3f, 1.3f));
}

TEST_F(LayoutEditorTest, ResettingThePickedControlForgetsOnlyItsPosition) {
  PlayerPrefs::SetString("SaveVirtualAtkPosKey", "-500_500");
  PlayerPrefs::SetString("SaveVirtualDefPosKey", "-700_300");
  Open();
  Click(editor->btn_resetOne);  // nothing picked yet: nothing forgotten, the player is told
  EXPECT_EQ(Panel<TipPanel>()->txt_msg->text(), VirtualSettingPanel::c_pickFirstTip);
  EXPECT_TRUE(PlayerPrefs::HasKey("SaveVirtualAtkPosKey"));
  // A one-step drag is enough to pick the control. It also moves the preview off its stored place,
  // so the reset has to undo both the drag and the stored position.
  Drag(editor->img_atk, {10, 0}, 1);
  // An assertion rather than an expectation, since the mark and the reset below mean nothing if
  // another control is picked.
  ASSERT_EQ(editor->Picked(), editor->vd_atk.Get());
  Frame();
  // The mark has to be centred on the control where it stands now, after the drag, and not where
  // it stood when the finger went down.
  EXPECT_TRUE(editor->rectTrans_pickMark->gameObject().activeSelf());
  EXPECT_EQ(editor->rectTrans_pickMark->worldRect().center(), CentreOf(editor->img_atk.Get()));
  Click(editor->btn_resetOne);
  EXPECT_FALSE(PlayerPrefs::HasKey("SaveVirtualAtkPosKey"));
  // The neighbour keeps its key and its preview keeps the stored place, which separates this
  // button from the one that resets the whole layout.
  EXPECT_EQ(PlayerPrefs::GetString("SaveVirtualDefPosKey", ""), "-700_300");
  EXPECT_EQ(Pos(editor->img_atk), vt::Vec2(-171, 202));
  EXPECT_EQ(Pos(editor->img_def), vt::Vec2(-700, 300));
}

// Saving at the stored scale writes no scale again; a stored scale that is damaged is repaired by
// the next save even when the slider shows the default.
TEST_F(LayoutEditorTest, SavingTheStoredScaleWritesNoScaleButADamagedOneIsRepaired) {
  int events = 0;
  auto sub = gm->OnVirtualUIScaleChange.Subscribe([&](float) { ++events; });
  // The stored 1.0 equals what the slider will show, 10, so the first save has no scale to write
  // and the event must stay silent.
  PlayerPrefs::SetFloat("SaveVirtualUIScaleKey", 1.0f);
  Open();
  Click(editor->btn_save);
  Run(0.6f);
  EXPECT_EQ(events, 0);
  // A negative scale cannot be used, so the slider falls back to 10. Comparing the slider with
  // that fallback would find no change and leave -2 in the store, so the save has to notice the
  // damaged value itself.
  PlayerPrefs::SetFloat("SaveVirtualUIScaleKey", -2.0f);
  Open();
  EXPECT_FLOAT_EQ(editor->sld_scale->value(), 10);
  Click(editor->btn_save);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SaveVirtualUIScaleKey", 0), 1.0f);
  // The count covers both saves: none from the first, one from the repair.
  EXPECT_EQ(events, 1);
}
