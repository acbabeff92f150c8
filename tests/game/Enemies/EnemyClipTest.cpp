// The enemies' authored animations and tuning, read the way the game reads them: every swing
// gives at least 0.35 s of wind-up before it strikes, every charge from rest at least as long a
// crouch, and every attack entry has its swing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/ClipLibrary.h"
#include "content/EnemyPrefabs.h"
#include "engine/core/Assets.h"
#include "game/Character/CharacterDataLoader.h"
#include "game/Enemies/EnemyChargerBase.h"
#include "game/Enemies/Enemy_Boss_Human_States.h"
#include "game/Enemies/Enemy_Easy_Soul.h"
#include "game/Enemies/Enemy_Boss_Minotaur_States.h"
#include "game/Enemies/Enemy_Easy_Wolf.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye_States.h"

namespace {
constexpr float kMinWindUp = 0.35f;
constexpr float kBossWindUp = 0.6f;

void UseAssets() {
  vt::Assets::SetRoots({std::string(VANTOREL_BINARY_DIR) + "/assets", std::string(VANTOREL_SOURCE_DIR) + "/assets"});
}
}  // namespace

TEST(EnemyClipTest, EverySwingWindsUpAtLeastThirtyFiveHundredthsOfASecond) {
  UseAssets();
  ClipLibrary::Clear();
  // Every attack clip of a kind and the event that lands it: swings strike on "AttackActionTrigger",
  // the magican's cast fires on "RangeAttackTrigger". The lightning, the mages' heaviest blow,
  // gives more warning than a plain swing.
  struct Kind {
    E_EnemyType type;
    size_t attackClips, entries;
    std::vector<const char*> states;
    float windUp = kMinWindUp;
  } kinds[] = {{E_EnemyType::Soul, 0, 1, {"idle", "windup", "run", "dead"}},
               {E_EnemyType::Wolf, 0, 1, {"idle", "windup", "run", "dead"}},
               {E_EnemyType::Skeleton, 3, 3, {"idle", "run", "dead"}},
               {E_EnemyType::Hat, 2, 2, {"idle", "run", "dead"}},
               {E_EnemyType::Magican, 2, 1, {"idle", "walk", "run", "attack_range", "stun", "hurt", "dead"}},
               {E_EnemyType::LightningMage, 3, 3, {"idle", "run", "attack_melee_derivative_0", "stun", "hurt", "dead"}},
               {E_EnemyType::Eye, 0, 1, {"idle", "run", "attack_ready", "dash", "hurt", "stun", "dead"}},
               // A boss's heavy blows give 0.6 s at least, beyond a common swing.
               {E_EnemyType::Human, 3, 3, {"idle", "run", "stun", "hurt", "dead", "shield_up", "shield_idle", "shield_bash"}, kBossWindUp}};
  for (const auto& k : kinds) {
    const std::string kind = KindOf(k.type)->data;
    SCOPED_TRACE(kind);
    std::string error;
    auto controller = ClipLibrary::Controller(kind, error);
    ASSERT_NE(controller, nullptr) << error;
    CharacterData data;
    ASSERT_TRUE(LoadCharacterData(kind, {}, data, error)) << error;
    size_t attacks = 0;
    for (const auto& [state, clip] : controller->States()) {
      if (state.rfind("attack_melee_", 0) != 0 && state != "attack_range") continue;
      ++attacks;
      SCOPED_TRACE(state);
      std::vector<float> strikes;
      for (const auto& e : clip->events())
        if (e.stringParameter == "AttackActionTrigger" || e.stringParameter == "RangeAttackTrigger") strikes.push_back(e.time);
      ASSERT_EQ(strikes.size(), 1u);
      const float windUp = state.rfind("attack_melee_derivative", 0) == 0 ? 0.6f : k.windUp;
      EXPECT_GE(strikes[0], windUp);
      EXPECT_LT(strikes[0], clip->length());
      EXPECT_FALSE(clip->loop());  // the state leaves at the clip's end
    }
    EXPECT_EQ(attacks, k.attackClips);
    // A swing per attack entry (the lightning's is the last); one contact entry for the chargers.
    EXPECT_EQ(data.attackDataList.size(), k.entries);
    for (const char* state : k.states) EXPECT_NE(controller->FindState(state), nullptr) << state;
  }
}

TEST(EnemyClipTest, BoltBurstsAndEndsItselfAndTheLightningMarksTheGroundUntilItFalls) {
  UseAssets();
  ClipLibrary::Clear();
  std::string error;
  auto bolt = ClipLibrary::Controller("bolt", error);
  ASSERT_NE(bolt, nullptr) << error;
  ASSERT_NE(bolt->FindState("fly"), nullptr);
  EXPECT_TRUE(bolt->FindState("fly")->loop());
  const auto& dead = bolt->FindState("dead");
  ASSERT_NE(dead, nullptr);
  EXPECT_FALSE(dead->loop());
  std::vector<float> over;
  for (const auto& e : dead->events())
    if (e.stringParameter == "BulletDeadAnimOver") over.push_back(e.time);
  ASSERT_EQ(over.size(), 1u);  // the bolt removes itself once, when its burst has played
  EXPECT_NEAR(over[0], dead->length(), 1e-3);
  auto lightning = ClipLibrary::Controller("lightning", error);
  ASSERT_NE(lightning, nullptr) << error;
  ASSERT_NE(lightning->FindState("mark"), nullptr);
  EXPECT_TRUE(lightning->FindState("mark")->loop());  // held as long as the cast gathers
  ASSERT_NE(lightning->FindState("strike"), nullptr);
  EXPECT_FALSE(lightning->FindState("strike")->loop());
}

// The chargers' attack is the charge itself: its wind-up is the crouch that takes the end of every
// rest, so it must last the minimum, fit in the shortest rest and have a pose that spans it.
TEST(EnemyClipTest, EveryChargeWindsUpAtLeastThirtyFiveHundredthsOfASecond) {
  UseAssets();
  ClipLibrary::Clear();
  EXPECT_GE(EnemyChargerBase::c_windUpDuration, kMinWindUp);
  struct Row {
    E_EnemyType type;
    const EnemyChargerBase::Tuning& tuning;
  } rows[] = {{E_EnemyType::Soul, Enemy_Easy_Soul().GetTuning()}, {E_EnemyType::Wolf, Enemy_Easy_Wolf().GetTuning()}};
  for (const auto& r : rows) {
    const CharacterKind* kind = KindOf(r.type);
    SCOPED_TRACE(kind->data);
    std::string error;
    auto controller = ClipLibrary::Controller(kind->data, error);
    ASSERT_NE(controller, nullptr) << error;
    const auto& windUp = controller->FindState(EnemyChargerBase::c_windUpAnim);
    ASSERT_NE(windUp, nullptr);
    EXPECT_FALSE(windUp->loop()) << "holds its last, coiled pose";
    EXPECT_GE(windUp->length() + 1e-3f, EnemyChargerBase::c_windUpDuration);
    EXPECT_NE(windUp, controller->FindState("idle"));
    EXPECT_GE(r.tuning.idleMin, EnemyChargerBase::c_windUpDuration) << "the crouch fits in the shortest rest";
    // Its charge and its blow are heard, each with a clip of its own that the kind carries.
    for (const char* sound : {r.tuning.chargeSound, r.tuning.blowSound}) {
      SCOPED_TRACE(sound);
      EXPECT_NE(std::find(kind->sounds.begin(), kind->sounds.end(), sound), kind->sounds.end());
    }
    EXPECT_STRNE(r.tuning.chargeSound, r.tuning.blowSound);
  }
  EXPECT_STRNE(Enemy_Easy_Soul().GetTuning().chargeSound, Enemy_Easy_Wolf().GetTuning().chargeSound);
}

// The eye's attacks have no swing clip: its dashes wind up through the 3 s telegraph, which has a
// pose per pattern, each dive after the first through its wait, and its explosion through the
// swelling before the blast.
TEST(EnemyClipTest, TheEyesDashesAndBlastWindUpLongEnoughToRead) {
  UseAssets();
  ClipLibrary::Clear();
  std::string error;
  auto controller = ClipLibrary::Controller(KindOf(E_EnemyType::Eye)->data, error);
  ASSERT_NE(controller, nullptr) << error;
  EXPECT_GE(Enemy_Normal_Monster_Eye_AttackReadyState::c_maxAttackReadyDuration, kMinWindUp);
  EXPECT_GE(Enemy_Normal_Monster_Eye_VerticalDashState::c_nextDashWaitDuration, kMinWindUp);
  for (const char* state : {"attack_ready", Enemy_Normal_Monster_Eye_AttackReadyState::c_diveTelegraphAnim, "dash", "idle", "run"}) {
    SCOPED_TRACE(state);
    const auto& clip = controller->FindState(state);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->loop()) << "held for as long as the state lasts";
  }
  EXPECT_NE(controller->FindState("attack_ready"), controller->FindState(Enemy_Normal_Monster_Eye_AttackReadyState::c_diveTelegraphAnim));
  const auto& dead = controller->FindState("dead");
  ASSERT_NE(dead, nullptr);
  EXPECT_FALSE(dead->loop());
  float start = -1, end = -1;
  for (const auto& e : dead->events()) {
    if (e.stringParameter == Enemy_Normal_Monster_Eye_DeadState::c_startDeadTriggerAction) start = e.time;
    if (e.stringParameter == Enemy_Normal_Monster_Eye_DeadState::c_endDeadTriggerAction) end = e.time;
  }
  EXPECT_GE(start, kMinWindUp);
  EXPECT_GT(end, start);
  EXPECT_LT(end, dead->length()) << "the blast ends before the death finishes";
}

// The shield boss's shield clips: the raised shield opens and closes its parry window and settles
// into its guard, and the bash that answers a parry coils at least as long as a heavy blow before
// it slams, then ends the bash.
TEST(EnemyClipTest, TheShieldBossRaisesItsShieldThroughItsParryWindowAndWindsUpItsBash) {
  UseAssets();
  ClipLibrary::Clear();
  using S = Enemy_Boss_Human_ShieldState;
  std::string error;
  auto controller = ClipLibrary::Controller(KindOf(E_EnemyType::Human)->data, error);
  ASSERT_NE(controller, nullptr) << error;
  auto at = [](const vt::AnimationClip& clip, const char* arg) {
    for (const auto& e : clip.events())
      if (e.stringParameter == arg) return e.time;
    return -1.0f;
  };
  const auto& up = controller->FindState("shield_up");
  ASSERT_NE(up, nullptr);
  EXPECT_FALSE(up->loop());
  const float open = at(*up, S::c_shieldParryStart), close = at(*up, S::c_shieldParryEnd), over = at(*up, S::c_shieldUpOver);
  EXPECT_GE(open, 0);
  EXPECT_GT(close, open);
  EXPECT_NEAR(close - open, 0.2f, 0.02f) << "as wide a window as the knight's own";
  EXPECT_GE(over, close);
  ASSERT_NE(controller->FindState("shield_idle"), nullptr);
  EXPECT_TRUE(controller->FindState("shield_idle")->loop()) << "held for as long as the shield lasts";
  const auto& bash = controller->FindState("shield_bash");
  ASSERT_NE(bash, nullptr);
  EXPECT_FALSE(bash->loop());
  EXPECT_NEAR(at(*bash, S::c_shieldParryAttackOver), bash->length(), 1e-3) << "the bash ends at the clip's end";
  // The slam itself is the art's strike mark.
  std::ifstream f(std::string(VANTOREL_BINARY_DIR) + "/assets/atlas/human.json");
  const auto atlas = nlohmann::json::parse(f, nullptr, false);
  ASSERT_FALSE(atlas.is_discarded());
  const float strike = atlas["animations"]["human/shield_bash"]["marks"]["strike"].get<float>();
  EXPECT_GE(strike, kBossWindUp);
  EXPECT_LT(strike, bash->length());
}

// The minotaur's heavy blows give a boss's warning; a swing may strike more than
// once ("AddAttackIndex" arms the second hit between two strikes). The minotaur's charges come
// only out of its telegraph, which lasts 1 s at the shortest (after a stun).
TEST(EnemyClipTest, TheBossesHeavyBlowsAndChargesWindUpAtLeastHalfASecond) {
  UseAssets();
  ClipLibrary::Clear();
  struct Row {
    E_EnemyType type;
    const char* clip;
    size_t strikes;
    float windUp;
  } rows[] = {
      {E_EnemyType::Minoraur, "attack_melee_0", 1, kBossWindUp},
      {E_EnemyType::Minoraur, "attack_melee_1", 2, kBossWindUp},
      {E_EnemyType::Minoraur, "attack_melee_derivative_0", 1, kBossWindUp},
  };
  for (const auto& r : rows) {
    const CharacterKind* kind = KindOf(r.type);
    ASSERT_NE(kind, nullptr);
    if (!kind->Built()) continue;  // a boss not built yet has no clips to check
    SCOPED_TRACE(std::string(kind->data) + " " + r.clip);
    std::string error;
    auto controller = ClipLibrary::Controller(kind->data, error);
    ASSERT_NE(controller, nullptr) << error;
    const auto& clip = controller->FindState(r.clip);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->loop());
    std::vector<float> strikes, arms;
    for (const auto& e : clip->events()) {
      if (e.stringParameter == "AttackActionTrigger") strikes.push_back(e.time);
      if (e.stringParameter == Enemy_Boss_Minotaur_AttackState::c_addAttackIndexTrigger) arms.push_back(e.time);
    }
    ASSERT_EQ(strikes.size(), r.strikes);
    EXPECT_GE(strikes[0], r.windUp);
    EXPECT_LT(strikes.back(), clip->length());
    ASSERT_EQ(arms.size(), r.strikes - 1);
    for (size_t i = 0; i < arms.size(); ++i) {
      EXPECT_GT(arms[i], strikes[i]);
      EXPECT_LT(arms[i], strikes[i + 1]);
    }
  }
  using Ready = Enemy_Boss_Minotaur_AttackReadyState;
  EXPECT_GE(Ready::c_forceEnterToDashStateReadyDuration, kBossWindUp);
  EXPECT_GE(Ready::s_attackReadyDurationRange.first, kBossWindUp);
  std::string error;
  auto minotaur = ClipLibrary::Controller(KindOf(E_EnemyType::Minoraur)->data, error);
  ASSERT_NE(minotaur, nullptr) << error;
  for (const char* state : {"attack_ready", "dash", "idle", "run", "stun"}) {
    SCOPED_TRACE(state);
    ASSERT_NE(minotaur->FindState(state), nullptr);
    EXPECT_TRUE(minotaur->FindState(state)->loop()) << "held for as long as the state lasts";
  }
  for (const char* state : {"hurt", "dead"}) EXPECT_NE(minotaur->FindState(state), nullptr) << state;
  // Five entries in their order: two steps, step 1's second hit, the charge, the close strike.
  CharacterData data;
  ASSERT_TRUE(LoadCharacterData(KindOf(E_EnemyType::Minoraur)->data, {}, data, error)) << error;
  EXPECT_EQ(data.attackDataList.size(), 5u);
}
