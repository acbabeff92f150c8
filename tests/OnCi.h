#pragma once
// What a test does when something it needs from the machine is missing. On a CI machine (CI=true,
// as CI services set it) the machine is meant to have everything, so a missing piece is a broken
// setup and fails the test; a skip there would read as a pass. Elsewhere the test may skip and say
// what is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace vt::testing {

inline bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci && (strcasecmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

}  // namespace vt::testing

// Skips the test with `message` (a stream expression) off CI, fails it on CI. Returns from the
// calling function either way, like GTEST_SKIP.
#define VT_SKIP_OFF_CI(message)                                                        \
  do {                                                                                 \
    if (::vt::testing::OnCi())                                                         \
      GTEST_FAIL() << message << " (CI is set: a missing prerequisite is a failure)"; \
    else                                                                               \
      GTEST_SKIP() << message;                                                         \
  } while (0)
