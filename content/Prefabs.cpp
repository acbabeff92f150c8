#include "content/Prefabs.h"

#include <memory>

#include "content/ClipLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/BodySeparation.h"
#include "game/Character/CharacterDataLoader.h"
#include "game/Character/KindBody.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Effects/HitEffect.h"
#include "game/Effects/MaskEffect.h"
#include "game/Systems/ParticleEffect.h"
#include "game/Effects/Crow.h"
#include "game/Effects/CrowMgr.h"
#include "game/Effects/MapLoop.h"
#include "game/Effects/MapMove.h"
#include "game/Effects/Parallax.h"
#include "game/Systems/Shadow.h"
#include "game/Effects/ShockWaveEffect.h"
#include "game/Effects/StunEffect.h"
#include "game/Enemies/TestScarecrow.h"
#include "game/Systems/PoolMgr.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/CameraMgr.h"
#include "game/Player/Knight_Girls.h"
#include "game/Player/PrepareGameKnightMove.h"

namespace Prefabs {
namespace {

int Layer(const char* name) { return vt::Layers::NameToLayer(name); }

vt::SpriteRenderer* Sprite(vt::GameObject* go, const char* frame, const char* layer, int order) {
  auto* r = go->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(frame));
  r->SetSortingLayerName(layer);
  r->SetSortingOrder(order);
  return r;
}

// Feet probe, wall probe and the "Damageable" hurt box shared by every ground character.
// `feetY`: local y of the feet (0 when the origin is at the feet).
void CharacterBody(vt::Scene& scene, vt::GameObject* go, vt::Vec2 bodySize, vt::Vec2 hurtSize, float wallProbeX, float feetY = 0) {
  auto* rb = go->AddComponent<vt::Rigidbody2D>();
  rb->SetFreezeRotation(true);
  rb->SetGravityScale(3.0f);  // a snappy fall: the knight never jumps, it only gets knocked up
  auto* body = go->AddComponent<vt::BoxCollider2D>(bodySize);
  body->SetOffset({0, feetY + bodySize.y / 2});
  body->SetFriction(0);

  vt::GameObject* hurt = scene.CreateGameObject("Damageable", go);
  hurt->SetLayer(Layer("Damageable"));
  auto* hurtBox = hurt->AddComponent<vt::BoxCollider2D>(hurtSize);
  hurtBox->SetOffset({0, feetY + hurtSize.y / 2});
  hurtBox->SetIsTrigger(true);

  vt::GameObject* feet = scene.CreateGameObject("GroundCheck", go);
  feet->transform().SetLocalPosition({0, feetY + 0.03f, 0});
  vt::GameObject* front = scene.CreateGameObject("WallFrontCheck", go);
  front->transform().SetLocalPosition({wallProbeX, feetY + bodySize.y * 0.5f, 0});

  auto* probes = go->AddComponent<CollisionCheckComponent>();
  probes->GroundLayer = vt::Layers::GetMask({"Ground"});
  probes->GroundCheck = feet;
  probes->GroudCheckRadius = 0.12f;
  probes->WallFrontCheck = front;
  probes->WallCheckDis = 0.25f;
}

std::shared_ptr<const CharacterData> Data(const std::string& kind, const CharacterDataNeeds& needs, std::string& error) {
  auto d = std::make_shared<CharacterData>();
  if (!LoadCharacterData(kind, needs, *d, error)) return nullptr;
  return d;
}

}  // namespace

vt::GameObject* BuildArena(vt::Scene& scene) {
  auto& physics = scene.GetSystem<vt::PhysicsWorld2D>();
  const int player = Layer("Player"), enemy = Layer("Enemy"), damageable = Layer("Damageable");
  // Fighters pass through each other; blows travel through hurt boxes, not bodies.
  physics.SetLayerCollision(player, enemy, false);
  physics.SetLayerCollision(enemy, enemy, false);
  for (int l : {player, enemy, damageable, Layer("Bullet"), Layer("Default")}) physics.SetLayerCollision(damageable, l, false);
  // Bolts fly through bodies (their hurt boxes and triggers decide); only walls stop them solidly.
  for (int l : {player, enemy, Layer("Bullet")}) physics.SetLayerCollision(Layer("Bullet"), l, false);
  // Contact attacks (charges, bolts, the eye) strike hurt boxes and nothing else: paired with
  // bodies, the ground or each other they only cost contacts, N squared in a crowd.
  const int attackable = Layer("Attackable");
  for (int l = 0; l < vt::Layers::kCount; ++l)
    if (l != damageable) physics.SetLayerCollision(attackable, l, false);
  // Hurt boxes are only ever struck by contact attacks; sword swings find them by query.
  physics.SetLayerCollision(damageable, Layer("Ground"), false);

  vt::GameObject* arena = scene.CreateGameObject("Arena");
  // Bodies pass through each other, but standing ones step apart (soft, never a wall).
  arena->AddComponent<BodySeparation>();
  vt::GameObject* ground = scene.CreateGameObject("Ground", arena);
  ground->SetLayer(Layer("Ground"));
  ground->transform().SetPosition({0, kGroundY - 2.0f - 0.015f, 0});  // Box2D rests bodies on a thin skin
  ground->AddComponent<vt::BoxCollider2D>(vt::Vec2{200, 4});
  for (float side : {-1.0f, 1.0f}) {
    vt::GameObject* wall = scene.CreateGameObject(side < 0 ? "WallLeft" : "WallRight", arena);
    wall->SetLayer(Layer("Ground"));
    wall->transform().SetPosition({side * (kArenaHalfWidth + 2.5f), kGroundY + 10, 0});
    wall->AddComponent<vt::BoxCollider2D>(vt::Vec2{1, 30});
  }

  vt::GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<vt::Camera>();
  cam->SetOrthographicSize(CameraMgr::c_orthoSize);
  cam->backgroundColor = vt::Color::Hex(0x1a1326);
  camGo->transform().SetPosition({0, kGroundY + kCameraAboveGround, -10});
  vt::GameObject* vcamGo = scene.CreateGameObject("Virtual Camera");
  auto* vcam = vcamGo->AddComponent<vt::VirtualCamera>();
  vcam->SetOutputCamera(cam);
  vcam->SetOrthographicSize(CameraMgr::c_orthoSize);
  vcam->followOffset = {0, kCameraAboveGround - kKnightHalfHeight};  // follows the knight's centre
  vcam->damping = {0.35f, 0.5f};
  vcam->deadZone = {0.6f, 0};
  vcam->ignoreTimeScale = true;
  const float halfView = CameraMgr::c_orthoSize * 16.0f / 9.0f;
  vcam->SetBounds({-kArenaHalfWidth - 2.5f + halfView, kGroundY + kCameraAboveGround},
                  {kArenaHalfWidth + 2.5f - halfView, kGroundY + kCameraAboveGround});
  vcamGo->AddComponent<vt::ImpulseListener>();

  // Scenery, farthest first: each band is an endless strip of three tiles that follows the camera
  // by its share of the camera's movement (the sky all of it, the ground none), on both axes so a
  // shake moves the near things more than the far; the clouds drift on their own as well. The
  // distant bands stand on a line just above the feet, so the sunset, the sun and the mountains
  // show above the ground strip.
  constexpr float kHorizon = kGroundY + 0.5f;
  struct LayerDef {
    const char* frame;
    const char* sorting;
    int order;
    float share;   // of the camera's movement
    float bottom;  // world y of the tile's bottom edge, or
    float top;     // of its top edge when there is no bottom
    float drift;   // world units a second
  };
  constexpr float kNone = -1e9f;
  const LayerDef layers[] = {{"bg/sky", "Background", 0, 1.0f, kHorizon, kNone, 0},
                             {"bg/clouds", "Background", 1, 0.9f, kHorizon, kNone, -0.18f},
                             {"bg/far", "Far", 0, 0.8f, kHorizon, kNone, 0},
                             {"bg/mid", "Mid", 0, 0.55f, kNone, kGroundY + 700.0f / kPixelsPerUnit, 0},
                             {"bg/near", "Default", 0, 0.0f, kNone, kGroundY + 48.0f / kPixelsPerUnit, 0}};
  for (const auto& l : layers) {
    vt::GameObject* band = scene.CreateGameObject(std::string("Scenery_") + l.frame, arena);
    vt::GameObject* tile = scene.CreateGameObject(std::string(l.frame) + "#0", band);
    vt::SpriteRenderer* r = Sprite(tile, l.frame, l.sorting, l.order);
    const float height = r->sprite() ? r->sprite()->WorldSize().y : 0;  // frames pivot on their centre
    tile->transform().SetPosition({0, l.bottom != kNone ? l.bottom + height / 2 : l.top - height / 2, 0});
    auto* parallax = band->AddComponent<Parallax>();
    parallax->m_parallScale = 1;
    parallax->m_parallReductionFactor = l.share;
    parallax->m_enAbleX = l.share > 0;
    parallax->m_enAbleY = l.share > 0;
    if (l.drift != 0) band->AddComponent<MapMove>()->m_moveXSpeed = l.drift;
    band->AddComponent<MapLoop>()->m_targetMapSprite = r;
  }

  vt::GameObject* volume = scene.FindWithTag("GlobalVolumeSetting");
  if (!volume) {
    volume = scene.CreateGameObject("Global Volume");
    volume->SetTag("GlobalVolumeSetting");
    volume->AddComponent<vt::PostProcessVolume>();
  }
  vt::GameObject* wave = scene.CreateGameObject("ShockWave");
  vt::GameObject* mask = scene.CreateGameObject("Mask");
  // Both follow the camera's set-up and reset (CameraMgr's events).
  wave->AddComponent<ShockWaveEffect>();
  mask->AddComponent<MaskEffect>();
  return arena;
}

namespace {
// A soft dark ellipse on the ground; `feetY` is the feet's height relative to the origin.
void DropShadow(vt::Scene& scene, vt::GameObject* go, float feetY, float width) {
  vt::GameObject* shadow = scene.CreateGameObject("Shadow", go);
  shadow->transform().SetLocalPosition({0, feetY + 0.02f, 0});
  shadow->transform().SetLocalScale({width, width * 0.16f, 1});
  Sprite(shadow, "fx/soft_particle", "Character", 0)->SetColor({0, 0, 0, 1});
}
}  // namespace

vt::GameObject* BuildKnight(vt::Scene& scene, std::string& error) {
  auto data = Data("knight",
                   {.attacks = 4, .shields = 1, .shakes = Knight_Girls::c_shakeSlots, .bulletTimes = Knight_Girls::c_flashSlots,
                    .aberrations = Knight_Girls::c_flashSlots, .shadows = 4, .effects = 5},
                   error);
  if (!data) return nullptr;
  auto controller = ClipLibrary::Controller("knight", error);
  if (!controller) return nullptr;

  vt::GameObject* go = scene.CreateGameObject("Knight_Girls");
  go->SetTag("Player");
  go->SetLayer(Layer("Player"));
  go->transform().SetPosition({0, kGroundY + kKnightHalfHeight, 0});
  CharacterBody(scene, go, {1.1f, 2.72f}, {1.25f, 2.5f}, 0.5f, -kKnightHalfHeight);
  Sprite(go, "knight/idle/0", "Character", 20)->SetOffset({0, -kKnightHalfHeight});
  go->AddComponent<vt::Animator>(controller);
  go->AddComponent<MoveComponent>();
  go->AddComponent<RenderComponent>();
  auto* audio = go->AddComponent<AudioComponent>();
  audio->m_clip = {"sword_0", "sword_1", "sword_2", "sword_3", "enemy_damage", "player_damage", "player_dash",
                   "player_land", "player_run", "holdparry", "shieldparry", "stun", "heal", "hitshield"};
  go->AddComponent<vt::ImpulseSource>();

  DropShadow(scene, go, -kKnightHalfHeight, 3.4f);
  scene.CreateGameObject("CameraTarget", go);

  auto* knight = go->AddComponent<Knight_Girls>();
  knight->m_characterData = data;
  // The stun mark finds its character when it wakes: it comes after the knight.
  vt::GameObject* stun = scene.CreateGameObject("StunEffect", go);
  stun->transform().SetLocalPosition({0, kKnightHalfHeight + 0.25f, 0});
  Sprite(stun, "fx/stun_stars/0", "Effect", 5);
  stun->AddComponent<StunEffect>();

  auto* flash = go->AddComponent<HitEffect>();
  flash->m_defalutColor = {1, 1, 1, 1};
  flash->m_recoverColor = {0.4f, 1, 0.5f, 1};
  go->AddComponent<PrepareGameKnightMove>();
  return go;
}

vt::GameObject* BuildCrow(vt::Scene& scene, std::string& error) {
  auto controller = ClipLibrary::Controller("crow", error);
  if (!controller) return nullptr;
  vt::GameObject* go = scene.CreateGameObject("Crow");
  // Out of every query of the fight: only the knight's body walking in counts.
  go->SetLayer(Layer("Ignore Raycast"));
  // Crows stand on the ground strip behind every fighter, small and dark: scenery, not a target.
  // Drawn a little larger than life so that it reads at the fight camera's distance.
  constexpr float kScale = 1.35f;
  go->transform().SetLocalScale({kScale, kScale, 1});
  vt::SpriteRenderer* r = Sprite(go, "crow/idle_0/0", "Default", 10);
  r->SetOffset({0, (kGroundY - CrowMgr::c_yPos) / kScale});  // the crows' line sits a little above the feet line
  go->AddComponent<vt::Animator>(controller);
  auto* trigger = go->AddComponent<vt::BoxCollider2D>(vt::Vec2{1.0f, 1.0f});
  trigger->SetIsTrigger(true);
  auto* audio = go->AddComponent<AudioComponent>();
  audio->m_clip = {"crow_caw", "crow_wings"};
  go->AddComponent<Crow>();
  return go;
}

vt::GameObject* BuildScarecrow(vt::Scene& scene, const CharacterKind& kind, std::string& error) {
  KindBody body;
  if (!LoadKindBody(kind.data, body, error)) return nullptr;
  auto data = Data(kind.data, kind.needs, error);
  if (!data) return nullptr;
  auto controller = ClipLibrary::Controller(kind.data, error);
  if (!controller) return nullptr;
  vt::GameObject* go = scene.CreateGameObject(kind.name);
  go->SetLayer(Layer("Enemy"));
  go->transform().SetPosition({0, kGroundY + body.spawnHeight, 0});
  go->transform().SetLocalScale({-1, 1, 1});  // faces the middle of the arena
  CharacterBody(scene, go, body.size, body.hurtSize, body.wallProbeX, body.feetY);
  Sprite(go, (kind.data + "/idle/0").c_str(), "Character", body.sortingOrder);
  DropShadow(scene, go, body.feetY, 2.4f);
  go->AddComponent<vt::Animator>(controller);
  go->AddComponent<MoveComponent>();
  go->AddComponent<RenderComponent>();
  auto* audio = go->AddComponent<AudioComponent>();
  audio->m_clip = kind.sounds;
  go->AddComponent<vt::ImpulseSource>();
  auto* s = go->AddComponent<TestScarecrow>();
  s->m_characterData = data;
  go->AddComponent<HitEffect>();
  return go;
}

void SetupEffectTemplates(vt::Scene&) {
  PoolMgr* pools = PoolMgr::Instance();
  if (!pools) return;
  struct Fx { const char* flash; int sparks; vt::Color color; float speed; float life; float size; };
  const Fx kinds[] = {
      {"fx/hit_spark", 14, vt::Color::Hex(0xffe3a0), 7.5f, 0.3f, 0.12f},    // AttackEffect
      {"fx/parry_flash", 20, vt::Color::Hex(0xbfe8ff), 9.0f, 0.4f, 0.14f},  // ParryEffect
      {"fx/block_spark", 10, vt::Color::Hex(0xfff0c8), 6.0f, 0.25f, 0.1f},  // ShieldEffect
      {"fx/hurt_splash", 12, vt::Color::Hex(0xff5a5a), 5.0f, 0.35f, 0.13f}, // HurtEffect
      {"fx/death_burst", 18, vt::Color::Hex(0xc9a8ff), 4.0f, 0.6f, 0.16f},  // DeadEffect
  };
  pools->m_particleEffectPrefabList.clear();
  for (const Fx& fx : kinds) {
    pools->m_particleEffectPrefabList.push_back([fx](vt::Scene& s) {
      vt::GameObject* go = s.CreateGameObject("ParticleEffect");
      vt::ParticleSettings p;
      p.looping = false;
      p.playOnAwake = false;
      p.duration = 0.1f;
      p.emissionRate = 0;
      p.bursts = {{0, fx.sparks}};
      p.lifetime = {fx.life * 0.6f, fx.life};
      p.startSpeed = {fx.speed * 0.5f, fx.speed};
      p.angle = 90;
      p.spread = 180;
      p.gravity = {0, -9};
      p.startSize = {fx.size * 0.6f, fx.size};
      p.startColor = fx.color;
      p.maxParticles = 32;
      p.useUnscaledTime = true;  // sparks keep moving through the hit-stop
      auto* ps = go->AddComponent<vt::ParticleSystem>(p);
      ps->SetSortingLayerName("Effect");
      vt::GameObject* flash = s.CreateGameObject("Flash", go);
      auto* r = flash->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(std::string(fx.flash) + "/0"));
      r->SetSortingLayerName("Effect");
      r->SetSortingOrder(10);
      go->AddComponent<ParticleEffect>()->flashAnimation = fx.flash;
      return go;
    });
  }
  pools->m_shadowPrefab = [](vt::Scene& s) {
    vt::GameObject* go = s.CreateGameObject("Shadow");
    auto* r = go->AddComponent<vt::SpriteRenderer>();
    r->SetSortingLayerName("Character");
    go->AddComponent<Shadow>();
    return go;
  };
}

}  // namespace Prefabs
