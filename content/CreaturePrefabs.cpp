/*
 * Assembles game objects for neutral creatures and for the pickups they drop, with the concrete
 * character or prop component supplied by the caller's add function. A creature's Build gathers
 * body, data and controller first, then creates the object, its hurt box, probes and visuals, and
 * finally the character. It also hands the character a drop list, whose entries call a pickup
 * kind's own factory later, when something is dropped. Failures return null with a message in
 * error.
 */
#include "content/CreaturePrefabs.h"

#include <map>
#include <memory>

#include "content/ClipLibrary.h"
#include "content/EnemyPrefabs.h"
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
#include "game/Effects/DisappearEffect.h"
#include "game/Effects/HitEffect.h"
#include "game/Effects/StunEffect.h"
#include "game/GameFlow/PropBase.h"
#include "game/Systems/AudioComponent.h"

namespace {

int Layer(const char* name) { return vt::Layers::NameToLayer(name); }

// Applied to the picture's child object alone, so the pickup's collision boxes keep their own
// sizes.
constexpr float kPictureScale = 1.4f;

using EnemyPrefabs::Box;
using EnemyPrefabs::Data;

}  // namespace

namespace CreaturePrefabs {

vt::GameObject* Build(vt::Scene& scene, const CharacterKind& kind, AddCreature add, bool verticalDissolve, std::string& error) {
  // All three lookups come before the first CreateGameObject, so a failure here leaves no
  // half-built creature in the scene.
  const KindBody* s = EnemyPrefabs::Body(kind, error);
  if (!s) return nullptr;
  auto data = Data(kind, error);
  if (!data) return nullptr;
  auto controller = ClipLibrary::Controller(kind.data, error);
  if (!controller) return nullptr;

  vt::GameObject* go = scene.CreateGameObject(kind.name);
  go->SetLayer(Layer("Enemy"));
  go->transform().SetPosition({0, Prefabs::kGroundY + s->spawnHeight, 0});
  auto* rb = go->AddComponent<vt::Rigidbody2D>();
  rb->SetFreezeRotation(true);
  rb->SetGravityScale(0);  // it keeps its height: the run sets its whole velocity
  // A trigger: nothing solid stops it, not even the walls it runs out through.
  Box(go, s->size, {0, s->centerY}, true);
  vt::GameObject* hurt = scene.CreateGameObject("Damageable", go);
  hurt->SetLayer(Layer("Damageable"));
  Box(hurt, s->hurtSize, {0, s->hurtCenterY}, true);
  EnemyPrefabs::Probes(scene, go, *s);

  const std::string frame = kind.data + "/run/0";
  EnemyPrefabs::Dress(go, kind, *s, frame, controller);

  ThirdCharacterBase* third = add(*go);
  third->m_characterData = data;
  // The registry is read at this moment; a pickup registered later isn't in this creature's list.
  third->m_propList = DropList();
  // Captures the frame name and flag by value because it runs long after Build has returned. The
  // effect goes into whichever scene is current then, and without one nothing is created.
  third->DisappearEffectPrefab = [frame, verticalDissolve](vt::SpriteRenderer* render, vt::Transform* trans) {
    vt::Scene* sc = vt::Scene::Current();
    if (!sc) return;
    vt::GameObject* fx = sc->CreateGameObject("DisappearEffect");
    fx->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(frame));
    auto* d = fx->AddComponent<DisappearEffect>();
    // The two flags are opposites, so exactly one of them is true.
    d->Init(render, trans, !verticalDissolve, verticalDissolve);
  };
  go->AddComponent<HitEffect>();
  // No health bar is built here, so the stars sit a fixed 0.3 above the body's own mark height.
  EnemyPrefabs::StunMark(scene, go, s->stunMarkY + 0.3f);
  return go;
}

std::vector<ThirdPropTemplate> DropList() {
  std::vector<ThirdPropTemplate> out;
  for (const CharacterKind* k : CharacterKinds::All()) {
    // Kinds of other groups, and pickups that aren't built yet, are left out.
    if (k->group != E_KindGroup::Pickup || !k->Built()) continue;
    ThirdPropTemplate t;
    t.name = k->name;
    t.Probability = k->dropWeight;
    CharacterKind copy = *k;  // outlives a test's registration
    t.create = [copy](vt::Scene& scene, vt::Vec3 at) -> vt::GameObject* {
      std::string error;
      // The factory receives the captured copy, not the registry's entry, as both callee and
      // argument.
      vt::GameObject* go = copy.build(scene, copy, error);
      if (!go) {
        vt::Log::Errorf("pickup {}: {}", copy.name, error);
        return nullptr;
      }
      // Replaces the resting place the pickup's Build gave it, and has to come before Launch so
      // the motion starts from the drop point.
      go->transform().SetPosition(at);
      if (auto* prop = go->GetComponent<PropBase>()) prop->Launch();
      return go;
    };
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace CreaturePrefabs

namespace PropPrefabs {

std::string Frame(const std::string& kindName) {
  static const std::map<std::string, std::string> frames{{"ArmorProp", "props/armor"}, {"SwordProp", "props/sword"},
                                                         {"MedicineProp", "props/medicine"}, {"ScoreProp", "props/score"},
                                                         {"KillProp", "props/kill"}};
  // An unknown name gives an empty string, which Build turns into an error before it creates any
  // object.
  auto it = frames.find(kindName);
  return it == frames.end() ? std::string() : it->second;
}

vt::GameObject* Build(vt::Scene& scene, const CharacterKind& kind, AddProp add, std::string& error) {
  const std::string frame = Frame(kind.name);
  const vt::SpriteFrame* sprite = vt::SpriteLibrary::Find(frame);
  if (frame.empty()) {
    error = "no sprite for pickup " + kind.name;
    return nullptr;
  }
  vt::GameObject* go = scene.CreateGameObject(kind.name);
  // Its solid box meets the ground and walls only: fighters and bolts pass through it.
  go->SetLayer(Layer("Bullet"));
  go->transform().SetPosition({0, Prefabs::kGroundY, 0});
  auto* rb = go->AddComponent<vt::Rigidbody2D>();
  rb->SetFreezeRotation(true);
  rb->SetGravityScale(3);
  // Half the height as offset puts the bottom at the feet: 0.45 - 0.9 / 2 = 0. The touch box does
  // the same with 0.65 and 1.3, so it reaches 0.2 further out on each side and 0.4 higher.
  Box(go, {0.9f, 0.9f}, {0, 0.45f}, false)->SetFriction(1.0f);
  vt::GameObject* touch = scene.CreateGameObject("Touch", go);
  touch->SetLayer(Layer("Default"));
  Box(touch, {1.3f, 1.3f}, {0, 0.65f}, true);
  // Drawn a size up from the icon: a reward has to read at a glance beside a knight three times its height.
  vt::GameObject* picture = scene.CreateGameObject("Sprite", go);
  picture->transform().SetLocalScale({kPictureScale, kPictureScale, 1});
  auto* r = picture->AddComponent<vt::SpriteRenderer>(sprite);
  r->SetSortingLayerName("Character");
  r->SetSortingOrder(4);  // behind the fighters
  // Added last, when the body, touch box and picture already exist.
  add(*go);
  return go;
}

}  // namespace PropPrefabs
