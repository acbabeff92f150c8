#pragma once
// Runs the real game binary (headless, or windowed under the suite's X server) and reads back
// what it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/TestFolder.h"

namespace scenario {

inline std::string GameBinary() { return std::string(VANTOREL_BINARY_DIR) + "/vantorel"; }

// Every scenario test: a folder of this run's own for what the game writes, under the build tree.
class ScenarioTest : public ::testing::Test {
 protected:
  // A fresh subfolder `name` of the test's folder.
  std::filesystem::path TempDir(const std::string& name) const {
    auto dir = m_folder / name;
    std::filesystem::create_directories(dir);
    return dir;
  }

 private:
  vt::testing::TestFolder m_folder;
};

struct Result {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

inline Result RunGame(const std::string& args) {
  Result r;
  std::string cmd = GameBinary() + " " + args + " 2>&1";
  // Under the sanitizers a windowed run exits with Mesa's llvmpipe threads alive, and the leak
  // checker's thread tracer now and then crashes on them ("Tracer caught signal 11"), failing a
  // run that did nothing wrong. Leaks stay checked in every headless run and in-process test.
  if (args.find("--headless") == std::string::npos && std::getenv("ASAN_OPTIONS"))
    cmd = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + cmd;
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
