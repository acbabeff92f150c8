#pragma once
// Shared scene setup for the physics tests: one scene, its world, a frame loop driving it at the
// fixed step, and builders for the usual ground / box / circle objects.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/StandardSystems.h"

namespace vt::test {

constexpr float kStep = 0.02f;

// Records every contact callback it gets.
struct ContactLog : Component, ExitCallbacks2D {
  int triggerEnters = 0, triggerExits = 0, collisionEnters = 0, collisionExits = 0;
  std::vector<Collider2D*> triggerOthers;
  Collision2D lastCollision;
  void OnTriggerEnter2D(Collider2D* other) override {
    ++triggerEnters;
    triggerOthers.push_back(other);
  }
  void OnTriggerExit2D(Collider2D*) override { ++triggerExits; }
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++collisionEnters;
    lastCollision = c;
  }
  void OnCollisionExit2D(const Collision2D&) override { ++collisionExits; }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    Time::Reset();
    InstallStandardSystems(loop, nullptr);
  }

  // Static ground whose top face is at y = top.
  GameObject* Ground(float top = 0, float width = 40) {
    GameObject* g = scene.CreateGameObject("ground");
    g->transform().SetPosition({0, top - 0.5f});
    g->AddComponent<BoxCollider2D>(Vec2{width, 1});
    return g;
  }
  GameObject* Box(Vec2 pos, Vec2 size = {1, 1}, bool body = true, const char* name = "box") {
    GameObject* g = scene.CreateGameObject(name);
    g->transform().SetPosition({pos.x, pos.y});
    if (body) g->AddComponent<Rigidbody2D>();
    g->AddComponent<BoxCollider2D>(size);
    return g;
  }
  GameObject* Circle(Vec2 pos, float radius = 0.5f, bool body = true, const char* name = "circle") {
    GameObject* g = scene.CreateGameObject(name);
    g->transform().SetPosition({pos.x, pos.y});
    if (body) g->AddComponent<Rigidbody2D>();
    g->AddComponent<CircleCollider2D>(radius);
    return g;
  }
  // Whole frames through the frame loop: one fixed step each, callbacks, end-of-frame destroys.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(kStep);
  }

  Scene scene;
  PhysicsWorld2D& world = scene.GetSystem<PhysicsWorld2D>();
  FrameLoop loop{scene};
};

}  // namespace vt::test
