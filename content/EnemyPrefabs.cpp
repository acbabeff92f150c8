#include "content/EnemyPrefabs.h"

#include <algorithm>

#include <map>
#include <memory>
#include <vector>

#include "content/ClipLibrary.h"
#include "content/Prefabs.h"
#include "engine/anim/Animator.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/CharacterDataLoader.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Effects/HitEffect.h"
#include "game/Effects/StunEffect.h"
#include "game/Enemies/EnemyChargerBase.h"
#include "game/Systems/AudioComponent.h"
#include "game/UI/EnemyHpWorldUI.h"
#include "game/UI/WorldFillImage.h"

namespace {

int Layer(const char* name) { return vt::Layers::NameToLayer(name); }

using EnemyPrefabs::Box;
using EnemyPrefabs::Data;

void Body(vt::Scene& scene, vt::GameObject* go, const KindBody& s) {
  auto* rb = go->AddComponent<vt::Rigidbody2D>();
  rb->SetFreezeRotation(true);
  rb->SetGravityScale(s.gravityScale);  // 3: the fall the knight has; 0 floats
  Box(go, s.size, {0, s.centerY}, false)->SetFriction(0);

  vt::GameObject* hurt = scene.CreateGameObject("Damageable", go);
  hurt->SetLayer(Layer("Damageable"));
  Box(hurt, s.hurtSize, {0, s.hurtCenterY}, true);

  EnemyPrefabs::Probes(scene, go, s);
}

// The small bar over the head: back, trailing fill, value fill, all pivoting on their left ends.
// A stun's stars orbit just above it (the orbit reaches 23 px either side of its centre and the
// bar is 16 px tall): both stay readable while an enemy is dazed.
constexpr float kHealthBarAboveHead = 0.35f;
constexpr float kStunStarsAboveHealthBar = (8 + 23 + 4) / Prefabs::kPixelsPerUnit;
// The highest a bar sits above the feet: at the battle zoom (half height 6) the HUD's top band
// (the kill counter and its +N) reaches down to 3.76 above the feet, and a tall enemy standing
// under the counter must keep its bar readable. The magican's hat would put its bar at 4.35.
constexpr float kHighestHealthBar = 3.6f;
void HealthBar(vt::Scene& scene, vt::GameObject* enemy, float y) {
  constexpr float kPx = 1.0f / Prefabs::kPixelsPerUnit;
  constexpr float kBackWidth = 104 * kPx, kInset = 4 * kPx;
  vt::GameObject* bar = scene.CreateGameObject("EnemyHpWorldUI", enemy);
  bar->transform().SetLocalPosition({0, y, 0});
  vt::GameObject* back = scene.CreateGameObject("Hp_Bg", bar);
  back->transform().SetLocalPosition({-kBackWidth / 2, 0, 0});
  auto layer = [](vt::SpriteRenderer* r, int order) {
    r->SetSortingLayerName("Effect");
    r->SetSortingOrder(order);
  };
  layer(back->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find("ui/enemy_hp_back")), 20);
  auto fill = [&](const char* name, const char* frame, int order) {
    vt::GameObject* f = scene.CreateGameObject(name, back);
    f->transform().SetLocalPosition({kInset, 0, 0});
    layer(f->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(frame)), order);
    f->AddComponent<WorldFillImage>();
  };
  fill("img_hpEffect", "ui/enemy_hp_trail", 21);
  fill("img_hpValue", "ui/enemy_hp_fill", 22);
  bar->AddComponent<EnemyHpWorldUI>();
}

}  // namespace

vt::GameObject* BuildEnemy(vt::Scene& scene, E_EnemyType type, std::string& error) {
  const CharacterKind* kind = KindOf(type);
  if (!kind || !kind->Built()) {
    error = std::string("no enemy template for kind ") + ToString(type);
    return nullptr;
  }
  return kind->build(scene, *kind, error);
}

namespace EnemyPrefabs {

std::shared_ptr<const CharacterData> Data(const CharacterKind& k, std::string& error) {
  static std::map<std::string, std::shared_ptr<const CharacterData>> cache;
  if (auto it = cache.find(k.data); it != cache.end()) return it->second;
  auto d = std::make_shared<CharacterData>();
  if (!LoadCharacterData(k.data, k.needs, *d, error)) return nullptr;
  cache[k.data] = d;
  return d;
}

vt::BoxCollider2D* Box(vt::GameObject* go, vt::Vec2 size, vt::Vec2 offset, bool trigger) {
  auto* b = go->AddComponent<vt::BoxCollider2D>(size);
  b->SetOffset(offset);
  b->SetIsTrigger(trigger);
  return b;
}

void Probes(vt::Scene& scene, vt::GameObject* go, const KindBody& s) {
  vt::GameObject* feet = scene.CreateGameObject("GroundCheck", go);
  feet->transform().SetLocalPosition({0, s.feetY + 0.03f, 0});
  vt::GameObject* front = scene.CreateGameObject("WallFrontCheck", go);
  front->transform().SetLocalPosition({s.wallProbeX, s.centerY, 0});
  auto* probes = go->AddComponent<CollisionCheckComponent>();
  probes->GroundLayer = vt::Layers::GetMask({"Ground"});
  probes->GroundCheck = feet;
  probes->GroudCheckRadius = 0.12f;
  probes->WallFrontCheck = front;
  probes->WallCheckDis = 0.25f;
}

void Dress(vt::GameObject* go, const CharacterKind& kind, const KindBody& s, const std::string& firstFrame,
           std::shared_ptr<vt::AnimatorController> controller) {
  auto* sprite = go->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(firstFrame));
  sprite->SetSortingLayerName("Character");
  sprite->SetSortingOrder(s.sortingOrder);
  go->AddComponent<vt::Animator>(std::move(controller));
  go->AddComponent<MoveComponent>();
  go->AddComponent<RenderComponent>();
  go->AddComponent<AudioComponent>()->m_clip = kind.sounds;
  go->AddComponent<vt::ImpulseSource>();
}

void StunMark(vt::Scene& scene, vt::GameObject* go, float y) {
  vt::GameObject* stun = scene.CreateGameObject("StunEffect", go);
  stun->transform().SetLocalPosition({0, y, 0});
  auto* stars = stun->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find("fx/stun_stars/0"));
  stars->SetSortingLayerName("Effect");
  stars->SetSortingOrder(5);
  stun->AddComponent<StunEffect>();
}

const KindBody* Body(const CharacterKind& kind, std::string& error) {
  static std::map<std::string, KindBody> cache;
  if (auto it = cache.find(kind.data); it != cache.end()) return &it->second;
  KindBody body;
  if (!LoadKindBody(kind.data, body, error)) return nullptr;
  return &cache.emplace(kind.data, body).first->second;
}

vt::GameObject* Build(vt::Scene& scene, const CharacterKind& kind, AddCharacter add, std::string& error) {
  const KindBody* s = Body(kind, error);
  if (!s) return nullptr;
  auto data = Data(kind, error);
  if (!data) return nullptr;
  auto controller = ClipLibrary::Controller(kind.data, error);
  if (!controller) return nullptr;

  vt::GameObject* go = scene.CreateGameObject(kind.name);
  go->SetLayer(Layer("Enemy"));
  go->transform().SetPosition({0, Prefabs::kGroundY + s->spawnHeight, 0});
  ::Body(scene, go, *s);
  if (s->HasContactAttack()) {
    vt::GameObject* attack = scene.CreateGameObject(EnemyChargerBase::c_attackGoName, go);
    attack->SetLayer(Layer("Attackable"));
    if (s->contactRadius > 0) {
      auto* c = attack->AddComponent<vt::CircleCollider2D>(s->contactRadius);
      c->SetOffset(s->contactCenter);
      c->SetIsTrigger(true);
    } else {
      Box(attack, s->contactSize, s->contactCenter, true);
    }
  }

  Dress(go, kind, *s, kind.data + "/idle/0", controller);

  EnemyCharacterBase* enemy = add(*go);
  enemy->m_characterData = data;
  go->AddComponent<HitEffect>();
  // After the character: the mark finds it when it wakes.
  // Over the small bar; a boss has none (its bar is the HUD's), so its stars turn just over its head.
  const float barY = std::min(s->stunMarkY + kHealthBarAboveHead, kHighestHealthBar);
  StunMark(scene, go, barY + (kind.boss ? 0.0f : kStunStarsAboveHealthBar));
  // A boss's health is the HUD's wide bar instead.
  if (!kind.boss) HealthBar(scene, go, barY);
  return go;
}

vt::Scene::Template Template(const CharacterKind& kind) {
  return [kind](vt::Scene& scene) -> vt::GameObject* {  // a copy: outlives a test's registration
    std::string error;
    vt::GameObject* go = kind.build ? kind.build(scene, kind, error) : nullptr;
    if (!go) vt::Log::Errorf("enemy template {}: {}", kind.name, error);
    return go;
  };
}

}  // namespace EnemyPrefabs
