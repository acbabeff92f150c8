// A busy fight in a real 1920x1080 window draws in few calls: 20 enemies of the seven common kinds
// around the swinging knight (bench/busy-fight.txt, the timeline bench/drawcalls.sh measures),
// with hit flashes, sparks, bolts and the screen effects on. With the fixed --dt the frames are the
// same every run, so their draw calls are too.
#include <cstdlib>
#include <string>

#include "tests/OnCi.h"
#include "tests/scenarios/Harness.h"

using namespace scenario;
using DrawCallsScenario = ScenarioTest;

namespace {

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

struct BusyFrame {
  int frame;
  const char* what;
  bool focusBlur;  // the blur passes and the composite count as draws too
  int flashing;    // fighters whose hit flash runs, at least
};

}  // namespace

TEST_F(DrawCallsScenario, TwentyMixedEnemiesFightingDrawInAtMostTwentyCalls) {
  if (!HaveDisplay()) VT_SKIP_OFF_CI("needs a display (run the suite under xvfb-run)");
  const BusyFrame frames[] = {
      {30, "the crowd closing in, the focus blur and the colour split on", true, 0},
      {90, "the knight's swing landing: fighters flashing, sparks flying", false, 4},
  };
  const auto dir = TempDir("fight");
  std::string dumps;
  for (const BusyFrame& f : frames)
    dumps += " --dump-at " + std::to_string(f.frame) + ":" + (dir / (std::to_string(f.frame) + ".json")).string();
  const Result r = RunGame("--scene training --window 1920x1080 --dt 0.016667 --seed 1 --frames 90 --log-level error"
                           " --input " VANTOREL_SOURCE_DIR "/bench/busy-fight.txt --data-dir " +
                           (dir / "data").string() + dumps);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const BusyFrame& f : frames) {
    SCOPED_TRACE(f.what);
    const auto j = ReadJson(dir / (std::to_string(f.frame) + ".json"));
    ASSERT_TRUE(j.is_object() && j.contains("render")) << "no windowed dump of frame " << f.frame;
    // The frame is as busy as it is meant to be: the whole crowd alive and on screen.
    int alive = 0, flashing = 0;
    for (const auto& c : j["characters"]) {
      alive += !c.value("dead", false);
      flashing += c.value("hitFlash", false);
    }
    EXPECT_GE(alive, 21) << "the knight and 20 enemies";
    EXPECT_GE(flashing, f.flashing);
    EXPECT_GE(j["render"]["sprites"].get<int>(), 80);
    EXPECT_EQ(j["postEffects"]["depthOfField"].get<bool>(), f.focusBlur);
    RecordProperty("drawCalls" + std::to_string(f.frame), j["render"]["drawCalls"].get<int>());
    EXPECT_LE(j["render"]["drawCalls"].get<int>(), 20) << "frame " << f.frame << ": " << j["render"].dump();
  }
}
