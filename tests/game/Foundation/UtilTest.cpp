// Small helpers: the strict overlap, text colours, screen bounds, the event bus, singletons.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/Foundation/EventMgr.h"
#include "game/Foundation/ExtendUtil.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/Foundation/ScreenPosUtil.h"

using vt::Rect;

// Rect fields read as x, y, width, height, and only an overlap with positive area counts. In the
// partial row, the first spans x 0 to 2 and y 0 to 2, the second x 1 to 3 and y -1 to 1. They
// share x 1 to 2 and y 0 to 1, hence {1, 0, 1, 1}.
TEST(OverlapTest, StrictIntersection) {
  struct Case {
    const char* name;
    Rect a, b;
    bool hit;
    Rect area;
  } cases[] = {
      {"shared edge", {0, 0, 1, 1}, {1, 0, 1, 1}, false, {}},
      {"shared corner", {0, 0, 1, 1}, {1, 1, 1, 1}, false, {}},
      {"inner", {0, 0, 4, 4}, {1, 1, 1, 2}, true, {1, 1, 1, 2}},
      {"partial", {0, 0, 2, 2}, {1, -1, 2, 2}, true, {1, 0, 1, 1}},
      {"zero width", {0.5f, 0, 0, 4}, {0, 0, 2, 2}, false, {}},
      {"apart", {0, 0, 1, 1}, {5, 5, 1, 1}, false, {}},
  };
  for (const auto& c : cases) {
    // Starts as junk so that a miss has to overwrite it with the empty rect; a helper that left
    // the output untouched would fail the next comparison.
    Rect area{9, 9, 9, 9};
    EXPECT_EQ(ExtendUtil::OverlapsAndGetOverLayArea(c.a, c.b, area), c.hit) << c.name;
    EXPECT_EQ(area, c.area) << c.name;
  }
}

TEST(ExtendUtilTest, SetColorJoinsTagsWithoutSpaces) {
  EXPECT_EQ(ExtendUtil::SetColor("abc", E_TextColor::Blue), "<color=#00B4FFFF>abc</color>");
  EXPECT_EQ(ExtendUtil::SetColor("abc", 4), "abc</color>");
  EXPECT_EQ(ExtendUtil::Reverse({1, -2}), vt::Vec2(-1, 2));
}

TEST(ExtendUtilTest, AnimationLengthByClipName) {
  vt::Scene s;
  auto* anim = s.CreateGameObject("a")->AddComponent<vt::Animator>();
  EXPECT_EQ(ExtendUtil::GetAnmLength(anim, "idle"), 0);  // no controller
  auto ctrl = std::make_shared<vt::AnimatorController>("k");
  // A clip's length is the sum of its frame times, here 0.25 + 0.25 = 0.5.
  ctrl->AddClip(std::make_shared<vt::AnimationClip>("idle", std::vector<vt::AnimationFrame>{{"k/idle/0", 0.25f}, {"k/idle/1", 0.25f}}, true));
  anim->SetController(ctrl);
  EXPECT_FLOAT_EQ(ExtendUtil::GetAnmLength(anim, "idle"), 0.5f);
  EXPECT_EQ(ExtendUtil::GetAnmLength(anim, "run"), 0);
  EXPECT_EQ(ExtendUtil::GetAnmLength(nullptr, "idle"), 0);
}

TEST(ScreenPosUtilTest, NoCameraGivesOriginThenFindsOne) {
  vt::Scene s;
  // Asking before any camera exists also checks that the failed lookup is not remembered, since
  // the same static calls must find the camera added below.
  EXPECT_EQ(ScreenPosUtil::GetScreenWorldMinPos(), vt::Vec3(0, 0, 0));
  EXPECT_EQ(ScreenPosUtil::GetScreenWorldCenterPos(), vt::Vec3(0, 0, 0));
  vt::GameObject* cam = s.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  auto* c = cam->AddComponent<vt::Camera>();
  c->SetOrthographicSize(5);
  // 1600 by 900 gives an aspect of 16/9. With a half height of 5 the half width is about 8.89, so
  // a camera at (2, 1) sees down to y = 1 - 5 = -4 and right to x = 10.89. The z stays 0 although
  // the camera sits at -10.
  c->SetPixelSize(1600, 900);
  cam->transform().SetPosition({2, 1, -10});
  vt::Vec3 mn = ScreenPosUtil::GetScreenWorldMinPos();
  vt::Vec3 mx = ScreenPosUtil::GetScreenWorldMaxPos();
  EXPECT_NEAR(mn.y, -4, 1e-4);
  EXPECT_NEAR(mx.x, 2 + 5 * 16.0f / 9.0f, 1e-4);
  EXPECT_EQ(mn.z, 0);
  EXPECT_NEAR(ScreenPosUtil::GetScreenWorldCenterPos().x, 2, 1e-4);
}

TEST(EventBusTest, DuplicateHandlerCalledOnceAndUnknownNameIsQuiet) {
  EventSystem bus;
  const auto name = static_cast<E_EventName>(3);
  int calls = 0;
  // Adds up the payloads rather than counting calls: one delivery of 2 gives 2, while a duplicate
  // registration that ran would give 4. The first argument must hold an int, or any_cast throws.
  auto h = MakeEventHandler([&](EventArgs args) { calls += std::any_cast<int>(args.at(0)); });
  bus.AddEvent(name, h);
  bus.AddEvent(name, h);
  bus.ExecuteEvent(name, {std::any(2)});
  EXPECT_EQ(calls, 2);
  bus.ExecuteEvent(static_cast<E_EventName>(9), {});
  // A single removal is enough even though the handler was added twice.
  bus.RemoveEvent(name, h);
  bus.ExecuteEvent(name, {std::any(2)});
  EXPECT_EQ(calls, 2);
  EXPECT_NE(EventMgr::Instance(), nullptr);
}

namespace {
struct SomeMgr : MonoSingleTon<SomeMgr> {
  int tag = 0;
};
}  // namespace

TEST(SingletonTest, FindsInactiveComponentBeforeCreatingOne) {
  // The instance is static and outlives a test's scene, so each test using this type clears it
  // before building its own.
  SomeMgr::ResetInstance();
  vt::Scene s;
  vt::GameObject* go = s.CreateGameObject("holder");
  // Must come before AddComponent: on an active object the component would wake at once, and the
  // search for a sleeping one would go untested.
  go->SetActive(false);
  SomeMgr* m = go->AddComponent<SomeMgr>();  // not awake yet: inactive
  EXPECT_EQ(SomeMgr::Instance(), m);
  // Still one object, so the lookup did not create a second holder.
  EXPECT_EQ(s.ObjectCount(), 1u);
}

TEST(SingletonTest, FirstRegisteredStaysTheInstance) {
  SomeMgr::ResetInstance();
  vt::Scene s;
  SomeMgr* first = s.CreateGameObject("a")->AddComponent<SomeMgr>();
  SomeMgr* second = s.CreateGameObject("b")->AddComponent<SomeMgr>();
  EXPECT_NE(first, second);
  // Repeated lookups must not drift to the later component.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SomeMgr::Instance(), first);
}

TEST(SingletonTest, AbsentManagerIsCreatedOnAnObjectNamedAfterIt) {
  SomeMgr::ResetInstance();
  vt::Scene s;
  SomeMgr* m = SomeMgr::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject().name(), "SomeMgr");
  EXPECT_EQ(SomeMgr::Instance(), m);
}

TEST(SingletonTest, PlainSingletonOfAComponentTypeIsEmpty) {
  // A component needs a game object to live on, so the plain singleton yields null for such a type
  // instead of constructing one.
  struct NotPlain : vt::Component {};
  EXPECT_EQ(NormalSingleTon<NotPlain>::Instance(), nullptr);
}

// The interface shortcuts: numbers in the default format, a missing element is no crash, and a
// click action joins the button's others instead of replacing them.
TEST(InterfaceShortcutTest, TextNumbersImagesSlidersEventsAndAnchors) {
  vt::Scene scene;
  scene.MakeCurrent();
  vt::GameObject* go = scene.CreateGameObject("Widget");
  auto* rect = go->AddComponent<vt::RectTransform>();
  auto* text = go->AddComponent<vt::Text>();
  // 0.1f has no exact binary value and 1e-3f could come out in exponent form; both must show as
  // short decimals.
  struct Case { float v; const char* shown; } numbers[] = {{2.0f, "2"}, {1.5f, "1.5"}, {0.1f, "0.1"}, {-3.25f, "-3.25"}, {1e-3f, "0.001"}};
  for (const Case& c : numbers) {
    ExtendUtil::SetText(text, c.v);
    EXPECT_EQ(text->text(), c.shown) << c.v;
  }
  ExtendUtil::SetText(text, 42);
  EXPECT_EQ(text->text(), "42");
  ExtendUtil::SetText(text, std::string("引导结束"));
  EXPECT_EQ(text->text(), "引导结束");

  ExtendUtil::SetAnchorPos(rect, {12, -7});
  EXPECT_EQ(ExtendUtil::GetAnchorPos(rect), vt::Vec2(12, -7));
  EXPECT_EQ(ExtendUtil::Rect(go->transform()), rect);
  EXPECT_EQ(ExtendUtil::Rect(scene.CreateGameObject("Plain")->transform()), nullptr);

  auto* button = scene.CreateGameObject("Button")->AddComponent<vt::Button>();
  int first = 0, second = 0;
  // The handlers capture local counters by reference, which is fine because Invoke runs within
  // this scope.
  ExtendUtil::SetEvent(button, [&] { ++first; });
  ExtendUtil::SetEvent(button, [&] { ++second; });
  button->onClick.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  auto* slider = scene.CreateGameObject("Slider")->AddComponent<vt::Slider>();
  ExtendUtil::SetValue(slider, 0.75f);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);

  // Nothing there: each shortcut is a no-op.
  ExtendUtil::SetText(nullptr, 1.5f);
  ExtendUtil::SetImage(nullptr, nullptr);
  ExtendUtil::SetValue(nullptr, 1);
  ExtendUtil::SetEvent(nullptr, [] {});
  ExtendUtil::SetAnchorPos(nullptr, {1, 1});
  // The getter has to return something for a missing element, and that is the origin.
  EXPECT_EQ(ExtendUtil::GetAnchorPos(nullptr), vt::Vec2(0, 0));
}
