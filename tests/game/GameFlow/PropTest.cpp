// A pickup's touch rules on the training ground: only the knight's touch counts, only while the
// run goes on and the knight is on its feet, and only once it has landed; a touch that did not
// count has to be made again.
#include <string>

#include "content/Prefabs.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Character/CharacterKind.h"
#include "game/GameFlow/Props.h"
#include "game/Systems/GameStateMgr.h"
#include "tests/game/Enemies/EnemyFixture.h"

namespace {
class PropTest : public EnemyFixture {
 protected:
  ArmorProp* Armor(float x, float y) {
    const CharacterKind* k = CharacterKinds::Find("ArmorProp");
    EXPECT_NE(k, nullptr);
    std::string error;
    vt::GameObject* go = k->build(game->GetScene(), *k, error);
    EXPECT_NE(go, nullptr) << error;
    go->transform().SetPosition({x, y, 0});
    return go->GetComponent<ArmorProp>();
  }
  float Def() const { return knight->RunTimeBasicData.def; }
};
}  // namespace

// Put down where the knight stands, the pickup counts only in a running game with the knight on
// its feet; when it did not count, it keeps lying there under the knight.
TEST_F(PropTest, TakenOnlyInARunningGameByAKnightOnItsFeet) {
  struct Row {
    const char* name;
    E_GameState game;
    E_PlayerState player;
    bool taken;
  };
  const Row rows[] = {{"running", E_GameState::Run, E_PlayerState::Normal, true},
                      {"paused", E_GameState::Pause, E_PlayerState::Normal, false},
                      {"knight down", E_GameState::Run, E_PlayerState::Down, false},
                      {"knight dead", E_GameState::Run, E_PlayerState::Dead, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameStateMgr* gs = GameStateMgr::Instance();
    gs->SetCurGameState(row.game);
    gs->SetCurPlayerState(row.player);
    const float def = Def();
    ArmorProp* p = Armor(knight->Position().x, Prefabs::kGroundY);
    vt::ObjectRef<ArmorProp> ref(p);
    Frames(5);
    gs->SetCurGameState(E_GameState::Run);
    gs->SetCurPlayerState(E_PlayerState::Normal);
    Frames(5);
    EXPECT_EQ(!ref, row.taken);
    EXPECT_FLOAT_EQ(Def(), def + (row.taken ? 1.0f : 0.0f));
    if (ref) game->GetScene().Destroy(&ref->gameObject());
    Frames(1);
  }
}

// Flung onto the knight, it lands at its feet untaken; walked off and back onto, it counts.
TEST_F(PropTest, AFallingPickupCountsOnlyOnATouchAfterItLands) {
  const float def = Def();
  ArmorProp* p = Armor(knight->Position().x, Prefabs::kGroundY + 3.0f);
  vt::ObjectRef<ArmorProp> ref(p);
  ASSERT_GE(Until([&] { return ref && ref->IsResting() && ref->transform().position().y < Prefabs::kGroundY + 0.05f; }, 120), 0);
  Frames(10);
  ASSERT_TRUE(ref) << "taken while it fell";
  EXPECT_FLOAT_EQ(Def(), def);
  Do("stick", "1");
  Frames(30);
  Do("stick", "-1");
  ASSERT_GE(Until([&] { return !ref; }, 120), 0) << "never taken when walked onto again";
  Do("stick", "0");
  EXPECT_FLOAT_EQ(Def(), def + 1);
}
