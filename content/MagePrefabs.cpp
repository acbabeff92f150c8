/*
 * Builds the magican's bolt and hangs the extra child objects on an enemy that already carries its
 * mage component. FinishMagican adds the muzzle and installs a BulletGo callback, which later
 * hands out a parked bolt or calls BuildBolt for a new one. FinishLightningMage lays a ground mark
 * and a row of strikes over the rectangle of the last attack entry. Clip and data lookups come
 * before the objects that need them, and a failed step returns null or false to its caller.
 */
#include "content/MagePrefabs.h"

#include "game/Character/HitResolution.h"

#include <algorithm>
#include <memory>

#include "content/ClipLibrary.h"
#include "content/Prefabs.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/CharacterDataLoader.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/Enemy_Normal_Human_LightningMage.h"
#include "game/Enemies/Enemy_Normal_Human_Magican.h"
#include "game/Enemies/Magican_Bullet.h"

namespace {

int Layer(const char* name) { return vt::Layers::NameToLayer(name); }

// Where the bolt leaves the orb on the cast's strike frame, from the pivot.
constexpr vt::Vec2 kMuzzle{1.47f, 1.50f};
// The falling bolts stand this far apart along the lightning's rectangle.
constexpr float kStrikeSpacing = 1.8f;

// A layer belongs to a whole object, so each box gets a child of its own: the bolt's root stays on
// Bullet while its boxes sit on other layers.
vt::BoxCollider2D* Trigger(vt::Scene& scene, vt::GameObject* parent, const char* name, const char* layer, vt::Vec2 size) {
  vt::GameObject* go = scene.CreateGameObject(name, parent);
  go->SetLayer(Layer(layer));
  auto* b = go->AddComponent<vt::BoxCollider2D>(size);
  b->SetIsTrigger(true);
  return b;
}

// The data is loaded once and kept in a static, so the returned pointer stays valid between calls.
// A failed load is not remembered: the next call tries again and reports its own error. Entry 0 is
// read without a size check and rests on the need of one attack given to the loader.
const AttackData* BoltAttack(std::string& error) {
  static std::shared_ptr<CharacterData> data;
  if (!data) {
    auto d = std::make_shared<CharacterData>();
    if (!LoadCharacterData("bolt", {.attacks = 1}, *d, error)) return nullptr;
    data = d;
  }
  return &data->attackDataList[0];
}

// Comes back inactive, so nothing is drawn until something activates it.
vt::GameObject* Effect(vt::Scene& scene, vt::GameObject& parent, const char* name, const std::shared_ptr<vt::AnimatorController>& c,
                       const char* first, vt::Vec2 at, int order) {
  vt::GameObject* go = scene.CreateGameObject(name, &parent);
  go->transform().SetLocalPosition({at.x, at.y, 0});
  auto* r = go->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(first));
  r->SetSortingLayerName("Effect");
  r->SetSortingOrder(order);
  go->AddComponent<vt::Animator>(c);
  go->SetActive(false);
  return go;
}

}  // namespace

namespace MagePrefabs {

// Both lookups run before the object is created, so a failure leaves no half-built bolt in the
// scene.
vt::GameObject* BuildBolt(vt::Scene& scene, std::string& error) {
  const AttackData* attack = BoltAttack(error);
  if (!attack) return nullptr;
  auto controller = ClipLibrary::Controller("bolt", error);
  if (!controller) return nullptr;

  vt::GameObject* go = scene.CreateGameObject("Magican_Bullet");
  go->SetLayer(Layer("Bullet"));  // what makes it parryable
  auto* rb = go->AddComponent<vt::Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetFreezeRotation(true);
  go->AddComponent<vt::CircleCollider2D>(0.12f)->SetFriction(0);  // the solid part: walls stop it
  // The boxes reach 0.25 and 0.3 ahead of the centre, the solid circle only 0.12, so they overlap
  // a target before the solid part gets there.
  Trigger(scene, go, "Attackable", "Attackable", {0.5f, 0.4f});
  Trigger(scene, go, "Damageable", "Damageable", {0.6f, 0.5f});

  auto* sprite = go->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find("bolt/fly/0"));
  sprite->SetSortingLayerName("Effect");
  sprite->SetSortingOrder(8);
  go->AddComponent<vt::Animator>(controller)->Play("fly");
  go->AddComponent<MoveComponent>();
  go->AddComponent<RenderComponent>();
  go->AddComponent<Magican_Bullet>()->m_attackData = *attack;
  return go;
}

bool FinishMagican(vt::Scene& scene, vt::GameObject& go, std::string& error) {
  auto* mage = go.GetComponent<Enemy_Normal_Human_Magican>();
  if (!mage) {
    error = "the magican template has no magican";
    return false;
  }
  vt::GameObject* muzzle = scene.CreateGameObject(Enemy_Normal_Human_Magican::c_bulletPosName, &go);
  muzzle->transform().SetLocalPosition({kMuzzle.x, kMuzzle.y, 0});
  // Tried here although the results are dropped: bad bolt data or clips fail the template now, not
  // at the first shot.
  if (!BoltAttack(error) || !ClipLibrary::Controller("bolt", error)) return false;
  // Each magican reuses its own bolts: a parked one flies again before a new one is built.
  auto parked = std::make_shared<std::vector<vt::ObjectRef<vt::GameObject>>>();
  // The list is captured by shared pointer: it lives as long as the callback, and copies of the
  // callback share it.
  mage->BulletGo = [parked](vt::Scene& s) -> vt::GameObject* {
    // Parked means inactive but not destroyed. Bolts still in flight are active and passed over,
    // so a bolt has to be deactivated to be used again.
    for (const auto& ref : *parked)
      if (vt::GameObject* g = ref.Get(); g && !g->IsDestroyed() && !g->activeSelf()) {
        g->SetActive(true);
        return g;
      }
    // Reached only when no bolt was parked, so dead references are dropped just before the list
    // can grow.
    std::erase_if(*parked, [](const vt::ObjectRef<vt::GameObject>& r) { return !r.Get(); });
    std::string e;
    vt::GameObject* bolt = BuildBolt(s, e);
    if (!bolt) {
      vt::Log::Errorf("bolt template: {}", e);
      return nullptr;
    }
    if (auto* b = bolt->GetComponent<Magican_Bullet>()) b->MarkPooled();
    parked->push_back(bolt);
    return bolt;
  };
  return true;
}

// The character data must already be on the mage, because the sizes below are computed once from
// it. A missing component, missing data and an empty attack list all give the same error.
bool FinishLightningMage(vt::Scene& scene, vt::GameObject& go, std::string& error) {
  auto* mage = go.GetComponent<Enemy_Normal_Human_LightningMage>();
  const CharacterData* data = mage ? mage->GetCharacterData() : nullptr;
  if (!data || data->attackDataList.empty()) {
    error = "characters/lightning_mage.json: attackDataList: the lightning needs its entry (the last one)";
    return false;
  }
  auto controller = ClipLibrary::Controller("lightning", error);
  if (!controller) return false;
  // Local to the mage facing right; the mage's mirroring turns them with it.
  const vt::Rect r = HitResolution::AttackRect(data->attackDataList.back(), {0, 0}, 1);
  vt::GameObject* mark = Effect(scene, go, Enemy_Normal_Human_LightningMage::c_lightningMarkName, controller, "lightning/mark/0",
                                {r.center().x, 0.02f}, 2);
  // Stretches the mark to the rectangle's width. For example, a 128 px frame is 2 units wide at 64
  // px a unit, so a rectangle of 5.4 gives a scale of 2.7. The width test avoids a division by
  // zero.
  if (const vt::SpriteFrame* f = vt::SpriteLibrary::Find("lightning/mark/0"); f && f->sizePx.x > 0)
    mark->transform().SetLocalScale({r.width / (f->sizePx.x / Prefabs::kPixelsPerUnit), 1, 1});
  // Rounds to the nearest count, with at least one strike: a width of 5.4 gives 3, and 0.5 rounds
  // to 0 and is raised to 1.
  const int n = std::max(1, static_cast<int>(r.width / kStrikeSpacing + 0.5f));
  for (int i = 0; i < n; ++i) {
    // Each strike stands in the middle of its equal share. With xMin 1, width 5.4 and three
    // strikes, x is 1.9, 3.7 and 5.5.
    const float x = r.xMin() + r.width * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    vt::GameObject* s = Effect(scene, go, Enemy_Normal_Human_LightningMage::c_lightningStrikeName, controller,
                               "lightning/strike/0", {x, 0}, 12);
    if (i % 2) s->transform().SetLocalScale({-1, 1, 1});  // neighbours fork the other way
  }
  return true;
}

}  // namespace MagePrefabs
