// A bad update that ships a broken character file: the real binary, started from a folder of its
// own whose assets/ (read before the build's) holds a damaged copy of one file.
#include <filesystem>

#include "Harness.h"

using namespace scenario;
using AuthoredDataScenario = ScenarioTest;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The game as installed beside `dir`/assets: a hard link of the binary (a copy across devices).
fs::path InstallGame(const fs::path& dir) {
  const fs::path exe = dir / "vantorel";
  std::error_code ec;
  fs::create_hard_link(GameBinary(), exe, ec);
  if (ec) fs::copy_file(GameBinary(), exe, fs::copy_options::overwrite_existing);
  fs::create_directories(dir / "assets/characters");
  return exe;
}

Result Launch(const fs::path& dir, const fs::path& exe) {
  const std::string cmd = exe.string() + " --headless --seed 7 --frames 5 --data-dir " + (dir / "data").string() +
                          " --log-level warn 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace

// A skeleton file without its maxHp, or cut short, once cost the run its skeletons with one line
// in the log: every built kind's files are read before the game starts, and a broken one stops
// it naming the file, the field and the problem.
TEST_F(AuthoredDataScenario, ABrokenEnemyFileStopsTheStartNamingFileFieldAndProblem) {
  const fs::path source = fs::path(VANTOREL_SOURCE_DIR) / "assets/characters";
  const std::string skeleton = ReadText(source / "skeleton.json");
  const std::string clips = ReadText(source / "skeleton.anim.json");
  ASSERT_NE(skeleton.find("\"maxHp\": 48,"), std::string::npos) << "the damage below needs the field as written";

  std::string noMaxHp = skeleton;
  noMaxHp.erase(noMaxHp.find("\"maxHp\": 48,"), std::string("\"maxHp\": 48,").size());
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    std::vector<std::string> said;  // every piece must be in the game's output
  } cases[] = {
      {"the tuning record without maxHp", "skeleton.json", noMaxHp,
       {"characters/skeleton.json", "basicData.maxHp", "missing"}},
      {"the tuning record cut short", "skeleton.json", skeleton.substr(0, skeleton.rfind('\n', skeleton.size() / 2)),
       {"characters/skeleton.json", "not valid JSON", "unexpected end of input"}},
      {"the clips cut short", "skeleton.anim.json", clips.substr(0, clips.size() / 3),
       {"characters/skeleton.anim.json", "not valid JSON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = TempDir(c.file + std::string("-") + std::to_string(&c - cases));
    const fs::path exe = InstallGame(dir);
    WriteText(dir / "assets/characters" / c.file, c.text);
    const Result r = Launch(dir, exe);
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Skeleton"), std::string::npos) << r.output;
    for (const std::string& piece : c.said) EXPECT_NE(r.output.find(piece), std::string::npos) << piece << "\n" << r.output;
  }

  // The same installation with a sound copy starts: the folder beside the binary is what it read.
  const fs::path dir = TempDir("sound");
  const fs::path exe = InstallGame(dir);
  WriteText(dir / "assets/characters/skeleton.json", skeleton);
  const Result r = Launch(dir, exe);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("skeleton.json"), std::string::npos) << r.output;
}
