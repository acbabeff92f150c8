// The HUD's on-screen controls and bars: layout from the store, several fingers at once, the
// stick's rounding, one-frame presses whatever the update order, the devices, hiding, and bar
// fills that stay in range.
#include "tests/game/UI/UiPanelFixture.h"

#include <cmath>
#include <limits>

using uitest::UiPanelFixture;
using Phase = vt::UIPointerPhase;

// Feeds touches and device states into single frames and checks what the HUD writes to the shared
// input object, then drives the health and power bars and reads their fills. Control tests aim at
// the real centres of the images, so they follow the layout in force; two probes sample the input
// before and after the HUD updates within a frame. Bar tests call the update methods or raise the
// knight's events, and tell the fill that jumps from the one that trails. Both fixtures show the
// HUD and let 0.6 s pass before a test starts.
class GamePanelControlsTest : public UiPanelFixture {
 protected:
  void SetUp() override {
    UiPanelFixture::SetUp();
    ui->ShowPanel<GamePanel>();
    Run(0.6f);
  }
  vt::Vec2 Stick() const { return CentreOf(hud->img_vj.Get()); }
  vt::Vec2 Attack() const { return CentreOf(hud->img_atk.Get()); }
  vt::Vec2 Shield() const { return CentreOf(hud->img_def.Get()); }
  vt::Vec2 Dash() const { return CentreOf(hud->img_dash.Get()); }
  // A finger down in one frame and up in the next.
  void TapAt(vt::Vec2 at, int id = 7) {
    // The default finger id 7 differs from 1, 2 and 4, which the tests use for fingers they hold
    // down.
    Frame({Touch(id, at, Phase::Began)});
    Frame({Touch(id, at, Phase::Ended)});
  }
  // Tests compare this with absolute numbers, so they rely on the count standing at 0 when a test
  // starts.
  int64_t Light() const { return vt::Haptics::playedCount(vt::HapticPreset::LightImpact); }
};

TEST_F(GamePanelControlsTest, DefaultLayoutPinsTheStickBottomLeftAndTheButtonsBottomRight) {
  struct Case {
    vt::ObjectRef<vt::UIImage> GamePanel::*control;
    vt::Vec2 anchor, anchored;
  } cases[] = {{&GamePanel::img_vj, {0, 0}, {370, 190}},
               {&GamePanel::img_atk, {1, 0}, {-171, 202}},
               {&GamePanel::img_def, {1, 0}, {-383, 195}},
               {&GamePanel::img_dash, {1, 0}, {-171, 415}}};
  for (const Case& c : cases) {
    const vt::RectTransform& rt = (hud->*c.control)->rectTransform();
    EXPECT_EQ(rt.anchorMin(), c.anchor);
    EXPECT_EQ(rt.anchorMax(), c.anchor);
    EXPECT_EQ(rt.anchoredPosition(), c.anchored);
    EXPECT_EQ(rt.localScale(), vt::Vec2(1, 1));
  }
  // The anchored offset counts from the right edge of a 1920 wide screen, which puts the button's
  // centre at x = 1749.
  EXPECT_EQ(Attack(), vt::Vec2(1920 - 171, 202));
}

TEST_F(GamePanelControlsTest, StoredLayoutAndScaleApplyOnShowAndWhenTheEditorStoresThem) {
  ui->HidePanel<GamePanel>();
  Run(0.6f);
  // A position is stored as x and y joined by an underscore. It is written while the HUD is
  // hidden, so the following show has to pick it up.
  PlayerPrefs::SetString("SaveVirtualAtkPosKey", "-300_250");
  PlayerPrefs::SetFloat("SaveVirtualUIScaleKey", 1.25f);
  ui->ShowPanel<GamePanel>();
  EXPECT_EQ(hud->img_atk->rectTransform().anchoredPosition(), vt::Vec2(-300, 250));
  EXPECT_EQ(hud->img_dash->rectTransform().localScale(), vt::Vec2(1.25f, 1.25f));

  gm->SetVirtualDashAnchorPos({-200, 500});
  EXPECT_EQ(hud->img_dash->rectTransform().anchoredPosition(), vt::Vec2(-200, 500));
  gm->SetVirtualUIScale(0.8f);
  EXPECT_EQ(hud->img_vj->rectTransform().localScale(), vt::Vec2(0.8f, 0.8f));
}

TEST_F(GamePanelControlsTest, ACorruptStoredPositionFallsBackToTheDefaultWithOneWarning) {
  ui->HidePanel<GamePanel>();
  Run(0.6f);
  // A semicolon in place of the underscore makes the text unreadable as a position; the attack
  // button, whose key is untouched, must keep its own default.
  PlayerPrefs::SetString("SaveVirtualDashPosKey", "12;34");
  ::testing::internal::CaptureStderr();
  ui->ShowPanel<GamePanel>();
  const std::string log = ::testing::internal::GetCapturedStderr();
  int warnings = 0;
  // Counts how often the key's name occurs in the log, stepping one character past each hit so the
  // search moves on. The warning must therefore name the key just once.
  for (size_t p = log.find("SaveVirtualDashPosKey"); p != std::string::npos; p = log.find("SaveVirtualDashPosKey", p + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1) << log;
  EXPECT_EQ(hud->img_dash->rectTransform().anchoredPosition(), vt::Vec2(-171, 415));
  EXPECT_EQ(hud->img_atk->rectTransform().anchoredPosition(), vt::Vec2(-171, 202));
}

TEST_F(GamePanelControlsTest, StickHeldByOneFingerWhileAnotherTapsAttack) {
  Frame({Touch(1, Stick(), Phase::Began)});
  Frame({Touch(1, Stick() + vt::Vec2{80, 0}, Phase::Moved), Touch(2, Attack(), Phase::Began)});
  EXPECT_TRUE(input->AttackDown);
  EXPECT_EQ(input->XInput, 1);
  EXPECT_TRUE(lateProbe->samples.back().attack);
  EXPECT_EQ(lateProbe->samples.back().x, 1);

  Frame({Touch(2, Attack(), Phase::Ended)});  // finger 1 still on the stick, not reported
  EXPECT_FALSE(input->AttackDown);
  EXPECT_EQ(input->XInput, 1);
  EXPECT_EQ(lateProbe->AttackFrames(), 1);

  Frame({Touch(1, Stick() + vt::Vec2{80, 0}, Phase::Ended)});
  EXPECT_EQ(input->XInput, 0);
}

// Exact halves go to the even neighbour, so 0.5 and -0.5 both give 0 while 0.51 gives 1. Results
// are held to -1..1: 1.7 would round to 2 but gives 1. NaN gives 0.
TEST(GamePanelStickTest, AxisRoundsToNearestWithHalvesToEven) {
  const struct {
    float in;
    int out;
  } cases[] = {{0.5f, 0},  {0.51f, 1}, {-0.5f, 0}, {-0.51f, -1}, {0.49f, 0}, {0, 0},
               {1, 1},     {-1, -1},   {1.7f, 1},  {-3, -1},     {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto c : cases) EXPECT_EQ(GamePanel::StickToAxis(c.in), c.out) << c.in;
}

TEST_F(GamePanelControlsTest, HalfATiltOfTheRealStickReadsZero) {
  const float range = hud->variableJoystick->handleRange;
  const struct {
    float dx;
    int x;
  } cases[] = {{range / 2, 0}, {-range / 2, 0}, {range / 2 + 1, 1}, {-range / 2 - 1, -1}, {range * 3, 1}};
  // One finger stays down for all the cases, and each move is measured from the stick's centre,
  // not from the previous position. Half the handle range lands on the rounding tie and reads 0;
  // one unit further reads 1.
  Frame({Touch(1, Stick(), Phase::Began)});
  for (auto c : cases) {
    Frame({Touch(1, Stick() + vt::Vec2{c.dx, 0}, Phase::Moved)});
    EXPECT_EQ(input->XInput, c.x) << c.dx;
  }
}

TEST_F(GamePanelControlsTest, EachPressIsSeenInExactlyOneFrameWhateverTheUpdateOrder) {
  TapAt(Attack());
  Frame();
  TapAt(Dash());
  Frame();
  devices.attackDown = true;  // a key press: one frame too
  Frame();
  Frame();
  for (const uitest::InputProbe* probe : {earlyProbe, lateProbe}) {
    SCOPED_TRACE(probe == earlyProbe ? "reader before the HUD" : "reader after the HUD");
    // Two attack frames are the tap and the key press, one each; the single dash frame is the tap
    // on dash. These three presses also make up the three haptics expected below.
    EXPECT_EQ(probe->AttackFrames(), 2);
    EXPECT_EQ(probe->DashFrames(), 1);
  }
  // The loop indexes both lists with one counter, so unequal lengths must stop the test. Equal
  // totals are not enough: both readers have to see a press in the same frame.
  ASSERT_EQ(earlyProbe->samples.size(), lateProbe->samples.size());
  for (size_t i = 0; i < earlyProbe->samples.size(); ++i) {
    EXPECT_EQ(earlyProbe->samples[i].attack, lateProbe->samples[i].attack) << i;
    EXPECT_EQ(earlyProbe->samples[i].dash, lateProbe->samples[i].dash) << i;
  }
  EXPECT_EQ(Light(), 3);
}

TEST_F(GamePanelControlsTest, DevicesPressTheSameControlsAsTheFingers) {
  devices.moveAxis = -1;
  Frame();
  EXPECT_EQ(input->XInput, -1);  // the stick is centred: the keys move
  Frame({Touch(1, Stick(), Phase::Began)});
  Frame({Touch(1, Stick() + vt::Vec2{80, 0}, Phase::Moved)});
  EXPECT_EQ(input->XInput, 1);  // a tilted stick wins
  Frame({Touch(1, Stick(), Phase::Ended)});
  // The keys still hold -1, so letting go of the stick hands the movement back to them without a
  // new key press.
  EXPECT_EQ(input->XInput, -1);
  devices.moveAxis = 0;

  devices.dashDown = true;
  Frame();
  EXPECT_TRUE(input->DashDown);
  EXPECT_EQ(Light(), 1);
  devices.shieldHeld = true;
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_TRUE(input->ShieldPress);
  }
  EXPECT_EQ(Light(), 2);  // one haptic on the press, none while held
  devices.shieldHeld = false;
  Frame();
  EXPECT_FALSE(input->ShieldPress);
}

TEST_F(GamePanelControlsTest, ShieldFollowsTheFingerAndTheDevice) {
  Frame({Touch(4, Shield(), Phase::Began)});
  EXPECT_TRUE(input->ShieldPress);
  EXPECT_EQ(Light(), 1);
  // No touch is reported during this time, yet the finger counts as down until its Ended arrives.
  Run(0.2f);
  EXPECT_TRUE(input->ShieldPress);
  Frame({Touch(4, Shield(), Phase::Ended)});
  EXPECT_FALSE(input->ShieldPress);

  Frame({Touch(4, Shield(), Phase::Began)});
  devices.shieldHeld = true;
  Frame();
  Frame({Touch(4, Shield(), Phase::Ended)});
  EXPECT_TRUE(input->ShieldPress);  // the key still holds it
  devices.shieldHeld = false;
  Frame();
  EXPECT_FALSE(input->ShieldPress);
}

TEST_F(GamePanelControlsTest, HidingTheHudReleasesEveryControlOnceThenLeavesTheInputAlone) {
  Frame({Touch(1, Stick(), Phase::Began), Touch(4, Shield(), Phase::Began)});
  Frame({Touch(1, Stick() + vt::Vec2{-80, 0}, Phase::Moved)});
  ASSERT_TRUE(input->ShieldPress);
  ASSERT_EQ(input->XInput, -1);
  // Neither finger is lifted first, so the release has to come from hiding the HUD and not from a
  // touch event.
  ui->HidePanel<GamePanel>();
  Run(0.6f);
  ASSERT_FALSE(hud->IsVisible());
  EXPECT_FALSE(input->ShieldPress);
  EXPECT_EQ(input->XInput, 0);
  EXPECT_FALSE(input->AttackDown);
  EXPECT_FALSE(input->DashDown);

  // Someone else drives the knight now: the hidden HUD writes nothing more.
  input->XInput = 1;
  input->AttackDown = true;
  devices.shieldHeld = true;
  Frame();
  Frame();
  EXPECT_EQ(input->XInput, 1);
  EXPECT_TRUE(input->AttackDown);
  // The device holds the shield during both frames, so a hidden HUD that still read the devices
  // would set this.
  EXPECT_FALSE(input->ShieldPress);
  devices.shieldHeld = false;

  // Shown again, nothing is stuck from before.
  ui->ShowPanel<GamePanel>();
  Frame();
  EXPECT_FALSE(input->ShieldPress);
  // The test itself left the axis at 1. Reading 0 shows that the visible HUD writes the axis
  // again, and that finger 1, never reported as lifted, no longer tilts the stick.
  EXPECT_EQ(input->XInput, 0);
  EXPECT_FALSE(hud->variableJoystick->isHeld());
}

// ---- Bars --------------------------------------------------------------------------------------

class GamePanelBarsTest : public UiPanelFixture {
 protected:
  void SetUp() override {
    UiPanelFixture::SetUp();
    ui->ShowPanel<GamePanel>();
    Run(0.6f);
    heart = &hud->img_heart->rectTransform();
    // Taken before the first shake, so later checks compare with the icon's resting place.
    home = heart->anchoredPosition();
  }
  float Value() const { return hud->img_hpValue->fillAmount(); }
  float Effect() const { return hud->img_hpEffect->fillAmount(); }
  vt::RectTransform* heart = nullptr;
  vt::Vec2 home;
};

// The fill is current over maximum, held to 0..1: 150 of 100 gives 1 and -5 of 100 gives 0. A
// maximum of zero or less reads empty, so 10 over -5 is 0 and not -2, and so does NaN on either
// side.
TEST_F(GamePanelBarsTest, FillsStayInRangeAndAMaximumOfZeroReadsEmpty) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float cur, max, fill;
  } cases[] = {{50, 100, 0.5f}, {150, 100, 1}, {-5, 100, 0}, {10, 0, 0}, {10, -5, 0},
               {0, 0, 0},       {100, 100, 1}, {nan, 100, 0}, {30, nan, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.cur << " / " << c.max);
    hud->UpdateHp(c.cur, c.max);
    hud->UpdatePower(c.cur, c.max);
    EXPECT_FLOAT_EQ(Value(), c.fill);
    EXPECT_FLOAT_EQ(hud->img_powerValue->fillAmount(), c.fill);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Effect(), c.fill);
    EXPECT_FLOAT_EQ(hud->img_powerEffect->fillAmount(), c.fill);
  }
}

TEST_F(GamePanelBarsTest, ALossSetsTheValueAtOnceTrailsTheEffectAndShakesTheIcon) {
  hud->UpdateHp(100, 100);
  hud->UpdateHp(40, 100);
  EXPECT_FLOAT_EQ(Value(), 0.4f);
  EXPECT_FLOAT_EQ(Effect(), 1);
  bool moved = false;
  for (int i = 0; i < 6; ++i) {
    Frame();
    // One frame away from home is enough, since a shaking icon may pass through its resting place
    // in some frames.
    moved = moved || heart->anchoredPosition() != home;
  }
  EXPECT_GT(Effect(), 0.4f);
  EXPECT_LT(Effect(), 1);
  EXPECT_TRUE(moved);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Effect(), 0.4f);
  EXPECT_EQ(heart->anchoredPosition(), home);

  // A second loss mid-shake starts again from the icon's place, not from an offset.
  hud->UpdateHp(30, 100);
  Frame();
  Frame();
  hud->UpdateHp(20, 100);
  Run(0.6f);
  EXPECT_EQ(heart->anchoredPosition(), home);
}

TEST_F(GamePanelBarsTest, WhilePausedTheEffectStillTrailsButTheShakeWaits) {
  hud->UpdateHp(100, 100);
  // With the time scale at 0 the trail must run on unscaled time to reach 0.4, while the shake
  // runs on scaled time and may not move the icon until the scale is back at 1.
  vt::Time::SetTimeScale(0);
  hud->UpdateHp(40, 100);
  for (int i = 0; i < 20; ++i) {
    Frame();
    ASSERT_EQ(heart->anchoredPosition(), home) << i;
  }
  EXPECT_FLOAT_EQ(Effect(), 0.4f);
  vt::Time::SetTimeScale(1);
  Run(0.6f);
  EXPECT_EQ(heart->anchoredPosition(), home);
}

TEST_F(GamePanelBarsTest, AGainMovesBothFillsAtOnceAndShakesNothing) {
  hud->UpdateHp(40, 100);
  // Lets the shake of the first loss finish, so the tween check below speaks for the gain alone.
  Run(0.6f);
  hud->UpdateHp(80, 100);
  EXPECT_FLOAT_EQ(Value(), 0.8f);
  EXPECT_FLOAT_EQ(Effect(), 0.8f);
  EXPECT_FALSE(tweens.IsTweening(heart));
  // A gain during a loss's trail stops the trail where the bar now is.
  hud->UpdateHp(20, 100);
  Frame();
  hud->UpdateHp(90, 100);
  // The loss was heading for 0.2. If its trail were still alive, this wait would pull the effect
  // away from 0.9.
  Run(0.3f);
  EXPECT_FLOAT_EQ(Effect(), 0.9f);
}

TEST_F(GamePanelBarsTest, TheKnightsEventsDriveTheBars) {
  knight->OnUpdateHpEvent.Invoke(30, 100);
  // A maximum of 50 shows that the event's second value is the divisor: 25 of 50 fills half the
  // bar.
  knight->OnUpdatePowerEvent.Invoke(25, 50);
  EXPECT_FLOAT_EQ(Value(), 0.3f);
  EXPECT_FLOAT_EQ(hud->img_powerValue->fillAmount(), 0.5f);
}
