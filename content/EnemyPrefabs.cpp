#include "content/EnemyPrefabs.h"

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
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/CharacterDataLoader.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Effects/HitEffect.h"
#include "game/Effects/StunEffect.h"
#include "game/Enemies/Enemy_Easy_Soul.h"
#include "game/Enemies/Enemy_Easy_Wolf.h"
#include "game/Enemies/Enemy_Normal_Monster_Hat.h"
#include "game/Enemies/Enemy_Normal_Monster_Skeleton.h"
#include "game/Systems/AudioComponent.h"
#include "game/UI/EnemyHpWorldUI.h"
#include "game/UI/WorldFillImage.h"

namespace {

int Layer(const char* name) { return vt::Layers::NameToLayer(name); }

// World sizes: the art's pixels at 64 px a unit. Origins at the feet, except the soul, which
// hovers with its origin at its body centre (where its art is pinned).
struct Shape {
  const char* name;
  const char* kind;
  CharacterDataNeeds needs;
  vt::Vec2 body;          // solid box against the ground and walls
  float bodyCenterY;
  vt::Vec2 hurt;          // the "Damageable" box blows look for
  float hurtCenterY;
  float feetY;            // ground probe
  vt::Vec2 attack;        // the "Attackable" contact box; zero: no contact attack
  vt::Vec2 attackCenter;
  float stunMarkY;
  int sortingOrder;
  std::vector<std::string> clips;
};

const Shape* ShapeOf(E_EnemyType type) {
  static const std::map<E_EnemyType, Shape> shapes = {
      {E_EnemyType::Soul,
       {"Soul", "soul", {1, 0, 0, 0, 0, 1, 2}, {0.7f, 0.7f}, 0, {0.95f, 0.95f}, 0, -0.35f, {0.8f, 0.8f}, {0, 0}, 0.75f, 12,
        {"enemy_damage", "hitshield"}}},
      {E_EnemyType::Wolf,
       {"Wolf", "wolf", {1, 0, 0, 0, 0, 1, 2}, {1.9f, 1.3f}, 0.65f, {2.3f, 1.5f}, 0.75f, 0, {1.5f, 1.1f}, {0.45f, 0.6f}, 1.95f, 11,
        {"enemy_damage", "hitshield"}}},
      {E_EnemyType::Skeleton,
       {"Skeleton", "skeleton", {3, 0, 0, 0, 0, 1, 2}, {1.0f, 2.9f}, 1.45f, {1.3f, 2.9f}, 1.45f, 0, {0, 0}, {0, 0}, 3.3f, 10,
        {"enemy_damage", "hitshield"}}},
      // The body is the stunned bell (2 units wide at the base, flat top at 1.56): the block the
      // knight stands on. The hurt box covers the standing hat under its tall tip.
      {E_EnemyType::Hat,
       {"Hat", "hat", {2, 1, 0, 0, 0, 1, 2}, {1.8f, 1.56f}, 0.78f, {1.7f, 2.3f}, 1.15f, 0, {0, 0}, {0, 0}, 2.7f, 10,
        {"enemy_damage", "hitshield", "enemy_normal_monster_hat_attack"}}},
  };
  auto it = shapes.find(type);
  return it == shapes.end() ? nullptr : &it->second;
}

// Tuning records are read once per kind and shared by every enemy of it.
std::shared_ptr<const CharacterData> Data(const Shape& s, std::string& error) {
  static std::map<std::string, std::shared_ptr<const CharacterData>> cache;
  if (auto it = cache.find(s.kind); it != cache.end()) return it->second;
  auto d = std::make_shared<CharacterData>();
  if (!LoadCharacterData(s.kind, s.needs, *d, error)) return nullptr;
  cache[s.kind] = d;
  return d;
}

vt::BoxCollider2D* Box(vt::GameObject* go, vt::Vec2 size, vt::Vec2 offset, bool trigger) {
  auto* b = go->AddComponent<vt::BoxCollider2D>(size);
  b->SetOffset(offset);
  b->SetIsTrigger(trigger);
  return b;
}

void Body(vt::Scene& scene, vt::GameObject* go, const Shape& s) {
  auto* rb = go->AddComponent<vt::Rigidbody2D>();
  rb->SetFreezeRotation(true);
  rb->SetGravityScale(3.0f);  // the fall the knight has
  Box(go, s.body, {0, s.bodyCenterY}, false)->SetFriction(0);

  vt::GameObject* hurt = scene.CreateGameObject("Damageable", go);
  hurt->SetLayer(Layer("Damageable"));
  Box(hurt, s.hurt, {0, s.hurtCenterY}, true);

  vt::GameObject* feet = scene.CreateGameObject("GroundCheck", go);
  feet->transform().SetLocalPosition({0, s.feetY + 0.03f, 0});
  vt::GameObject* front = scene.CreateGameObject("WallFrontCheck", go);
  front->transform().SetLocalPosition({s.body.x / 2 + 0.05f, s.bodyCenterY, 0});

  auto* probes = go->AddComponent<CollisionCheckComponent>();
  probes->GroundLayer = vt::Layers::GetMask({"Ground"});
  probes->GroundCheck = feet;
  probes->GroudCheckRadius = 0.12f;
  probes->WallFrontCheck = front;
  probes->WallCheckDis = 0.25f;
}

// The small bar over the head: back, trailing fill, value fill, all pivoting on their left ends.
constexpr float kHealthBarAboveStunMark = 0.35f;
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

EnemyCharacterBase* AddKind(vt::GameObject* go, E_EnemyType type) {
  switch (type) {
    case E_EnemyType::Soul: return go->AddComponent<Enemy_Easy_Soul>();
    case E_EnemyType::Wolf: return go->AddComponent<Enemy_Easy_Wolf>();
    case E_EnemyType::Skeleton: return go->AddComponent<Enemy_Normal_Monster_Skeleton>();
    case E_EnemyType::Hat: return go->AddComponent<Enemy_Normal_Monster_Hat>();
    default: return nullptr;
  }
}

}  // namespace

vt::GameObject* BuildEnemy(vt::Scene& scene, E_EnemyType type, std::string& error) {
  const Shape* s = ShapeOf(type);
  if (!s) {
    error = std::string("no enemy template for kind ") + ToString(type);
    return nullptr;
  }
  auto data = Data(*s, error);
  if (!data) return nullptr;
  auto controller = ClipLibrary::Controller(s->kind, error);
  if (!controller) return nullptr;

  vt::GameObject* go = scene.CreateGameObject(s->name);
  go->SetLayer(Layer("Enemy"));
  go->transform().SetPosition({0, Prefabs::kGroundY + EnemyPrefabs::SpawnHeight(type), 0});
  Body(scene, go, *s);
  auto* rb = go->GetComponent<vt::Rigidbody2D>();
  if (type == E_EnemyType::Soul) rb->SetGravityScale(0);  // floats from its very first life
  if (type == E_EnemyType::Hat) rb->SetMass(Enemy_Normal_Monster_Hat::c_normalMass);
  if (s->attack.x > 0) {
    vt::GameObject* attack = scene.CreateGameObject(EnemyChargerBase::c_attackGoName, go);
    attack->SetLayer(Layer("Attackable"));
    Box(attack, s->attack, s->attackCenter, true);
  }

  auto* sprite = go->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(std::string(s->kind) + "/idle/0"));
  sprite->SetSortingLayerName("Character");
  sprite->SetSortingOrder(s->sortingOrder);
  go->AddComponent<vt::Animator>(controller);
  go->AddComponent<MoveComponent>();
  go->AddComponent<RenderComponent>();
  go->AddComponent<AudioComponent>()->m_clip = s->clips;
  go->AddComponent<vt::ImpulseSource>();

  EnemyCharacterBase* enemy = AddKind(go, type);
  enemy->m_characterData = data;
  go->AddComponent<HitEffect>();
  // After the character: the mark finds it when it wakes.
  vt::GameObject* stun = scene.CreateGameObject("StunEffect", go);
  stun->transform().SetLocalPosition({0, s->stunMarkY, 0});
  auto* stars = stun->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find("fx/stun_stars/0"));
  stars->SetSortingLayerName("Effect");
  stars->SetSortingOrder(5);
  stun->AddComponent<StunEffect>();
  HealthBar(scene, go, s->stunMarkY + kHealthBarAboveStunMark);
  return go;
}

namespace EnemyPrefabs {

bool HasTemplate(E_EnemyType type) { return ShapeOf(type) != nullptr; }

vt::Scene::Template Template(E_EnemyType type) {
  return [type](vt::Scene& scene) -> vt::GameObject* {
    std::string error;
    vt::GameObject* go = BuildEnemy(scene, type, error);
    if (!go) vt::Log::Errorf("enemy template {}: {}", ToString(type), error);
    return go;
  };
}

const char* KindName(E_EnemyType type) {
  const Shape* s = ShapeOf(type);
  return s ? s->kind : "";
}

float SpawnHeight(E_EnemyType type) { return type == E_EnemyType::Soul ? 1.45f : 0.0f; }

}  // namespace EnemyPrefabs
