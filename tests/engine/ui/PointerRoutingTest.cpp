// UIPointer routing: raycasts, per-pointer presses, drags and the controls that use them.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace vt::uitest {
namespace {

// These helpers build one pointer record each for Feed. A Feed call stands for one frame, so
// records in the same list arrive together, while the order of calls gives the order in time.
UIPointer Down(int id, Vec2 p) { return {id, p, UIPointerPhase::Began}; }
UIPointer Move(int id, Vec2 p) { return {id, p, UIPointerPhase::Moved}; }
UIPointer Hold(int id, Vec2 p) { return {id, p, UIPointerPhase::Stationary}; }
UIPointer Up(int id, Vec2 p) { return {id, p, UIPointerPhase::Ended}; }

// Collects the names of clicked buttons in order, so one comparison shows which button fired, how
// often and in what sequence.
class Routing : public UiFixture {
 protected:
  Button* MakeButton(const std::string& name, Vec2 c, Vec2 size, GameObject* parent = nullptr) {
    GameObject* go = Panel(name, c, size, parent);
    Button* b = go->AddComponent<Button>();
    // The object pointer is captured by value because it is a local of this helper, while clicks
    // is reached through the fixture. This listener is added first, so it logs the name ahead of
    // listeners that a test adds later.
    b->onClick.Add([this, go] { clicks.push_back(go->name()); });
    return b;
  }
  std::vector<std::string> clicks;
};

TEST_F(Routing, JoystickHeldByOneFingerWhileAnotherTapsAButton) {
  GameObject* base = Panel("stick", {300, 300}, {300, 300});
  GameObject* knob = Panel("knob", {300, 300}, {100, 100}, base);
  auto* stick = base->AddComponent<Joystick>();
  stick->SetHandle(knob->GetComponent<RectTransform>());
  // Distance from the centre divided by this range is the output, so the finger 60 to the right of
  // the centre reads 0.6.
  stick->handleRange = 100;
  MakeButton("btn_atk", {1600, 300}, {200, 200});

  Feed({Down(1, {300, 300})});
  Feed({Move(1, {360, 300})});
  EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
  EXPECT_EQ(stick->pointerId(), 1);

  // Second finger: down and up on the button while the first keeps holding (listed or not).
  Feed({Hold(1, {360, 300}), Down(2, {1600, 300})});
  // Finger 1 is missing from this frame and must still count as held. The tap also lifts 10 units
  // away from where it went down, which is still a click.
  Feed({Up(2, {1610, 290})});
  EXPECT_EQ(clicks, std::vector<std::string>{"btn_atk"});
  EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
  EXPECT_TRUE(stick->isHeld());

  // A second finger landing on the stick does not steal it.
  Feed({Down(3, {200, 300})});
  // Had the new finger taken over, the stick would read (200 - 300) / 100 = -1.
  EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
  Feed({Up(3, {200, 300})});
  EXPECT_TRUE(stick->isHeld());

  // Past the range the output is clamped to the unit circle and the handle stops at the rim.
  Feed({Move(1, {300, 600})});
  // The finger is 300 above the centre, three times the range, yet the output stops at 1 and the
  // knob at 100.
  EXPECT_NEAR(stick->Vertical(), 1, 1e-4f);
  EXPECT_NEAR(stick->Horizontal(), 0, 1e-4f);
  EXPECT_NEAR(knob->GetComponent<RectTransform>()->anchoredPosition().y, 100, 1e-3f);

  Feed({Up(1, {300, 600})});
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->Direction(), Vec2{});
  EXPECT_EQ(knob->GetComponent<RectTransform>()->anchoredPosition(), Vec2{});
  // Nothing the stick's fingers did added a click to the one from the button.
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Routing, JoystickDeadZoneAxesAndFloatingBase) {
  // The joystick sits on this large touch area while the background is a separate child, so the
  // base can move without moving the area that catches touches.
  GameObject* area = Panel("area", {400, 400}, {800, 800});
  GameObject* base = Element("base", {400, 400}, {200, 200}, area);
  auto* stick = area->AddComponent<Joystick>();
  stick->SetBackground(base->GetComponent<RectTransform>());
  stick->handleRange = 100;
  stick->deadZone = 0.2f;

  Feed({Down(1, {400, 400})});
  Feed({Move(1, {415, 400})});
  // 15 of 100 is 0.15, below the dead zone of 0.2, so the output is exactly zero.
  EXPECT_EQ(stick->Horizontal(), 0);  // inside the dead zone
  Feed({Move(1, {350, 400})});
  // Outside the dead zone the value passes unscaled: 50 of 100 stays 0.5 and is not stretched to
  // (0.5 - 0.2) / 0.8.
  EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-4f);
  Feed({Up(1, {350, 400})});

  stick->axes = JoystickAxes::Horizontal;
  Feed({Down(1, {400, 400})});
  // The move is 50 across and 80 up. Only the allowed axis may show, and the length of about 0.94
  // is still inside the unit circle, so clamping does not alter the 0.5.
  Feed({Move(1, {450, 480})});
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_EQ(stick->Vertical(), 0);
  Feed({Up(1, {450, 480})});

  // Floating: the base jumps under the finger and goes home on release.
  stick->axes = JoystickAxes::Both;
  stick->mode = JoystickMode::Floating;
  Feed({Down(1, {600, 200})});
  EXPECT_NEAR(base->GetComponent<RectTransform>()->worldRect().center().x, 600, 1e-3f);
  // The direction is measured from the moved base, so the press itself gives no deflection.
  EXPECT_EQ(stick->Direction(), Vec2{});
  Feed({Move(1, {600, 260})});
  EXPECT_NEAR(stick->Vertical(), 0.6f, 1e-4f);
  Feed({Up(1, {600, 260})});
  EXPECT_NEAR(base->GetComponent<RectTransform>()->worldRect().center().x, 400, 1e-3f);

  // Recenter while held lets the finger go: its later moves do nothing.
  stick->mode = JoystickMode::Fixed;
  Feed({Down(1, {400, 400})});
  Feed({Move(1, {480, 400})});
  // The finger is still down at this point. If the stick went on following it, the next move would
  // read 0.9 instead of zero.
  stick->Recenter();
  Feed({Move(1, {490, 400})});
  EXPECT_EQ(stick->Direction(), Vec2{});
  Feed({Up(1, {490, 400})});
}

TEST_F(Routing, ClickNeedsDownAndUpOnTheSameControl) {
  MakeButton("a", {500, 500}, {200, 200});
  MakeButton("b", {900, 500}, {200, 200});
  Feed({Down(0, {500, 500})});
  // The press began on a, so b must not take the click although the finger lifts over it, and a
  // must not click either.
  Feed({Up(0, {900, 500})});  // slid off onto another button
  EXPECT_TRUE(clicks.empty());
  Feed({Down(0, {500, 500})});
  Feed({Move(0, {900, 500})});
  // Only the place where the finger lifts decides, so having left the button in between does not
  // cost the click.
  Feed({Move(0, {520, 510})});  // back onto it before lifting
  Feed({Up(0, {520, 510})});
  EXPECT_EQ(clicks, std::vector<std::string>{"a"});
  // A canceled touch never clicks.
  Feed({Down(0, {500, 500})});
  Feed({{0, {500, 500}, UIPointerPhase::Canceled}});
  EXPECT_EQ(clicks.size(), 1u);
  // Cancelling also has to release the pointer, or it would stay recorded as pressed with no Up to
  // follow.
  EXPECT_EQ(ui().PressedPointerCount(), 0);
}

TEST_F(Routing, TopMostGraphicWinsAndNonBlockingGroupsLetTouchesThrough) {
  MakeButton("behind", {960, 540}, {400, 400});
  GameObject* overlay = Panel("overlay", {960, 540}, {1920, 1080});
  auto* group = overlay->AddComponent<CanvasGroup>();

  // Both panels contain the point and the overlay comes later in the hierarchy, so it is drawn on
  // top and is hit first.
  EXPECT_EQ(ui().Raycast({960, 540}), overlay);
  ui().Tap({960, 540});
  EXPECT_TRUE(clicks.empty());  // the full-screen mask swallows it

  group->SetBlocksRaycasts(false);
  // The two lookups have to agree once the overlay is transparent to touches: Raycast yields the
  // object hit, FindControlAt the control that would receive the touch.
  EXPECT_EQ(ui().FindControlAt({960, 540}), ui().Raycast({960, 540})->GetComponent<Button>());
  ui().Tap({960, 540});
  EXPECT_EQ(clicks, std::vector<std::string>{"behind"});

  // A graphic that is not a raycast target is looked through as well.
  group->SetBlocksRaycasts(true);
  overlay->GetComponent<UIImage>()->SetRaycastTarget(false);
  ui().Tap({960, 540});
  EXPECT_EQ(clicks.size(), 2u);

  // Later canvases sit on top of earlier ones whatever the hierarchy.
  GameObject* topCanvas = scene.CreateGameObject("TopCanvas");
  topCanvas->AddComponent<Canvas>()->SetSortingOrder(5);
  GameObject* cover = Panel("cover", {960, 540}, {100, 100}, topCanvas);
  // Sorting order outranks creation order. With 10 against 5 the earlier canvas covers the new
  // one, and with 0 against 5 the new one wins again.
  canvas->SetSortingOrder(10);
  EXPECT_NE(ui().Raycast({960, 540}), cover);
  canvas->SetSortingOrder(0);
  EXPECT_EQ(ui().Raycast({960, 540}), cover);
}

TEST_F(Routing, NonInteractableGroupCatchesTouchesButControlsIgnoreThem) {
  GameObject* panel = Panel("panel", {960, 540}, {800, 600});
  auto* group = panel->AddComponent<CanvasGroup>();
  Button* inside = MakeButton("inside", {960, 540}, {200, 100}, panel);
  MakeButton("outside", {200, 200}, {100, 100});
  // Unlike SetBlocksRaycasts(false), this leaves the graphics in the way of touches and only stops
  // the controls from answering.
  group->SetInteractable(false);
  ui().Tap({960, 540});
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(inside->IsInteractable());
  // Press goes to the object directly without a screen position, and it has to respect the group
  // as well.
  EXPECT_FALSE(ui().Press(&inside->gameObject()));
  group->SetInteractable(true);
  ui().Tap({960, 540});
  EXPECT_EQ(clicks, std::vector<std::string>{"inside"});
  // The button's own switch works the same way.
  inside->SetInteractable(false);
  ui().Tap({960, 540});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Routing, HiddenControlsAreNotHit) {
  Button* b = MakeButton("btn", {960, 540}, {200, 200});
  GameObject* parent = Element("hud", {960, 540}, {1920, 1080});
  Button* nested = MakeButton("nested", {300, 300}, {100, 100}, parent);

  b->gameObject().SetActive(false);
  // The full-screen hud also contains this point, but it was made with Element rather than Panel,
  // and the null result shows that such an object does not catch touches.
  EXPECT_EQ(ui().Raycast({960, 540}), nullptr);
  ui().Tap({960, 540});
  // The nested button keeps its own active flag. Being hidden through its parent must be enough to
  // take it out of both routing and direct presses.
  parent->SetActive(false);
  EXPECT_EQ(ui().FindControlAt({300, 300}), nullptr);
  ui().Tap({300, 300});
  EXPECT_FALSE(ui().Press(&nested->gameObject()));
  EXPECT_TRUE(clicks.empty());

  parent->SetActive(true);
  EXPECT_TRUE(ui().Press(&nested->gameObject()));
  EXPECT_EQ(clicks, std::vector<std::string>{"nested"});
}

TEST_F(Routing, ButtonDeactivatedWhilePressedNeverClicksAndResetsItsLook) {
  Button* b = MakeButton("btn", {960, 540}, {200, 200});
  b->pressedScale = 0.9f;
  Feed({Down(0, {960, 540})});
  EXPECT_TRUE(b->isPressed());
  EXPECT_NEAR(b->gameObject().GetComponent<RectTransform>()->feedbackScale(), 0.9f, 1e-6f);
  EXPECT_EQ(b->targetGraphic()->tint(), b->pressedColor);
  // The button disappears between Down and Up, so the release arrives while it cannot be hit.
  b->gameObject().SetActive(false);
  Feed({Up(0, {960, 540})});
  // Shown again before the checks, because a stale pressed scale or tint would become visible at
  // exactly this moment.
  b->gameObject().SetActive(true);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(b->gameObject().GetComponent<RectTransform>()->feedbackScale(), 1);
  EXPECT_EQ(b->targetGraphic()->tint(), b->normalColor);
}

TEST_F(Routing, SliderFollowsDragsOnTrackAndHandle) {
  // Track 1000 wide from x = 460 to 1460; handle 40 wide.
  GameObject* root = Panel("sld_music", {960, 540}, {1000, 40});
  GameObject* fillArea = Element("fill_area", {960, 540}, {1000, 40}, root);
  GameObject* fill = Panel("fill", {960, 540}, {0, 0}, fillArea);
  GameObject* handleArea = Element("handle_area", {960, 540}, {1000, 40}, root);
  GameObject* handle = Panel("handle", {960, 540}, {40, 60}, handleArea);
  // With no size of its own, the fill's width is purely the share of the fill area that the slider
  // gives it.
  fill->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
  handle->GetComponent<RectTransform>()->SetAnchoredPosition({});
  auto* slider = root->AddComponent<Slider>();
  slider->SetFillRect(fill->GetComponent<RectTransform>());
  slider->SetHandleRect(handle->GetComponent<RectTransform>());
  // A range of 10 over 1000 units makes 100 units per step: x = 710 is 250 from the left end and
  // gives 2.5.
  slider->SetRange(0, 10);
  std::vector<float> values;
  slider->onValueChanged.Add([&](float v) { values.push_back(v); });

  // Pressing the track jumps there; dragging follows without a threshold.
  Feed({Down(0, {710, 540})});
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  // Two units are far less than the movement that PointerRelay ignores further down, yet the
  // slider already follows them.
  Feed({Move(0, {712, 540})});
  EXPECT_NEAR(slider->value(), 2.52f, 1e-4f);
  Feed({Move(0, {2000, 560})});
  // The finger is beyond the right end at 1460, so the value stops at the maximum.
  EXPECT_EQ(slider->value(), 10);
  Feed({Up(0, {2000, 560})});
  EXPECT_NEAR(fill->GetComponent<RectTransform>()->worldRect().width, 1000, 1e-3f);
  EXPECT_NEAR(handle->GetComponent<RectTransform>()->worldRect().center().x, 1460, 1e-3f);

  // Grabbing the handle off-centre does not make it jump.
  slider->SetValue(5);
  // Empties the log so that the check below concerns the grab alone.
  values.clear();
  Feed({Down(0, {975, 540})});  // 15 right of the handle's centre at 960
  EXPECT_EQ(slider->value(), 5);
  EXPECT_TRUE(values.empty());
  Feed({Move(0, {1075, 540})});
  // The grab offset of 15 is kept during the drag: 1075 - 15 = 1060 is 600 from the left end,
  // which gives 6.
  EXPECT_NEAR(slider->value(), 6, 1e-4f);
  Feed({Up(0, {1075, 540})});
  EXPECT_NEAR(fill->GetComponent<RectTransform>()->worldRect().width, 600, 1e-3f);

  slider->SetWholeNumbers(true);
  Feed({Down(0, {460 + 337, 540})});
  // 337 of 1000 is 3.37, rounded to 3 in whole-number mode. The press is on the track, away from
  // the handle at 1060, so no grab offset applies.
  EXPECT_EQ(slider->value(), 3);
  Feed({Up(0, {797, 540})});
  EXPECT_EQ(values.back(), 3);
  slider->SetValueWithoutNotify(8);
  // The silent setter changes the value to 8 without a callback, so the last logged value is still
  // 3.
  EXPECT_EQ(values.back(), 3);
}

TEST_F(Routing, TogglesFlipOnClickAndGroupsKeepOneOn) {
  GameObject* groupObject = Element("group", {960, 540}, {1000, 200});
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::pair<int, bool>> changes;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = Panel("t" + std::to_string(i), {660.0f + 300 * i, 540}, {100, 100}, groupObject);
    GameObject* check = Panel("check", {660.0f + 300 * i, 540}, {50, 50}, go);
    auto* t = go->AddComponent<Toggle>();
    t->SetGraphic(check->GetComponent<UIImage>());
    // The index is copied because each listener outlives its loop pass, while changes is shared by
    // reference.
    t->onValueChanged.Add([&changes, i](bool on) { changes.emplace_back(i, on); });
    toggles.push_back(t);
  }
  // Alone, a toggle flips both ways and its check mark follows.
  ui().Tap({660, 540});
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[0]->graphic()->enabled());
  // The check mark is shown now and lies over the tapped point, so the touch lands on the child
  // and has to find its way up to the toggle.
  ui().Tap({660, 540});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_FALSE(toggles[0]->graphic()->enabled());

  for (Toggle* t : toggles) t->SetGroup(group);
  changes.clear();
  ui().Tap({660, 540});
  ui().Tap({960, 540});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  // The toggle that loses its place reports off before the new one reports on, so listeners do not
  // see two on at the same time.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));
  ui().Tap({960, 540});  // the one that is on stays on
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(group->ActiveToggle(), toggles[1]);
  // Allowing switch-off lifts the rule that one stays on, so the same tap that did nothing before
  // now clears the group.
  group->SetAllowSwitchOff(true);
  ui().Tap({960, 540});
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Routing, RelayReportsEveryPhaseWithPointerData) {
  GameObject* pad = Panel("pad", {500, 500}, {400, 400});
  auto* relay = pad->AddComponent<PointerRelay>();
  std::vector<std::string> log;
  Vec2 lastDelta;
  // Builds a listener that logs its label with the pointer id. The log and the delta are captured
  // by reference to the test's own locals, so the listeners remain usable after rec returns.
  const auto rec = [&](const char* what) {
    return [&log, &lastDelta, what](const PointerEventData& e) {
      log.push_back(std::string(what) + ":" + std::to_string(e.pointerId));
      lastDelta = e.delta;
    };
  };
  relay->onEnter.Add(rec("enter"));
  relay->onPointerDown.Add(rec("down"));
  relay->onBeginDrag.Add(rec("begin"));
  relay->onDrag.Add(rec("drag"));
  relay->onPointerUp.Add(rec("up"));
  relay->onClick.Add(rec("click"));
  relay->onEndDrag.Add(rec("end"));
  relay->onExit.Add(rec("exit"));

  Feed({Down(4, {500, 500})});
  Feed({Move(4, {504, 500})});  // under the drag threshold
  Feed({Move(4, {530, 500})});
  // The delta counts from the previous move, 530 - 504 = 26, and not from the press, which would
  // be 30. The small move before it produced no event.
  EXPECT_NEAR(lastDelta.x, 26, 1e-4f);
  Feed({Up(4, {530, 500})});
  // One release yields up, click, end and exit in this order. A drag that ends on the same object
  // does not suppress the click.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:4", "down:4", "begin:4", "drag:4", "up:4", "click:4", "end:4",
                                           "exit:4"}));

  // A hovering mouse enters and leaves without pressing.
  log.clear();
  Feed({Move(0, {100, 1000})});
  Feed({Move(0, {500, 500})});
  Feed({Move(0, {100, 1000})});
  // The pad spans 300 to 700 on both axes, so the first move is outside it and logs nothing. Only
  // crossing the edge counts, once in each direction.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:0", "exit:0"}));
}

TEST_F(Routing, HandlersMayCancelEverythingMidRoute) {
  Button* b = MakeButton("btn", {960, 540}, {200, 200});
  // This runs in the middle of routing the first release, while the second pointer's Up from the
  // same frame is still to come. The router has to cope with its pressed state being emptied under
  // it.
  b->onClick.Add([this] { ui().CancelAll(); });
  Feed({Down(0, {960, 540}), Down(1, {960, 540})});
  Feed({Up(0, {960, 540}), Up(1, {960, 540})});
  // The second finger was let go by the cancel: one click only, nothing left pressed.
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(ui().PressedPointerCount(), 0);
}

}  // namespace
}  // namespace vt::uitest
