// What the knight's own side adds when its sword lands: off a guard it recoils and sparks at the
// guard, never at the wound; on an open target it sparks where the blade meets the hurt box and
// plays the flesh sound.
#include "../Enemies/EnemyFixture.h"

#include "game/Enemies/Enemy_Normal_Monster_Hat.h"
#include "game/Enemies/TestScarecrow.h"

namespace {
class KnightSwordLandingTest : public EnemyFixture {
 protected:
  // One swing; returns the hit it logged on `target`.
  nlohmann::json SwingAt(CharacterBase* target) {
    EventLog::ClearMemory();
    Do("press", "attack");
    if (Until([&] { return !Events("hit", "target", target->gameObject().name()).empty(); }, 90) < 0) return {};
    return Events("hit", "target", target->gameObject().name()).front();
  }
  std::vector<nlohmann::json> Sparks(E_EffectType type) const {
    std::vector<nlohmann::json> out;
    for (auto& s : Events("spark"))
      if (s["type"].get<int>() == static_cast<int>(type)) out.push_back(s);
    return out;
  }
  size_t KnightSounds(const std::string& name) const {
    size_t n = 0;
    for (auto& s : Events("sound", "object", knight->gameObject().name())) n += s["name"].get<std::string>() == name;
    return n;
  }
};
}  // namespace

TEST_F(KnightSwordLandingTest, OffAGuardItRecoilsAndSparksAtTheGuardOnAWoundItSparksThere) {
  // A stunned hat holds its guard up, turned to the knight.
  auto* hat = Build<Enemy_Normal_Monster_Hat>(E_EnemyType::Hat, knight->Position().x + 2.2f, 1);
  ASSERT_NE(hat, nullptr);
  Frames(2);
  hat->ReducePoise(1000);
  Frames(20);  // settled and targetable
  ASSERT_EQ(hat->CurCharacterActionState, E_CharacterActionState::Shield);
  const nlohmann::json blocked = SwingAt(hat);
  ASSERT_FALSE(blocked.is_null());
  EXPECT_TRUE(blocked["blocked"].get<bool>());
  EXPECT_TRUE(knight->KnockBackFlg());  // recoiling off the guard
  const auto guardSparks = Sparks(E_EffectType::ShieldEffect);
  ASSERT_EQ(guardSparks.size(), 1u);
  const vt::Vec2 guard = hat->GetParryAndShieldSucShieldPos();
  EXPECT_NEAR(guardSparks[0]["x"].get<float>(), guard.x, 0.05f);
  EXPECT_NEAR(guardSparks[0]["y"].get<float>(), guard.y, 0.05f);
  EXPECT_TRUE(Sparks(E_EffectType::AttackEffect).empty());
  EXPECT_EQ(KnightSounds("enemy_damage"), 0u);

  // The training scarecrow stands open.
  game->GetScene().Destroy(&hat->gameObject());
  auto* scarecrow = game->GetScene().FindObjectOfType<TestScarecrow>();
  ASSERT_NE(scarecrow, nullptr);
  scarecrow->transform().SetPosition({knight->Position().x + 2.2f, scarecrow->Position().y, 0});
  Frames(60);  // the combo window lapses; the knight stands again
  const nlohmann::json open = SwingAt(scarecrow);
  ASSERT_FALSE(open.is_null());
  EXPECT_FALSE(open["blocked"].get<bool>());
  EXPECT_TRUE(open["counted"].get<bool>());
  EXPECT_EQ(Sparks(E_EffectType::AttackEffect).size(), 1u);
  EXPECT_TRUE(Sparks(E_EffectType::ShieldEffect).empty());
  EXPECT_EQ(KnightSounds("enemy_damage"), 1u);
}
