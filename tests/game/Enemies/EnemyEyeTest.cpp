// The flying eye through the headless game: its telegraph and pattern choice, a left-alone eye
// growing three times and splitting into two pooled children, the parried eye hunting for the
// knight and exploding, and the resets that must leave a pooled eye as fresh as a new one.
#include "EnemyFixture.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye_States.h"
#include "game/Enemies/Enemy_Normal_Monster_Skeleton.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"

namespace {
using Eye = Enemy_Normal_Monster_Eye;
using S = E_CharacterState;
using Dash = Enemy_Normal_Monster_Eye_RandomDashState;
}  // namespace

class EnemyEyeTest : public EnemyFixture {
 protected:
  // An eye as the waves bring it: from the spawner's pool, with the spawner's hooks, at `x`.
  Eye* SpawnEye(float x) {
    EnemyCreateMgr* mgr = EnemyCreateMgr::Instance();
    auto* e = dynamic_cast<Eye*>(mgr->CreateEnemyGo(static_cast<int>(E_EnemyType::Eye)));
    if (!e) return nullptr;
    mgr->AddToActiveEnemy(e);
    vt::Vec3 p = e->transform().position();
    e->transform().SetPosition({x, p.y, 0});
    return e;
  }
  // The knight survives a long fight against an eye left alone.
  void Tough() { knight->AddMaxHp(100000); }
  static float ScaleX(const CharacterBase* c) { return std::fabs(c->transform().localScale().x); }
};

TEST(EnemyEyeRules, TheTelegraphDrawAndTheScreenEdgeBounces) {
  // 61 chances in 100 for the horizontal dash: 60 is still horizontal, 61 dives.
  for (auto [draw, horizontal] : {std::pair{0, true}, {60, true}, {61, false}, {99, false}})
    EXPECT_EQ(Enemy_Normal_Monster_Eye_AttackReadyState::HorizontalFor(draw), horizontal) << draw;

  const vt::Vec2 min{-10, -5}, max{10, 5};
  const float s = std::sqrt(0.5f);
  struct Case { vt::Vec2 pos, dir, out; bool bounced; } cases[] = {
      {{0, 0}, {s, s}, {s, s}, false},                  // inside: unchanged
      {{9.6f, 0}, {s, s}, {-s, s}, true},               // right edge
      {{9.6f, 0}, {-s, s}, {-s, s}, false},             // at the edge but leaving it
      {{-9.6f, 0}, {-s, -s}, {s, -s}, true},            // left edge
      {{0, 4.6f}, {s, s}, {s, -s}, true},               // top
      {{0, -4.6f}, {-s, -s}, {-s, s}, true},            // bottom
      {{9.6f, 4.6f}, {s, s}, {-s, -s}, true},           // top-right corner: straight back
      {{-9.6f, -4.6f}, {-s, -s}, {s, s}, true},         // bottom-left corner
      {{9.6f, -4.6f}, {s, -s}, {-s, s}, true},          // bottom-right corner
      {{-9.6f, 4.6f}, {-s, s}, {s, -s}, true},          // top-left corner
      {{9.6f, 4.6f}, {s, -s}, {-s, -s}, true},          // top-right corner heading down: only the right edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << " heading " << c.dir.x << "," << c.dir.y);
    bool bounced = false;
    const vt::Vec2 d = Dash::EdgeBounce(c.pos, c.dir, min, max, bounced);
    EXPECT_EQ(bounced, c.bounced);
    EXPECT_NEAR(d.x, c.out.x, 1e-5f);
    EXPECT_NEAR(d.y, c.out.y, 1e-5f);
  }
}

TEST(EnemyEyeRules, OffABounceTheHuntingEyeHeadsForTheNearestPreyItCanReach) {
  const vt::Vec2 up{0, 1}, left{-1, 0};
  const vt::Vec2 reflected = vt::Vec2{1, 1}.Normalized();
  struct Case {
    const char* name;
    vt::Vec2 pos, n;
    std::vector<vt::Vec2> prey;
    vt::Vec2 out;
  } cases[] = {
      {"no prey: the reflection", {0, -5}, up, {}, reflected},
      {"the one prey", {0, -5}, up, {{-3, -1}}, vt::Vec2{-3, 4}.Normalized()},
      {"the nearer of two", {0, -5}, up, {{8, -2}, {-3, -1}}, vt::Vec2{-3, 4}.Normalized()},
      {"not through the floor it bounced off", {0, -5}, up, {{-1, -6}, {6, -2}}, vt::Vec2{6, 3}.Normalized()},
      {"not beyond the edge it bounced off", {9.5f, 0}, left, {{12, 0}}, reflected},
      {"one standing where it is is no direction", {0, -5}, up, {{0, -5}}, reflected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vt::Vec2 d = Dash::AimAtPrey(c.pos, reflected, c.n, c.prey);
    EXPECT_NEAR(d.x, c.out.x, 1e-5f);
    EXPECT_NEAR(d.y, c.out.y, 1e-5f);
  }
}

TEST_F(EnemyEyeTest, ASpawnedEyeSettlesAtItsHeightBeforeItTelegraphsAndShowsWhichPatternComes) {
  Eye* eye = SpawnEye(knight->Position().x + 4);
  ASSERT_NE(eye, nullptr);
  EXPECT_GT(eye->Position().y, EyeStates::c_startYpos + 0.5f);  // spawned above its cruising height
  ASSERT_GE(Until([&] { return eye->CurrentStateId() == S::ATTACK_READY; }, 120), 0);
  EXPECT_NEAR(eye->Position().y, EyeStates::c_startYpos, 1e-4f);  // only from its height
  auto* ready = dynamic_cast<Enemy_Normal_Monster_Eye_AttackReadyState*>(eye->Fsm()->CurrentState());
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(ClipName(eye), ready->HorizontalDrawn() ? "attack_ready" : "attack_ready_dive");
  EXPECT_FALSE(eye->AttackGoActive());  // harmless while it winds up
  // Redraw until each pattern has shown once: each telegraph has its own pose.
  std::set<std::string> poses;
  for (int i = 0; i < 40 && poses.size() < 2; ++i) {
    eye->Fsm()->ChangeState(S::ATTACK_READY);
    poses.insert(ClipName(eye));
  }
  EXPECT_EQ(poses, (std::set<std::string>{"attack_ready", "attack_ready_dive"}));
  // The wind-up is the whole 3 s telegraph before the dash switches the contact on.
  const int frames = Until([&] { return eye->AttackGoActive(); }, 400);
  EXPECT_GE(frames, 179);
  EXPECT_TRUE(eye->CurrentStateId() == S::DASH || eye->CurrentStateId() == S::VERTICAL_DASH);
}

TEST_F(EnemyEyeTest, AnEyeLeftAloneGrowsThreeTimesAndSplitsIntoTwoFreshPooledEyes) {
  Tough();
  EnemyCreateMgr* mgr = EnemyCreateMgr::Instance();
  const int eyesBefore = Eye::CurEyeCount;
  Eye* eye = SpawnEye(knight->Position().x + 5);
  ASSERT_NE(eye, nullptr);
  const int eyesWithParent = Eye::CurEyeCount;
  EXPECT_LE(eyesWithParent - eyesBefore, 1);  // the pool's preloaded eye may be the one
  const float maxHp = eye->RunTimeBasicData.maxHp;
  const float attack = eye->RunTimeBasicData.attack;
  const float def = eye->RunTimeBasicData.def;
  ASSERT_GE(Until([&] { return !Events("eyeSplit").empty(); }, 60 * 90), 0);
  EXPECT_EQ(Events("eyeGrow", "who", eye->gameObject().name()).size(), 3u);
  EXPECT_EQ(eye->CurGrowCount(), 3);
  EXPECT_NEAR(ScaleX(eye), 1.6f, 1e-4f);
  EXPECT_NEAR(eye->RunTimeBasicData.maxHp, maxHp + 3 * Eye::c_growAddMaxHP, 1e-3f);
  EXPECT_NEAR(eye->RunTimeBasicData.attack, attack + 3 * Eye::c_growAddAttack, 1e-3f);
  EXPECT_NEAR(eye->RunTimeBasicData.def, def + 3 * Eye::c_growAddDef, 1e-4f);
  EXPECT_EQ(eye->CurrentStateId(), S::DEAD);  // it explodes

  ASSERT_GE(Until([&] { return Events("eyeBorn").size() == 2; }, 120), 0);
  std::vector<Eye*> children;
  for (const auto& ref : mgr->ActiveEnemys)
    if (auto* e = dynamic_cast<Eye*>(ref.Get()); e && e != eye) children.push_back(e);
  ASSERT_EQ(children.size(), 2u);
  // Three eye objects: the parent back in the pool and its two children.
  EXPECT_EQ(Eye::CurEyeCount, eyesWithParent + 2);
  EXPECT_EQ(mgr->EyeBornCount(), 2);
  EXPECT_EQ(mgr->CurEnemyCount(), 0) << "split-off eyes do not count toward the limit";
  EXPECT_FALSE(eye->gameObject().activeSelf());
  for (Eye* c : children) {
    EXPECT_EQ(c->CurrentStateId(), S::RUN);
    EXPECT_NEAR(ScaleX(c), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c->RunTimeBasicData.maxHp, maxHp);
    EXPECT_EQ(c->CurGrowCount(), 0);
    EXPECT_EQ(c->Group(), E_Gruop::MonsterEnemy);
    EXPECT_NEAR(std::fabs(c->Position().x - eye->Position().x), 0.8f, 1e-3f);  // half the grown parent's width
  }
  EXPECT_NE(children[0]->gameObject().name(), children[1]->gameObject().name());

  // A child killed goes back to the pool and stops counting as split off.
  children[0]->Dead();
  ASSERT_GE(Until([&] { return mgr->EyeBornCount() == 1; }, 120), 0);
  EXPECT_EQ(Eye::CurEyeCount, eyesWithParent + 2);  // pooled eyes keep counting
}

TEST_F(EnemyEyeTest, AParriedEyeHuntsForTheKnightKillsASkeletonAndExplodesForOneMoreKill) {
  Eye* eye = SpawnEye(knight->Position().x + 5);
  ASSERT_NE(eye, nullptr);
  ASSERT_GE(Until([&] { return eye->CurrentStateId() == S::ATTACK_READY; }, 120), 0);
  auto* ready = dynamic_cast<Enemy_Normal_Monster_Eye_AttackReadyState*>(eye->Fsm()->CurrentState());
  for (int i = 0; i < 40 && !ready->HorizontalDrawn(); ++i) eye->Fsm()->ChangeState(S::ATTACK_READY);
  ASSERT_TRUE(ready->HorizontalDrawn());
  ASSERT_GE(Until([&] { return eye->CurrentStateId() == S::DASH; }, 200), 0);
  // Raise the shield so the parry window is open when the dashing eye meets the knight.
  const float touch = 0.5f + 1.25f / 2;
  ASSERT_GE(Until([&] { return eye->Position().x - knight->Position().x < touch + 25 * (0.15f + 1.0f / 60); }, 60), 0);
  Do("press", "shield");
  ASSERT_GE(Until([&] { return eye->CurrentStateId() == S::RANDOM_DASH; }, 30), 0);
  EXPECT_EQ(Events("parry", "attacker", eye->gameObject().name()).size(), 1u);
  EXPECT_EQ(eye->Group(), E_Gruop::Player);
  EXPECT_TRUE(eye->FullyNoHurtFlg());
  EXPECT_FLOAT_EQ(eye->CurHP(), eye->RunTimeBasicData.maxHp);  // no damage from the parry
  const vt::Color gold = eye->GetRenderComponent()->Color();
  EXPECT_NEAR(gold.r, 251 / 255.0f, 1e-4f);
  EXPECT_NEAR(gold.g, 210 / 255.0f, 1e-4f);
  EXPECT_NEAR(gold.b, 106 / 255.0f, 1e-4f);
  // A skeleton at full health comes up behind the knight: the eye takes several passes at it.
  auto* skeleton = Build<Enemy_Normal_Monster_Skeleton>(E_EnemyType::Skeleton, knight->Position().x - 4, 1);
  ASSERT_NE(skeleton, nullptr);
  Frames(1);
  const int kills = GameManager::Instance()->CurKills();
  const int score = GameManager::Instance()->CurScore();
  const size_t hitsBefore = Events("hit", "attacker", eye->gameObject().name()).size();

  // Within its 6 s it finds the skeleton; the kill is the knight's.
  const int hunted = Until([&] { return skeleton->IsDead(); }, 360);
  ASSERT_GE(hunted, 0) << "the eye never found the skeleton";
  EXPECT_EQ(GameManager::Instance()->CurKills(), kills + 1);
  // Then it explodes, and its own death is one more kill.
  ASSERT_GE(Until([&] { return eye->CurrentStateId() == S::DEAD; }, 400), 0);
  ASSERT_GE(Until([&] { return !eye->gameObject().activeSelf(); }, 120), 0);
  EXPECT_EQ(GameManager::Instance()->CurKills(), kills + 2);
  EXPECT_GE(GameManager::Instance()->CurScore() - score, 30 + 55);
  // The knight's own weapon never turns on it, the blast included.
  const auto hits = Events("hit", "attacker", eye->gameObject().name());
  ASSERT_GT(hits.size(), hitsBefore);
  for (size_t i = hitsBefore; i < hits.size(); ++i) EXPECT_NE(hits[i]["target"], knight->gameObject().name());
}

TEST_F(EnemyEyeTest, AKilledEyeExplodesOnTheKnightBesideIt) {
  Eye* eye = SpawnEye(knight->Position().x + 1.2f);
  ASSERT_NE(eye, nullptr);
  ASSERT_GE(Until([&] { return eye->AtCruisingHeight(0.01f); }, 120), 0);
  const float hp = knight->CurHP();
  knight->ResetTempProtectFromHurtTimer();
  eye->Dead();
  ASSERT_GE(Until([&] { return !eye->gameObject().activeSelf(); }, 120), 0);
  EXPECT_LT(knight->CurHP(), hp);
  EXPECT_EQ(Events("hit", "attacker", eye->gameObject().name()).size(), 1u);
}

TEST_F(EnemyEyeTest, ABrokenDiveStopsDeadInTheAirInsteadOfShootingOffScreen) {
  Eye* eye = SpawnEye(knight->Position().x + 5);
  ASSERT_NE(eye, nullptr);
  ASSERT_GE(Until([&] { return eye->AtCruisingHeight(0.01f); }, 120), 0);
  eye->Fsm()->ChangeState(S::VERTICAL_DASH);
  Frames(10);
  ASSERT_GT(eye->GetMoveComponent()->GetVelocity().Length(), 20.0f);
  eye->PoiseZeroAction();
  ASSERT_EQ(eye->CurrentStateId(), S::STUN);
  const vt::Vec2 at = eye->Position();
  EXPECT_FLOAT_EQ(eye->GetMoveComponent()->GetVelocity().Length(), 0.0f);
  Frames(100);
  EXPECT_LT((eye->Position() - at).Length(), 0.1f);
  EXPECT_FLOAT_EQ(eye->transform().rotation(), 0.0f);  // upright again
}

TEST_F(EnemyEyeTest, AResetEyeStartsItsNextLifeUnscaledAndNeverSplitsByItself) {
  Tough();
  EnemyCreateMgr* mgr = EnemyCreateMgr::Instance();
  // Far from the knight, so that its first growth comes while it flies over.
  Eye* eye = SpawnEye(knight->Position().x + 30);
  ASSERT_NE(eye, nullptr);
  ASSERT_GE(Until([&] { return !Events("eyeGrow").empty(); }, 60 * 8), 0);
  // A restart within the growth tween: the reset kills it before it puts the scale back.
  Frames(3);
  mgr->ResetEnemyAndThird();
  ASSERT_FALSE(eye->gameObject().activeSelf());
  Frames(30);
  EXPECT_NEAR(ScaleX(eye), 1.0f, 1e-4f);

  // A pending split cleared by a reset: the same eye dying in its next life leaves no children.
  Eye* again = SpawnEye(knight->Position().x + 5);
  ASSERT_EQ(again, eye);
  EXPECT_NEAR(ScaleX(again), 1.0f, 1e-4f);
  auto* dead = dynamic_cast<Enemy_Normal_Monster_Eye_DeadState*>(again->Fsm()->GetTargetStateById(S::DEAD));
  ASSERT_NE(dead, nullptr);
  dead->DeadAnimExitAction = [] { FAIL() << "stale"; };  // what an interrupted split left behind
  mgr->ResetEnemyAndThird();
  EXPECT_FALSE(static_cast<bool>(dead->DeadAnimExitAction));
  again = SpawnEye(knight->Position().x + 5);
  const size_t born = Events("eyeBorn").size();
  again->Dead();
  ASSERT_GE(Until([&] { return !again->gameObject().activeSelf(); }, 120), 0);
  EXPECT_EQ(Events("eyeBorn").size(), born);
}

// How the eye's dashes play against players who only defend. Its horizontal dash runs through the
// knight, bounces off the screen's edge and comes back from behind: a knight who holds the shield
// and never turns is worn down from behind; one who turns to face the eye after each pass
// (a quarter second to react) blocks it and outlasts a minute of it, growth and split included;
// one who also raises the shield late, as the eye comes back, parries it.
namespace {
struct Defence {
  float secondsStanding = 0;  // until the knight fell, or the whole bout
  int blocked = 0, hurt = 0, parried = 0;
};
enum class Player { HoldsTheShield, Turns, TurnsAndRaisesLate };
}  // namespace

class EyeDefenceTest : public EnemyEyeTest {
 protected:
  static constexpr int c_reactionFrames = 15;

  Defence Bout(Player player, float seconds) {
    EXPECT_NE(SpawnEye(knight->Position().x + 6), nullptr);
    Do("press", "shield");
    bool shield = true;
    int behindFor = 0;
    const std::string me = knight->gameObject().name();
    const size_t blocks0 = Events("block").size(), hurts0 = Events("hurt", "target", me).size();
    const size_t parries0 = Events("parry").size();
    std::vector<Eye*> eyes;
    int f = 0;
    for (; f < static_cast<int>(seconds * 60) && !knight->IsDead(); ++f) {
      // The nearest eye: it grows and splits, so there may be several.
      eyes.clear();
      game->GetScene().FindObjectsOfType(eyes);
      Eye* eye = nullptr;
      for (Eye* e : eyes)
        if (!e->IsDead() && (!eye || std::fabs(e->Position().x - knight->Position().x) <
                                         std::fabs(eye->Position().x - knight->Position().x)))
          eye = e;
      if (player != Player::HoldsTheShield && eye) {
        const float dx = eye->Position().x - knight->Position().x;
        const int toward = dx > 0 ? 1 : -1;
        behindFor = toward != knight->FacingDir() && std::fabs(dx) > 0.8f ? behindFor + 1 : 0;
        if (behindFor > c_reactionFrames) {
          // It has passed: let the shield go and turn to face it.
          if (shield) Do("release", "shield");
          shield = false;
          Do("stick", toward > 0 ? "1" : "-1");
        } else {
          Do("stick", "0");
          // The late raise waits until the dash is a few frames from the shield.
          const bool close = std::fabs(dx) < 25 * 0.12f + 0.5f;
          const bool raise = player == Player::Turns || close || eye->CurrentStateId() != S::DASH;
          if (raise != shield) Do(raise ? "press" : "release", "shield");
          shield = raise;
        }
      }
      game->RunFrame(1.0f / 60);
    }
    Defence d;
    d.secondsStanding = static_cast<float>(f) / 60;
    d.blocked = static_cast<int>(Events("block").size() - blocks0);
    d.hurt = static_cast<int>(Events("hurt", "target", me).size() - hurts0);
    d.parried = static_cast<int>(Events("parry").size() - parries0);
    return d;
  }
};

TEST_F(EyeDefenceTest, AKnightWhoNeverTurnsIsWornDownFromBehind) {
  const Defence d = Bout(Player::HoldsTheShield, 60);
  EXPECT_LT(d.secondsStanding, 60.0f);
  EXPECT_GT(d.blocked, 0);  // the passes from the front are blocked...
  EXPECT_GT(d.hurt, 3);     // ...the ones back from behind land
}

TEST_F(EyeDefenceTest, AKnightWhoTurnsAfterEachPassOutlastsAMinuteOfTheEye) {
  const Defence d = Bout(Player::Turns, 60);
  EXPECT_GE(d.secondsStanding, 60.0f);
  EXPECT_FALSE(knight->IsDead());
  EXPECT_GT(d.blocked, 5 * d.hurt) << "hurt " << d.hurt << ", blocked " << d.blocked;
}

TEST_F(EyeDefenceTest, AKnightWhoTurnsAndRaisesTheShieldLateParriesTheEye) {
  const Defence d = Bout(Player::TurnsAndRaisesLate, 30);
  EXPECT_GE(d.parried, 1);
  EXPECT_EQ(d.hurt, 0);
  EXPECT_FLOAT_EQ(knight->CurHP(), knight->RunTimeBasicData.maxHp);
}
