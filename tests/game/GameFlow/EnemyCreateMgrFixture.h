#pragma once
// The wave spawner in a bare scene: a knight marker tagged "Player", a game in the Run state, and
// stand-in enemies (no art, no states) for every kind, so draws and timings follow the tables
// alone. Frames are 1/8 s so every table interval is a whole number of frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/GameFlow/EnemyPool.h"
#include "game/Foundation/EventLog.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/NoviceGuideMgr.h"

// An enemy of any kind with nothing behind it: it only remembers being started and killed.
class FakeEnemy : public EnemyCharacterBase {
 public:
  static inline std::vector<FakeEnemy*> deadOrder;

  E_EnemyType kind = E_EnemyType::Soul;
  int starts = 0;

  E_EnemyType EnemyType() const override { return kind; }
  E_Gruop Group() const override { return E_Gruop::MonsterEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override {
    static const std::set<E_Gruop> none;
    return none;
  }
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override {
    static const std::set<E_CharacterState> none;
    return none;
  }
  void InitState() override {}
  void ToStartState() override { ++starts; }
  bool Dead() override {
    deadOrder.push_back(this);
    return EnemyCharacterBase::Dead();
  }
};

class EnemyCreateMgrFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.125f;

  static vt::Scene::Template FakeTemplate(E_EnemyType kind) {
    return [kind](vt::Scene& s) {
      vt::GameObject* go = s.CreateGameObject(std::string("Fake_") + ToString(kind));
      go->AddComponent<FakeEnemy>()->kind = kind;
      return go;
    };
  }
  // Templates for every kind.
  static std::vector<vt::Scene::Template> AllFakes() {
    std::vector<vt::Scene::Template> out;
    for (int i = 0; i <= static_cast<int>(E_EnemyType::Minoraur); ++i) out.push_back(FakeTemplate(static_cast<E_EnemyType>(i)));
    return out;
  }

  void SetUp() override {
    vt::Time::Reset();
    vt::Random::Seed(20240611);
    FakeEnemy::deadOrder.clear();
    EnemyCreateMgr::ResetInstance();
    GameManager::ResetInstance();
    NoviceGuideMgr::ResetInstance();
    GameStateMgr::ResetInstance();
    GameStateMgr::Instance()->StartGame();
    scene.MakeCurrent();
    knight = scene.CreateGameObject("Knight");
    knight->SetTag("Player");
    mgr = scene.CreateGameObject("EnemyCreateMgr")->AddComponent<EnemyCreateMgr>();
    phases = mgr->OnPhaseChange.Subscribe([this](int p) { phaseEvents.push_back(p); });
  }
  void TearDown() override {
    EventLog::KeepInMemory(false);
    GameStateMgr::ResetInstance();
  }

  // Boot as the game does it: run data first, then the pools.
  void Boot(std::vector<vt::Scene::Template> templates = AllFakes()) {
    mgr->enemyPrefabs = std::move(templates);
    mgr->InitData();
    mgr->InitPool();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(kDt);
  }
  static int FramesFor(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }
  void SetKills(int k) { GameManager::Instance()->SetCurKills(k); }
  // A main camera seeing `halfWidth` world units either side of x 0.
  void Camera(float halfWidth) {
    vt::GameObject* go = scene.CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<vt::Camera>();
    cam->SetPixelSize(1000, 1000);
    cam->SetOrthographicSize(halfWidth);
  }
  // An enemy of `kind` from its pool, counted as living.
  FakeEnemy* Living(E_EnemyType kind) {
    auto* e = static_cast<FakeEnemy*>(mgr->CreateEnemyGo(static_cast<int>(kind)));
    if (e) mgr->AddToActiveEnemy(e);
    return e;
  }
  // Every living enemy dies and goes back through its death hand-off.
  void FinishAll() {
    auto enemies = mgr->ActiveEnemys;
    for (auto& ref : enemies)
      if (EnemyCharacterBase* e = ref.Get()) e->FinishDeath();
  }
  // Runs frames past the start delay with `kills` set, until `phase` has begun.
  void ReachPhase(int phase, int kills) {
    SetKills(kills);
    for (int i = 0; i < 200 && (!mgr->CurEnemyCreatePhase() || mgr->CurPhase() != phase); ++i) Frames(1);
    ASSERT_EQ(mgr->CurPhase(), phase);
    ASSERT_NE(mgr->CurEnemyCreatePhase(), nullptr);
  }
  std::vector<nlohmann::json> Events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    std::istringstream in(EventLog::Memory());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("kind", "") == kind) out.push_back(j);
    }
    return out;
  }

  vt::Scene scene;
  vt::FrameLoop loop{scene};
  vt::GameObject* knight = nullptr;
  EnemyCreateMgr* mgr = nullptr;
  std::vector<int> phaseEvents;
  vt::Subscription phases;
};
