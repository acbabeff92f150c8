// Two swings that meet inside the clash window protect both fighters (a hold parry); a swing
// outside the window lands.
#include "EnemyFixture.h"

#include <optional>

namespace {
class EnemyClashTest : public EnemyFixture {
 protected:
  // Knight at 0 facing right, a skeleton at `x` facing it; the knight swings `delay` frames after
  // the skeleton starts its swing. Whether the two blades clashed; nothing (and a failure) when
  // the exchange never happened: a skeleton that did not build or never swung is no answer.
  std::optional<bool> SwingAgainstSkeleton(int delay) {
    knight->ResetCharacter();
    knight->transform().SetPosition({0, knight->Position().y, 0});
    Frames(2);
    auto* s = Build(E_EnemyType::Skeleton, 2.6f, -1);
    if (!s) {
      ADD_FAILURE() << "the skeleton did not build";
      return std::nullopt;
    }
    EventLog::ClearMemory();
    if (Until([&] { return s->CurrentStateId() == E_CharacterState::ATTACK_MELEE; }, 240) < 0) {
      ADD_FAILURE() << "the skeleton never swung at the knight";
      return std::nullopt;
    }
    Frames(delay);
    Do("press", "attack");
    Frames(60);
    const bool clashed = EventLog::Memory().find("\"kind\":\"clash\"") != std::string::npos;
    game->GetScene().Destroy(&s->gameObject());
    Frames(80);
    return clashed;
  }
};
}  // namespace

TEST_F(EnemyClashTest, SwingsMeetingInsideTheWindowClashOtherwiseTheyLand) {
  std::vector<int> clashes;
  for (int delay = 0; delay <= 40; delay += 2) {
    const std::optional<bool> clashed = SwingAgainstSkeleton(delay);
    ASSERT_TRUE(clashed.has_value()) << "delay " << delay;
    if (*clashed) clashes.push_back(delay);
  }
  ASSERT_FALSE(clashes.empty());
  // The window is six physics steps (0.12 s) after a trigger: a short run of delays, not all.
  EXPECT_LE(clashes.back() - clashes.front(), 12);
  EXPECT_LT(clashes.size(), 21u);
}
