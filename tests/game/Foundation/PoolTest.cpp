// Pool counts and limits, and the reset of pooled effects on hand-out.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/Foundation/BasePool.h"
#include "game/Systems/PoolMgr.h"

namespace {
struct Item : vt::Component {};
class ItemPool : public BasePool<Item> {};

vt::Scene::Template ItemTemplate() {
  return [](vt::Scene& s) {
    vt::GameObject* go = s.CreateGameObject("Item");
    go->AddComponent<Item>();
    return go;
  };
}

// Counts the StopParticles calls, which makes the pool's resets visible to the test.
struct Spy : ParticleEffect {
  int stops = 0;
  void StopParticles() override { ++stops; }
};
}  // namespace

// The fourth argument of Init is the number built up front: 2 gives a total of 2, all inactive
// children of the pool's object.
TEST(PoolTest, PreloadWaitsInactiveInTheReserve) {
  vt::Scene s;
  auto* pool = s.CreateGameObject("pool")->AddComponent<ItemPool>();
  pool->Init(ItemTemplate(), 2, 5, 2, true);
  EXPECT_EQ(pool->TotalCount(), 2);
  EXPECT_EQ(pool->InactiveCount(), 2);
  EXPECT_EQ(pool->ActiveCount(), 0);
  for (auto* child : pool->gameObject().children()) EXPECT_FALSE(child->activeSelf());
}

// With a limit of 1, both items can be out at once. Returning a fills the reserve, so returning b
// finds it full and b is destroyed, leaving a total of 1. The scene is flushed before the children
// are counted, so that the destroyed object is gone from the list.
TEST(PoolTest, LimitOneCreatesASecondAndDestroysItOnReturn) {
  vt::Scene s;
  auto* pool = s.CreateGameObject("pool")->AddComponent<ItemPool>();
  pool->Init(ItemTemplate(), 1, 1, 0, true);
  Item* a = pool->Get();
  Item* b = pool->Get();  // the limit only caps the reserve
  ASSERT_NE(a, b);
  EXPECT_EQ(pool->ActiveCount(), 2);
  pool->Release(a);
  pool->Release(b);
  s.FlushDestroyed();
  EXPECT_EQ(pool->InactiveCount(), 1);
  EXPECT_EQ(pool->TotalCount(), 1);
  EXPECT_EQ(pool->gameObject().children().size(), 1u);
}

// The reserve works last in, first out: a then b go in, so b comes out first. The repeated return
// of b leaves the count at 2, not 3; a second entry would let one item be handed to two users.
TEST(PoolTest, GetReturnsTheMostRecentlyReturnedAndDoubleReturnIsRefused) {
  vt::Scene s;
  auto* pool = s.CreateGameObject("pool")->AddComponent<ItemPool>();
  pool->Init(ItemTemplate(), 2, 5, 0, true);
  Item* a = pool->Get();
  Item* b = pool->Get();
  pool->Release(a);
  pool->Release(b);
  pool->Release(b);  // already in the reserve
  EXPECT_EQ(pool->InactiveCount(), 2);
  EXPECT_EQ(pool->Get(), b);
  EXPECT_TRUE(b->gameObject().activeSelf());
}

TEST(PoolTest, ClearDestroysTheReserve) {
  vt::Scene s;
  auto* pool = s.CreateGameObject("pool")->AddComponent<ItemPool>();
  pool->Init(ItemTemplate(), 2, 5, 3, true);
  pool->Clear();
  s.FlushDestroyed();
  EXPECT_EQ(pool->TotalCount(), 0);
  EXPECT_TRUE(pool->gameObject().children().empty());
}

// The prefabs are set before Init, which builds the pools and preloads them: 4 shadows and 2 hurt
// effects are waiting straight afterwards.
TEST(PoolMgrTest, PoolsPerKindWithTheirSizesAndResetOnHandOut) {
  vt::Scene s;
  PoolMgr* mgr = s.CreateGameObject("PoolMgr")->AddComponent<PoolMgr>();
  for (int i = 0; i < 5; ++i)
    mgr->m_particleEffectPrefabList.push_back([](vt::Scene& sc) {
      vt::GameObject* go = sc.CreateGameObject("Effect");
      go->AddComponent<Spy>();
      return go;
    });
  mgr->m_shadowPrefab = [](vt::Scene& sc) {
    vt::GameObject* go = sc.CreateGameObject("Shadow");
    go->AddComponent<Shadow>();
    return go;
  };
  mgr->Init();
  EXPECT_EQ(mgr->ShadowPoolOf()->InactiveCount(), 4);
  EXPECT_EQ(mgr->ShadowPoolOf()->MaxSize(), 8);
  EXPECT_EQ(mgr->ParticlePoolOf(E_EffectType::HurtEffect)->InactiveCount(), 2);
  EXPECT_EQ(mgr->ParticlePoolOf(E_EffectType::AttackEffect)->MaxSize(), 4);
  // None and Count are no effect kinds, so asking for them gives null instead of reaching a pool.
  EXPECT_EQ(mgr->GetParticleEffect(E_EffectType::None), nullptr);
  EXPECT_EQ(mgr->GetParticleEffect(E_EffectType::Count), nullptr);

  // The cast holds because every effect prefab above adds a Spy.
  auto* fx = static_cast<Spy*>(mgr->GetParticleEffect(E_EffectType::AttackEffect));
  ASSERT_NE(fx, nullptr);
  // Leaves the effect dirty, marked as playing and with a mirrored, stretched scale, before
  // returning it. The same object must come back with the flag cleared and a scale of 1, 1, 1, or
  // one user's changes would show up in the next use.
  fx->IsPlaying = true;
  fx->transform().SetLocalScale({-3, 2, 1});
  mgr->ReleaseParticleEffect(fx, E_EffectType::AttackEffect);
  auto* again = static_cast<Spy*>(mgr->GetParticleEffect(E_EffectType::AttackEffect));
  EXPECT_EQ(again, fx);
  EXPECT_FALSE(again->IsPlaying);
  EXPECT_EQ(again->transform().localScale(), vt::Vec3(1, 1, 1));
  // Counted over the whole cycle of two hand-outs and one return, so the check does not fix which
  // of these steps stops the particles.
  EXPECT_GE(again->stops, 2);

  Shadow* sh = mgr->GetShadow();
  ASSERT_NE(sh, nullptr);
  sh->SetRecycle();  // returns itself through the manager
  // One of the 4 preloaded shadows went out, leaving 3; a count of 4 again shows it went back to
  // the reserve and was not destroyed.
  EXPECT_EQ(mgr->ShadowPoolOf()->InactiveCount(), 4);
  EXPECT_FALSE(sh->gameObject().activeSelf());
}
