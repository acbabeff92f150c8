// The training scarecrow under the knight's combo: the plain steps rock it on its post, the
// finisher's upward knockback launches it into its in-air state, and it lands back in idle.
#include "../Player/KnightFixture.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {
class EnemyScarecrowTest : public KnightFixture {
 protected:
  // The logged hits on the scarecrow, in order.
  std::vector<nlohmann::json> hits() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(EventLog::Memory());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("kind", "") == "hit" && j.value("target", "") == scarecrow->gameObject().name()) out.push_back(j);
    }
    return out;
  }
};
}  // namespace

TEST_F(EnemyScarecrowTest, TheFinisherLaunchesItAndItLandsBackInIdle) {
  const float groundY = scarecrow->Position().y;
  ASSERT_EQ(scarecrow->CurrentStateId(), E_CharacterState::IDLE);
  int hitsBeforeAir = -1, airFrames = 0;
  float top = groundY;
  for (int f = 0; f < 240; ++f) {
    if (f < 95) Do("press", "attack");  // held down: each swing chains into the next
    Frames(1);
    if (scarecrow->CurrentStateId() == E_CharacterState::INAIR) {
      if (hitsBeforeAir < 0) hitsBeforeAir = static_cast<int>(hits().size());
      ++airFrames;
    }
    top = std::max(top, scarecrow->Position().y);
  }
  ASSERT_EQ(hits().size(), 4u) << "the whole combo lands";
  EXPECT_EQ(hitsBeforeAir, 4) << "only the finisher lifts it";
  EXPECT_GT(airFrames, 3);
  EXPECT_GT(top - groundY, 0.1f) << "as high as a skeleton goes";
  EXPECT_EQ(scarecrow->CurrentStateId(), E_CharacterState::IDLE) << "back on the ground";
  EXPECT_NEAR(scarecrow->Position().y, groundY, 0.05f);
}
