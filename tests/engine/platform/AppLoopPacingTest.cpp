// Pacing decisions and the screenshot argument, on made-up clocks: no sleeping here.
#include <gtest/gtest.h>

#include "engine/platform/AppLoop.h"
#include "engine/platform/FramePacer.h"

namespace vt {
namespace {

// Invented timestamps drive the frame pacer and the waits it returns are checked; the last test
// covers splitting the screenshot argument. Each pacer test calls Reset with the vsync setting,
// then Wait once per frame with the current time and target rate, and adds the wait to its clock
// as if it had slept.
TEST(FramePacer, WithoutVsyncFramesAreSpacedToTheTargetRateWithoutDrift) {
  FramePacer p;
  p.Reset(false);
  double now = 10.0;
  double total = 0;
  for (int i = 0; i < 120; ++i) {
    now += 0.004;  // a 4 ms frame
    const double wait = p.Wait(now, 60);
    EXPECT_GE(wait, 0);
    now += wait + (i % 3 == 0 ? 0.001 : 0);  // sleeping overshoots now and then
    total += wait;
  }
  EXPECT_TRUE(p.limiting());
  // 40 overshoots of 1 ms add up to 0.04 s, more than the tolerance of about 0.019 s, so later
  // waits must absorb them.
  EXPECT_NEAR(now - 10.0, 2.0, 1.0 / 60.0 + 0.002) << "120 frames take two seconds, overshoots included";
}

TEST(FramePacer, HonestVsyncIsLeftAloneAndAFakeOneIsReplaced) {
  struct Case {
    int displayHz;
    double frame;
    bool limits;
  } const cases[] = {
      {60, 1 / 60.0, false}, {144, 1 / 144.0, false}, {240, 1 / 240.0, false}, {0, 1 / 60.0, false},
      {60, 0.0002, true},    {144, 0.001, true},      {0, 0.001, true},        {0, 1 / 144.0, true},
  };
  // A 1/144 s frame is accepted on a 144 Hz display but limited when the display rate is given as
  // 0.
  for (const Case& c : cases) {
    FramePacer p;
    p.Reset(true, c.displayHz);
    double now = 0;
    double waited = 0;
    // Twice the probe length leaves frames after the verdict in which waits can show up.
    for (int i = 0; i < FramePacer::kProbeFrames * 2; ++i) {
      now += c.frame;
      const double w = p.Wait(now, 60);
      waited += w;
      now += w;
    }
    EXPECT_EQ(p.limiting(), c.limits) << c.displayHz << " Hz, frame " << c.frame;
    EXPECT_EQ(waited > 0, c.limits) << c.displayHz << " Hz, frame " << c.frame;
  }
}

TEST(FramePacer, AfterAStallItDoesNotRaceToCatchUp) {
  FramePacer p;
  p.Reset(false);
  double now = 0;
  for (int i = 0; i < 10; ++i) now += 0.001 + p.Wait(now + 0.001, 60);
  now += 1.0;  // a one-second hitch
  EXPECT_EQ(p.Wait(now, 60), 0);
  now += 0.001;
  // The schedule restarts at the late frame: 16.67 ms minus the 1 ms already spent.
  EXPECT_NEAR(p.Wait(now, 60), 1 / 60.0 - 0.001, 1e-9) << "the next frame is spaced normally again";
}

TEST(ScreenshotArg, ParsesFrameAndFile) {
  ScreenshotRequest r;
  std::string error;
  ASSERT_TRUE(ParseScreenshotArg("30:out/shot.png", r, error)) << error;
  EXPECT_EQ(r.frame, 30);
  EXPECT_EQ(r.file, "out/shot.png");
  ASSERT_TRUE(ParseScreenshotArg("0:first.png", r, error));
  EXPECT_EQ(r.frame, 1) << "frame 0 is the first drawn frame";
  ASSERT_TRUE(ParseScreenshotArg("5:C:/x.png", r, error)) << "only the first colon splits";
  EXPECT_EQ(r.file, "C:/x.png");
  for (const char* bad : {"", "30", "30:", ":a.png", "-1:a.png", "3x:a.png", "1.5:a.png"}) {
    EXPECT_FALSE(ParseScreenshotArg(bad, r, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace vt
