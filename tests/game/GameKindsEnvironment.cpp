// Every test of the game sees the game's character kinds registered, as the game does at start.
#include <gtest/gtest.h>

#include "content/Kinds.h"

namespace {
class GameKinds : public ::testing::Environment {
 public:
  void SetUp() override { RegisterGameKinds(); }
};
const auto* const kGameKinds = ::testing::AddGlobalTestEnvironment(new GameKinds);
}  // namespace
