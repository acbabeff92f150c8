// Bodies at rest keep apart, read from the real binary's dump: a crowd stands as individuals, a
// skeleton steps off the knight after a clash, and a stack of scarecrows opens into a row.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "Harness.h"

using namespace scenario;
using SeparationScenario = ScenarioTest;

namespace {

// Solid widths of the kinds placed here (the "body" sizes of their data).
double Width(const std::string& kind) {
  static const std::map<std::string, double> w = {{"knight", 1.1}, {"skeleton", 1.0}, {"scarecrow", 1.2}};
  return w.at(kind);
}

struct Body {
  std::string kind, state;
  double x;
};

// The knight is counted while it stands: knocked back it passes through on purpose.
std::vector<Body> Bodies(const nlohmann::json& dump, bool withKnight) {
  std::vector<Body> out;
  if (withKnight && dump["knight"]["state"] == "IDLE") out.push_back({"knight", dump["knight"]["state"], dump["knight"]["x"].get<double>()});
  for (const auto& c : dump["characters"]) out.push_back({c["kind"], c["state"], c["x"].get<double>()});
  std::sort(out.begin(), out.end(), [](const Body& a, const Body& b) { return a.x < b.x; });
  return out;
}

// The deepest overlap of two neighbours as a share of the narrower one's width.
double WorstOverlap(const std::vector<Body>& bodies, std::string& pair) {
  double worst = 0;
  for (size_t i = 1; i < bodies.size(); ++i) {
    const Body &a = bodies[i - 1], &b = bodies[i];
    const double overlap = (Width(a.kind) + Width(b.kind)) / 2 - (b.x - a.x);
    const double share = overlap / std::min(Width(a.kind), Width(b.kind));
    if (share > worst) {
      worst = share;
      std::ostringstream s;
      s << a.kind << " " << a.state << " at " << a.x << " and " << b.kind << " " << b.state << " at " << b.x;
      pair = s.str();
    }
  }
  return worst;
}

}  // namespace

TEST_F(SeparationScenario, TenSkeletonsRoundTheKnightStandAsIndividuals) {
  auto dir = TempDir("crowd");
  // Ten placed in two tight knots, one each side of the knight: without the push they fight from
  // two spots, all but on top of each other.
  std::string args = "--headless --scene training --frames 400 --seed 3 --data-dir " + (dir / "data").string();
  for (double x : {4.0, 4.2, 4.4, 4.6, 5.0, 6.0, -4.0, -4.3, -4.6, -6.0}) args += " --spawn Skeleton:" + std::to_string(x);
  const int frames[] = {150, 240, 320, 400};
  for (int f : frames) args += " --dump-at " + std::to_string(f) + ":" + (dir / ("at" + std::to_string(f) + ".json")).string();
  Result r = RunGame(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (int f : frames) {
    auto j = ReadJson(dir / ("at" + std::to_string(f) + ".json"));
    ASSERT_TRUE(j.is_object()) << f;
    auto bodies = Bodies(j, true);
    ASSERT_GE(bodies.size(), 10u) << f;
    std::string pair;
    EXPECT_LE(WorstOverlap(bodies, pair), 1.0 / 3) << "frame " << f << ": " << pair;
    // Spread along the ground: no three skeletons within one body width.
    std::vector<double> xs;
    for (const Body& b : bodies)
      if (b.kind == "skeleton") xs.push_back(b.x);
    for (size_t i = 2; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 2], 1.0) << "frame " << f << " around x " << xs[i - 1];
  }
}

TEST_F(SeparationScenario, AfterAClashTheSkeletonDoesNotStandInsideTheKnight) {
  auto dir = TempDir("clash");
  // Placed close, its first blow meets the swing pressed at frame 18; the clash used to leave it a
  // quarter of a unit from the knight, inside its body.
  WriteText(dir / "in.txt", "18 press attack\n");
  Result r = RunGame("--headless --scene training --spawn Skeleton:1.6 --frames 120 --data-dir " + (dir / "data").string() +
                     " --input " + (dir / "in.txt").string() + " --events " + (dir / "events.jsonl").string() +
                     " --dump-at 100:" + (dir / "at100.json").string() + " --dump-state " + (dir / "end.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream ev(dir / "events.jsonl");
  int clashes = 0;
  for (std::string line; std::getline(ev, line);)
    if (nlohmann::json::parse(line, nullptr, false)["kind"] == "clash") ++clashes;
  ASSERT_EQ(clashes, 1) << "the scripted swing no longer meets the skeleton's blow: move its frame";
  for (const char* file : {"at100.json", "end.json"}) {
    auto j = ReadJson(dir / file);
    ASSERT_TRUE(j.is_object());
    ASSERT_EQ(j["characters"].size(), 1u);
    const double apart = std::fabs(j["characters"][0]["x"].get<double>() - j["knight"]["x"].get<double>());
    EXPECT_GE(apart, (Width("knight") + Width("skeleton")) / 2) << file;
  }
}

TEST_F(SeparationScenario, AStackOfScarecrowsOpensIntoARowAGapApart) {
  auto dir = TempDir("stack");
  Result r = RunGame("--headless --scene training --spawn Scarecrow:5 --spawn Scarecrow:5 --spawn Scarecrow:5 --frames 90 --data-dir " +
                     (dir / "data").string() + " --dump-state " + (dir / "end.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto j = ReadJson(dir / "end.json");
  ASSERT_TRUE(j.is_object());
  auto bodies = Bodies(j, false);
  ASSERT_EQ(bodies.size(), 3u);
  // The middle one stays where it was placed; the others step one width and the gap aside.
  EXPECT_NEAR(bodies[1].x, 5.0, 0.02);
  EXPECT_NEAR(bodies[0].x, 5.0 - 1.4, 0.05);
  EXPECT_NEAR(bodies[2].x, 5.0 + 1.4, 0.05);
}
