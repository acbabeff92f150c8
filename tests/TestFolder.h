#pragma once
// Scratch space of a test's own. Each run of a test gets a fresh folder with a unique name, so two
// runs at once (the release and sanitizer suites under `make -j test`, a repeat loop beside the
// full suite, two checkouts sharing a temp folder) never read or remove each other's files. The
// folder goes when the test passes and stays behind for a look when it fails.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vt::testing {

// "<Suite>.<Name>" of the running test, fit for a file name.
inline std::string CurrentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests
  return name;
}

// A new, empty folder "<root>/<stem>-XXXXXX"; empty when it cannot be made.
inline std::filesystem::path MakeUniqueFolder(const std::filesystem::path& root, const std::string& stem) {
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  std::string pattern = (root / (stem + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// A new, empty file "<folder>/<stem>-XXXXXX" (for things that want a file name, not a folder);
// empty when it cannot be made.
inline std::filesystem::path MakeUniqueFile(const std::filesystem::path& folder, const std::string& stem) {
  std::string pattern = (folder / (stem + "-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

class TestFolder {
 public:
  // Under the build tree's test-tmp folder, named after the running test.
  TestFolder() : TestFolder(std::filesystem::path(VANTOREL_BINARY_DIR) / "test-tmp") {}
  explicit TestFolder(const std::filesystem::path& root) : m_path(MakeUniqueFolder(root, CurrentTestName())) {
    EXPECT_FALSE(m_path.empty()) << "cannot make a scratch folder under " << root;
  }
  ~TestFolder() {
    if (m_path.empty() || ::testing::Test::HasFailure()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string string() const { return m_path.string(); }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return m_path / rel; }

 private:
  std::filesystem::path m_path;
};

}  // namespace vt::testing
