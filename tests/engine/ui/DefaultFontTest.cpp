// The game font: the bundled file when it is usable, else the system's copy, with one warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace vt::uitest {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty asset directory as the only root, so the bundled font is exactly what
// the test puts there.
class DefaultFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFontPath)) GTEST_SKIP() << "no system font at " << kFontPath;
    m_roots = Assets::Roots();
    // The process id in the name keeps test processes that run side by side out of each other's
    // directory. Leftovers under the same name are removed next.
    m_dir = fs::temp_directory_path() / ("vt-font-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "fonts");
    Assets::SetRoots({m_dir.string()});
  }
  void TearDown() override {
    Font::SetDefault(nullptr);  // the next test looks again
    Assets::SetRoots(m_roots);
    // The error_code overload reports a failed removal through ec instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  fs::path Bundled() const { return m_dir / "fonts/wqy-microhei.ttc"; }
  // Font::Default() looked up afresh, with the warning lines it wrote.
  Font* LookUp(std::vector<std::string>& warnings) {
    // Drops the font remembered from an earlier lookup, since Default() would otherwise not search
    // again.
    Font::SetDefault(nullptr);
    const Log::Level level = Log::GetLevel();
    // Warnings have to reach stderr whatever level the test run uses. The previous level is put
    // back once the output is captured.
    Log::SetLevel(Log::Level::Warning);
    ::testing::internal::CaptureStderr();
    Font* f = Font::Default();
    std::istringstream err(::testing::internal::GetCapturedStderr());
    Log::SetLevel(level);
    for (std::string line; std::getline(err, line);)
      if (line.find("font") != std::string::npos) warnings.push_back(line);
    return f;
  }

  fs::path m_dir;
  std::vector<std::string> m_roots;
};

// A bundled font that a bad update damaged once left every text of the game invisible although
// the system font was there.
TEST_F(DefaultFontTest, ADamagedBundledFontFallsBackToTheSystemFontWithOneWarning) {
  std::string real;
  {
    std::ifstream f(kFontPath, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    real = s.str();
  }
  // The damage ranges from obvious to subtle. The last case keeps the first 2048 bytes and the
  // full length of the real font, so looking only at its start or its size would accept it.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a font", std::string(4096, 'x')},
      {"cut short", real.substr(0, 64 * 1024)},
      {"its middle zeroed", real.substr(0, 2048) + std::string(real.size() - 2048, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the lookup. Opening it also truncates what the previous case left.
    std::ofstream(Bundled(), std::ios::binary) << c.bytes;
    std::vector<std::string> warnings;
    Font* f = LookUp(warnings);
    ASSERT_NE(f, nullptr) << "texts would be invisible";
    EXPECT_EQ(f->path(), kFontPath);
    // A font object alone proves little, so a glyph with a real width is asked for too.
    EXPECT_GT(f->Glyph(U'A', f->BucketFor(24)).width, 0) << "the fallback draws";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(Bundled().string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(kFontPath), std::string::npos) << warnings[0];
  }
}

TEST_F(DefaultFontTest, AUsableBundledFontIsTakenAndAMissingOneIsNoNews) {
  std::vector<std::string> warnings;
  Font* f = LookUp(warnings);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->path(), kFontPath) << "no bundled file: the system's copy";
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  // A link gives the same font under another path, so path() tells which candidate was taken.
  fs::create_symlink(kFontPath, Bundled());
  f = LookUp(warnings);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->path(), Bundled().string());
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace vt::uitest
