#pragma once
// The training ground, headless, with the knight, and enemies built from their templates straight
// into the scene (or through a pool), driven frame by frame the way the harness drives it. The
// training scarecrow stands far off, out of every exchange.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/EnemyPrefabs.h"
#include "content/GameRuntime.h"
#include "content/InputScript.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/GameFlow/EnemyPool.h"
#include "game/Foundation/EventLog.h"
#include "game/Player/Knight_Girls.h"
#include "game/Player/Knight_Girls_States.h"
#include "tests/TestFolder.h"

class EnemyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pools.clear();
    RuntimeOptions o;
    o.scene = "training";
    o.dataDir = dataDir.string();
    o.spawns = {{"Scarecrow", 36.0f}};
    game = std::make_unique<GameRuntime>(o);
    std::string error;
    ASSERT_TRUE(game->Start(error)) << error;
    EventLog::KeepInMemory(true);
    knight = game->GetScene().FindObjectOfType<Knight_Girls>();
    ASSERT_NE(knight, nullptr);
    Frames(20);  // boot, settle on the ground
  }
  void TearDown() override {
    EventLog::KeepInMemory(false);
    game.reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->RunFrame(1.0f / 60);
  }
  // Runs frames until `pred` holds (at most `limit`); returns the frames it took or -1.
  template <class P>
  int Until(P pred, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return i;
      game->RunFrame(1.0f / 60);
    }
    return pred() ? limit : -1;
  }
  void Do(const std::string& verb, const std::string& arg) {
    InputCommand c;
    c.verb = verb;
    c.args = {arg};
    if (verb == "stick") c.x = std::stof(arg);
    game->Apply(c);
  }

  // An enemy of `type` standing at `x`, facing `facing`, starting its life on the next frame.
  template <class T = EnemyCharacterBase>
  T* Build(E_EnemyType type, float x, int facing) {
    std::string error;
    vt::GameObject* go = BuildEnemy(game->GetScene(), type, error);
    EXPECT_NE(go, nullptr) << error;
    if (!go) return nullptr;
    Place(go, x, facing);
    return go->GetComponent<T>();
  }
  // The pool of `type`, made on first use, with nothing preloaded.
  EnemyPool* Pool(E_EnemyType type) {
    auto& p = pools[type];
    if (!p) {
      vt::GameObject* holder = game->GetScene().CreateGameObject(std::string("Pool_") + ToString(type));
      p = holder->AddComponent<EnemyPool>();
      p->Init(EnemyPrefabs::Template(*KindOf(type)), 1, 2, 0, true);
    }
    return p;
  }
  // A spawn from the pool as the spawner does it: placed, started, handed back when it dies.
  EnemyCharacterBase* Spawn(E_EnemyType type, float x, int facing) {
    EnemyPool* pool = Pool(type);
    EnemyCharacterBase* e = pool->Get();
    if (!e) return nullptr;
    Place(&e->gameObject(), x, facing);
    e->GetMoveComponent()->ResetFacingDir();
    e->ToStartState();
    e->DeadAction = [pool](EnemyCharacterBase* dead) { pool->Release(dead); };
    return e;
  }
  static void Place(vt::GameObject* go, float x, int facing) {
    vt::Vec3 p = go->transform().position();
    go->transform().SetPosition({x, p.y, 0});
    vt::Vec3 s = go->transform().localScale();
    s.x = std::fabs(s.x) * static_cast<float>(facing);
    go->transform().SetLocalScale(s);
  }

  // Logged events of `kind` (optionally with `field` equal to `value`), in order.
  std::vector<nlohmann::json> Events(const std::string& kind, const std::string& field = "", const std::string& value = "") const {
    std::vector<nlohmann::json> out;
    std::istringstream in(EventLog::Memory());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded() || j.value("kind", "") != kind) continue;
      if (!field.empty() && (!j.contains(field) || !j[field].is_string() || j[field].get<std::string>() != value)) continue;
      out.push_back(j);
    }
    return out;
  }
  static float ClipTime(const CharacterBase* c) {
    const auto* a = c->gameObject().GetComponent<vt::Animator>();
    return a ? a->ClipTime() : 0;
  }
  static std::string ClipName(const CharacterBase* c) {
    const auto* a = c->gameObject().GetComponent<vt::Animator>();
    return a && a->CurrentClip() ? a->CurrentClip()->name() : "";
  }

  vt::testing::TestFolder dataDir;
  std::unique_ptr<GameRuntime> game;
  Knight_Girls* knight = nullptr;
  std::map<E_EnemyType, EnemyPool*> pools;
};
