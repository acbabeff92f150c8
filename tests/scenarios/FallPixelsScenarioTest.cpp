// The knight's fall, frame by frame in a real window: with reduced flashes no frame of it is more
// than half one colour, so the red never floods the screen; with the setting left alone the same
// fall is what the setting softens. The fall's frames are found in a headless replay of the run,
// and the windowed replay's own events check that its pictures are of that fall.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>

#include "engine/core/Image.h"
#include "engine/render/ImageIO.h"
#include "tests/OnCi.h"
#include "tests/scenarios/Harness.h"

using namespace scenario;
using FallPixelsScenario = ScenarioTest;

namespace {

// The settings page first (the switch tapped or not), then a run whose knight a blow fells early,
// so the window has few frames to draw before the fall.
std::string Flow(bool reducedFlashes) {
  return std::string("20 click DialogPanel.btn_sure_one\n"
                     "130 click StartPanel.btn_gameSetting\n") +
         (reducedFlashes ? "150 click SettingPanel.btn_reducedFlash\n" : "") +
         "190 click SettingPanel.btn_close\n"
         "220 click StartPanel.btn_startGame\n"
         "260 click DialogPanel.btn_cancel_double\n"
         "330 wound 1000\n";
}

// From the red mask of the knight's death to the revive-or-end offer that closes it.
struct Fall {
  int from = -1, to = -1;
};

Fall FindFall(const std::filesystem::path& events) {
  Fall f;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object()) continue;
    if (f.from < 0 && e["kind"] == "mask" && e.value("dead", false) && e["color"] == "red") f.from = e["frame"];
    if (f.from >= 0 && e["kind"] == "adOrEndGame") {
      f.to = e["frame"];
      break;
    }
  }
  return f;
}

// The share of the picture's pixels that have its most common colour.
double MostCommonShare(const vt::Image& shot) {
  std::unordered_map<uint32_t, int> counts;
  int most = 0;
  for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
    const uint32_t rgb = shot.rgba[i] | shot.rgba[i + 1] << 8 | shot.rgba[i + 2] << 16;
    most = std::max(most, ++counts[rgb]);
  }
  return static_cast<double>(most) / (static_cast<double>(shot.width) * shot.height);
}

struct Frames {
  double most = 0;  // the largest share over the fall's frames
  int at = -1;      // the frame it is in
  int shots = 0;
};

// Replays the fall in a window, a screenshot every frame of it, and reads each back.
Frames ShootTheFall(const std::filesystem::path& dir, bool reducedFlashes) {
  WriteText(dir / "in.txt", Flow(reducedFlashes));
  const std::string common = "--seed 11 --dt 0.016667 --log-level error --input " + (dir / "in.txt").string();
  Result r = RunGame("--headless " + common + " --frames 1000 --data-dir " + (dir / "headless").string() +
                     " --events " + (dir / "headless.jsonl").string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const Fall fall = FindFall(dir / "headless.jsonl");
  EXPECT_GE(fall.from, 0) << "the knight never fell";
  EXPECT_GT(fall.to, fall.from);
  if (fall.from < 0 || fall.to <= fall.from) return {};

  std::string shots;
  for (int f = fall.from; f <= fall.to; ++f)
    shots += " --screenshot " + std::to_string(f) + ":" + (dir / ("f" + std::to_string(f) + ".png")).string();
  r = RunGame(common + " --frames " + std::to_string(fall.to + 1) + " --data-dir " + (dir / "windowed").string() +
              " --events " + (dir / "windowed.jsonl").string() + shots);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const Fall seen = FindFall(dir / "windowed.jsonl");
  EXPECT_EQ(seen.from, fall.from) << "the windowed replay fell elsewhere: its pictures are not of the fall";
  EXPECT_EQ(seen.to, fall.to);

  Frames out;
  for (int f = fall.from; f <= fall.to; ++f) {
    vt::Image shot;
    std::string error;
    if (!vt::LoadImageFile((dir / ("f" + std::to_string(f) + ".png")).string(), shot, error)) {
      ADD_FAILURE() << error;
      continue;
    }
    ++out.shots;
    const double share = MostCommonShare(shot);
    if (share > out.most) out = {share, f, out.shots};
  }
  return out;
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

}  // namespace

TEST_F(FallPixelsScenario, WithReducedFlashesNoFrameOfTheFallIsMostlyOneColour) {
  if (!HaveDisplay()) VT_SKIP_OFF_CI("needs a display (run the suite under xvfb-run)");
  const Frames f = ShootTheFall(TempDir("reduced"), true);
  ASSERT_GT(f.shots, 30) << "too few frames of the fall were read";
  RecordProperty("mostOneColour", std::to_string(f.most));
  EXPECT_LE(f.most, 0.5) << "frame " << f.at << " is " << f.most * 100 << " % one colour";
}

// Without the setting the red mask at its full opacity covers the scenery: the largest share in
// the same fall is over half, which is what reduced flashes are there to soften.
TEST_F(FallPixelsScenario, ByDefaultTheFallHasAFrameMostlyOneColour) {
  if (!HaveDisplay()) VT_SKIP_OFF_CI("needs a display (run the suite under xvfb-run)");
  const Frames f = ShootTheFall(TempDir("default"), false);
  ASSERT_GT(f.shots, 30) << "too few frames of the fall were read";
  RecordProperty("mostOneColour", std::to_string(f.most));
  EXPECT_GT(f.most, 0.5) << "the largest share, frame " << f.at << ", is " << f.most * 100 << " %";
}
