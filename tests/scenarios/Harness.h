#pragma once
// Runs the real game binary headless and reads back what it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace scenario {

inline std::string GameBinary() { return std::string(VANTOREL_BINARY_DIR) + "/vantorel"; }

// A fresh folder per test under the build tree (tests run in parallel).
inline std::filesystem::path TempDir(const std::string& name) {
  auto info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::path(VANTOREL_BINARY_DIR) / "test-tmp" /
             (std::string(info->test_suite_name()) + "." + info->name()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

struct Result {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

inline Result RunGame(const std::string& args) {
  Result r;
  std::string cmd = GameBinary() + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

inline nlohmann::json ReadJson(const std::filesystem::path& p) {
  std::ifstream f(p);
  if (!f) return nullptr;
  return nlohmann::json::parse(f, nullptr, false);
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

}  // namespace scenario
