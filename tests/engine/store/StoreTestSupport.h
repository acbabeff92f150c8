/*
 * A fixture that gives each test its own temporary directory and removes it afterwards, with free
 * functions to count substrings and to write and read whole files byte for byte.
 */
#pragma once
// Shared helpers for the store tests: a scratch directory per test and a stderr capture that
// counts log lines by level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vt::testing {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not const, because mkdtemp overwrites the six X characters in place with the unique suffix.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vt-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload does not throw, so a failed cleanup leaves the test result alone.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Dir() const { return dir_.string(); }
  std::string DbPath() const { return (dir_ / "vantorel.db").string(); }

  std::filesystem::path dir_;
};

// Counts without overlap: "aa" occurs twice in "aaaa". The needle must not be empty, or the search
// would never advance.
inline int CountOccurrences(std::string_view text, std::string_view needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vt::testing
