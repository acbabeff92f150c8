// Pointers: the mouse is pointer 0, each finger its own pointer for as long as it touches, in
// screen pixels with the origin bottom-left; touches are not counted twice through SDL's
// synthetic mouse events.
#include <gtest/gtest.h>

#include "engine/platform/InputState.h"
#include "engine/platform/SdlInput.h"

namespace vt {
namespace {

// Builds a touch event the way SDL delivers it: x and y are fractions of the window from 0 to 1,
// with y running down from the top, so the tests can check both the scaling to pixels and the flip
// of y.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Motion and button events live in different members of the SDL_Event union, so the type decides
// which one is filled. Unlike fingers, the mouse reports window units, not fractions. A which of 0
// stands for a real mouse; SDL_TOUCH_MOUSEID marks an event SDL made up from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

class PointerTest : public ::testing::Test {
 protected:
  // Window size first, then the drawable size in pixels, so a mouse step of 1 is 2 pixels while a
  // finger's fraction is multiplied by 1600 or 1200.
  void SetUp() override { in.SetViewSize(800, 600, 1600, 1200); }  // a 2x high-DPI window
  SdlInput in;
  InputState s;
};

TEST_F(PointerTest, TwoFingersAreTrackedIndependently) {
  s.BeginFrame();
  in.Handle(Finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f), s);
  in.Handle(Finger(SDL_FINGERDOWN, 502, 0.75f, 0.25f), s);
  ASSERT_EQ(s.pointers().size(), 2u);
  const Pointer* a = s.FindPointer(1);
  const Pointer* b = s.FindPointer(2);
  ASSERT_TRUE(a && b);
  // 0.25 * 1600 = 400 across, and (1 - 0.5) * 1200 = 600 up.
  EXPECT_EQ(a->position, Vec2(400, 600));
  EXPECT_EQ(b->position, Vec2(1200, 900)) << "y runs up from the bottom";
  EXPECT_EQ(a->phase, PointerPhase::Began);

  // A new frame turns Began into Stationary, so finger 501, which sends nothing here, still has a
  // pointer with its old position.
  s.BeginFrame();
  in.Handle(Finger(SDL_FINGERMOTION, 502, 0.5f, 0.5f), s);
  EXPECT_EQ(s.FindPointer(1)->phase, PointerPhase::Stationary);
  EXPECT_EQ(s.FindPointer(1)->position, Vec2(400, 600));
  EXPECT_EQ(s.FindPointer(2)->phase, PointerPhase::Moved);
  EXPECT_EQ(s.FindPointer(2)->position, Vec2(800, 600));
  EXPECT_EQ(s.FindPointer(2)->startPosition, Vec2(1200, 900));

  s.BeginFrame();
  in.Handle(Finger(SDL_FINGERUP, 501, 0.3f, 0.5f), s);
  EXPECT_EQ(s.FindPointer(1)->phase, PointerPhase::Ended);
  EXPECT_EQ(s.FindPointer(2)->phase, PointerPhase::Stationary);
  // An ended pointer stays findable for the frame it ended in; the next BeginFrame drops it and
  // frees id 1.
  s.BeginFrame();
  EXPECT_EQ(s.FindPointer(1), nullptr);
  ASSERT_NE(s.FindPointer(2), nullptr);

  // A new finger takes the lowest free id; the one still down keeps its own.
  in.Handle(Finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f), s);
  EXPECT_EQ(s.FindPointer(1)->position, Vec2(160, 1080));
  in.Handle(Finger(SDL_FINGERMOTION, 502, 0.625f, 0.5f), s);
  EXPECT_EQ(s.FindPointer(2)->position, Vec2(1000, 600));
}

// Id 1 is still held by the ended pointer until the next BeginFrame, so the finger placed in the
// same frame gets id 2 and the lift stays visible.
TEST_F(PointerTest, AFingerLiftedAndAnotherPlacedInOneFrameDoNotShareAnId) {
  s.BeginFrame();
  in.Handle(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), s);
  s.BeginFrame();
  in.Handle(Finger(SDL_FINGERUP, 7, 0.1f, 0.1f), s);
  in.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), s);
  EXPECT_EQ(s.FindPointer(1)->phase, PointerPhase::Ended);
  EXPECT_EQ(s.FindPointer(2)->phase, PointerPhase::Began);
}

// A pointer holds just its latest phase, so a quick tap would hide its start; the event list keeps
// each change in order. BeginFrame clears it.
TEST_F(PointerTest, ATapInsideOneFrameReportsBothEdgesInOrder) {
  s.BeginFrame();
  in.Handle(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), s);
  in.Handle(Finger(SDL_FINGERMOTION, 9, 0.55f, 0.5f), s);
  in.Handle(Finger(SDL_FINGERUP, 9, 0.55f, 0.5f), s);
  ASSERT_EQ(s.pointerEvents().size(), 3u);
  EXPECT_EQ(s.pointerEvents()[0].phase, PointerPhase::Began);
  EXPECT_EQ(s.pointerEvents()[1].phase, PointerPhase::Moved);
  EXPECT_EQ(s.pointerEvents()[2].phase, PointerPhase::Ended);
  EXPECT_EQ(s.pointerEvents()[2].position, Vec2(880, 600));
  s.BeginFrame();
  EXPECT_TRUE(s.pointerEvents().empty());
  EXPECT_TRUE(s.pointers().empty());
}

TEST_F(PointerTest, TheMouseIsPointerZeroAndTouchMouseEchoesAreIgnored) {
  s.BeginFrame();
  in.Handle(Mouse(SDL_MOUSEMOTION, 100, 50), s);
  EXPECT_TRUE(s.pointers().empty()) << "hovering is no touch";
  EXPECT_EQ(s.mousePosition(), Vec2(200, 1100));
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50), s);
  in.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), s);
  // Were this echo taken for the mouse, pointer 0 would jump to (800, 600); the check below
  // expects it still at (200, 1100).
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_TOUCH_MOUSEID), s);
  ASSERT_EQ(s.pointers().size(), 2u);
  EXPECT_EQ(s.FindPointer(0)->position, Vec2(200, 1100));
  EXPECT_NE(s.FindPointer(1), nullptr);

  s.BeginFrame();
  in.Handle(Mouse(SDL_MOUSEMOTION, 110, 60), s);
  EXPECT_EQ(s.FindPointer(0)->phase, PointerPhase::Moved);
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 110, 60), s);
  // The release replaces the Moved phase set earlier in the same frame.
  EXPECT_EQ(s.FindPointer(0)->phase, PointerPhase::Ended);
  EXPECT_EQ(s.FindPointer(1)->phase, PointerPhase::Stationary);
}

}  // namespace
}  // namespace vt
