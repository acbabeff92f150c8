// The fight's small visual effects on their own: the hit and heal flash, the after-image's fade
// in scaled or real time, and the creature's dissolve. Tweens are advanced by hand, scaled and
// real time apart, so each case shows which clock an effect follows.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Effects/DisappearEffect.h"
#include "game/Effects/HitEffect.h"
#include "game/Systems/PoolMgr.h"
#include "game/Systems/Shadow.h"

namespace {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt::Time::Reset();
    vt::SetCurrentTweens(&tweens);
    PoolMgr::ResetInstance();
    scene.MakeCurrent();
  }
  void TearDown() override { vt::SetCurrentTweens(nullptr); }
  // `n` steps of `unscaled` real seconds each, of which the game clock sees `scaled`.
  void Advance(int n, float scaled, float unscaled) {
    for (int i = 0; i < n; ++i) tweens.Update(scaled, unscaled);
  }
  vt::SpriteRenderer* Sprite(const char* name) {
    return scene.CreateGameObject(name)->AddComponent<vt::SpriteRenderer>();
  }
  HitEffect* Flash() {
    vt::SpriteRenderer* r = Sprite("Flashing");
    auto* h = r->gameObject().AddComponent<HitEffect>();
    h->m_defalutColor = {1, 0, 0, 1};
    h->m_recoverColor = {0, 1, 0, 1};
    h->Start();
    return h;
  }
  static float Amount(const HitEffect* h) {
    return h->gameObject().GetComponent<vt::SpriteRenderer>()->GetFloat("_HitEffectAmount");
  }
  static vt::Color FlashColor(const HitEffect* h) {
    return h->gameObject().GetComponent<vt::SpriteRenderer>()->GetColor("_HitEffectColor");
  }

  vt::TweenManager tweens;
  vt::Scene scene;
};

}  // namespace

// A second hit 0.1 s into a flash starts it again from nothing and runs the whole 0.4 s, on real
// time: a frozen game clock (the hit-stop) does not hold it.
TEST_F(EffectsTest, ASecondHitRestartsTheFlashFromNothing) {
  HitEffect* h = Flash();
  h->Hurt(true);
  Advance(10, 0, 0.01f);
  EXPECT_GT(Amount(h), 0.5f);
  h->Hurt(true);
  EXPECT_FLOAT_EQ(Amount(h), 0);
  Advance(20, 0, 0.01f);  // the peak of the new flash
  EXPECT_NEAR(Amount(h), 1, 1e-3);
  Advance(19, 0, 0.01f);
  EXPECT_TRUE(h->IsFlashing()) << "the first flash's end must not cut the second short";
  Advance(2, 0, 0.01f);
  EXPECT_FALSE(h->IsFlashing());
  EXPECT_NEAR(Amount(h), 0, 1e-3);
}

// A heal switches the flash to the heal colour and lasts twice as long; a second heal leaves the
// colour alone, and the next hit brings the hit colour back.
TEST_F(EffectsTest, AHealSwitchesToTheHealColourOnce) {
  HitEffect* h = Flash();
  EXPECT_EQ(FlashColor(h), (vt::Color{1, 0, 0, 1}));
  h->Hurt(false);
  EXPECT_EQ(FlashColor(h), (vt::Color{0, 1, 0, 1}));
  Advance(79, 0, 0.01f);
  EXPECT_TRUE(h->IsFlashing());
  Advance(2, 0, 0.01f);
  EXPECT_FALSE(h->IsFlashing());

  auto* r = h->gameObject().GetComponent<vt::SpriteRenderer>();
  r->SetColor("_HitEffectColor", vt::Color{0, 0, 1, 1});  // a marker: only a real switch overwrites it
  h->Hurt(false);
  EXPECT_EQ(FlashColor(h), (vt::Color{0, 0, 1, 1}));
  h->Hurt(true);
  EXPECT_EQ(FlashColor(h), (vt::Color{1, 0, 0, 1}));
}

// An after-image fades on the game clock unless it was given a scale: then it fades and shrinks
// to life size on real time, whatever bullet time does.
TEST_F(EffectsTest, AfterImagesFadeOnTheClockTheirRecordSays) {
  struct Row {
    const char* name;
    vt::Vec3 scale;
    float alphaAfter;  // after ten steps of 0.05 s game time in 0.1 s real time, of a 2 s fade 1 -> 0
    float scaleAfter;
  };
  const Row rows[] = {{"life size: game clock", {1, 1, 1}, 0.75f, 1.0f},
                      {"parry echo: real time", {1.5f, 1.5f, 1.5f}, 0.5f, 1.25f}};
  ShadowArgs args;
  args.shadowEffect_DashShadowStartAlpha = 1;
  args.shadowEffect_DashShadowEndAlpha = 0;
  args.shadowEffect_DashShadowColorDuration = 2;
  args.shadowEffect_DashShadowAlphaEase = 1;  // linear
  vt::SpriteRenderer* source = Sprite("Source");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vt::GameObject* go = scene.CreateGameObject("Shadow");
    go->AddComponent<vt::SpriteRenderer>();
    auto* s = go->AddComponent<Shadow>();
    s->Init(args, source, {0, 0, 0}, -1, 0, row.scale);
    Advance(10, 0.05f, 0.1f);
    EXPECT_NEAR(s->Render()->color().a, row.alphaAfter, 1e-3);
    EXPECT_NEAR(go->transform().localScale().y, row.scaleAfter, 1e-3);
    EXPECT_NEAR(go->transform().localScale().x, -row.scaleAfter, 1e-3) << "facing left keeps its sign";
    s->KillTweens();
  }
}

// The dissolve copies the body's place, facing, tint and order, burns on real time to 1.1 over
// 1.5 s, across or downward as asked, and removes itself once, even when both run.
TEST_F(EffectsTest, TheDissolveTakesTheBodysPlaceAndBurnsAwayOnRealTime) {
  struct Row {
    const char* name;
    bool across, down;
  };
  const Row rows[] = {{"across", true, false}, {"downward", false, true}, {"both", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vt::SpriteRenderer* body = Sprite("Body");
    body->SetSortingLayerName("Character");
    body->SetSortingOrder(11);
    body->SetColor({1, 0.9f, 0.5f, 1});
    body->transform().SetPosition({7, -3, 0});
    body->transform().SetLocalScale({-1, 1, 1});
    vt::GameObject* go = scene.CreateGameObject("DisappearEffect");
    go->AddComponent<vt::SpriteRenderer>();
    auto* d = go->AddComponent<DisappearEffect>();
    d->Init(body, &body->transform(), row.across, row.down);
    auto* r = go->GetComponent<vt::SpriteRenderer>();
    EXPECT_EQ(r->material(), vt::Material::Dissolve);
    EXPECT_EQ(r->sortingOrder(), 12);
    EXPECT_EQ(r->sortingLayerName(), "Character");
    EXPECT_EQ(r->color(), body->color());
    EXPECT_EQ(go->transform().position(), (vt::Vec3{7, -3, 0}));
    EXPECT_FLOAT_EQ(go->transform().localScale().x, -1);
    EXPECT_EQ(r->GetColor("_OutlineColor"), d->m_defalutColor);

    Advance(75, 0, 0.01f);  // half way, the game clock stopped
    EXPECT_NEAR(d->DissolveAmount(), row.across ? 0.55f : 0.0f, 1e-3);
    EXPECT_NEAR(d->VerticalDissolve(), row.down ? 0.55f : 0.0f, 1e-3);
    EXPECT_FALSE(d->IsDestroyed());
    Advance(76, 0, 0.01f);
    EXPECT_TRUE(d->IsDestroyed());
    vt::ObjectRef<vt::GameObject> ref(go);
    scene.FlushDestroyed();
    EXPECT_FALSE(ref);
    scene.Destroy(&body->gameObject());
    scene.FlushDestroyed();
  }
}
