#include "game/Character/BodySeparation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Character/CharacterBase.h"

void SeparateBodies(std::span<const SeparationBody> bodies, float gap, float stiffness, float pushSpeed, float dt,
                    std::vector<float>& dx, SeparationScratch& scratch) {
  dx.assign(bodies.size(), 0.0f);
  const float maxStep = pushSpeed * dt;
  if (!(maxStep > 0)) return;
  const auto n = static_cast<uint32_t>(bodies.size());
  float widest = 0;
  auto& byX = scratch.byX;
  byX.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    byX[i] = i;
    widest = std::max(widest, bodies[i].halfWidth);
  }
  std::sort(byX.begin(), byX.end(), [&](uint32_t a, uint32_t b) {
    return bodies[a].x < bodies[b].x || (bodies[a].x == bodies[b].x && a < b);
  });
  // Candidates: everything within reach along x. The reach is padded so a pair the exact test
  // below would part is never left out by rounding; the extra ones fail that test.
  auto& pairs = scratch.pairs;
  pairs.clear();
  for (uint32_t k = 0; k < n; ++k) {
    const SeparationBody& a = bodies[byX[k]];
    const float reach = (a.halfWidth + widest + gap) * 1.001f + 1e-4f;
    for (uint32_t m = k + 1; m < n; ++m) {
      const SeparationBody& b = bodies[byX[m]];
      if (b.x - a.x > reach) break;
      if (!a.movable && !b.movable) continue;
      pairs.emplace_back(std::min(byX[k], byX[m]), std::max(byX[k], byX[m]));
    }
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [i, j] : pairs) {
    const SeparationBody& a = bodies[i];
    const SeparationBody& b = bodies[j];
    if (a.top <= b.bottom || b.top <= a.bottom) continue;
    const float apart = b.x - a.x;
    const float overlap = a.halfWidth + b.halfWidth + gap - std::fabs(apart);
    if (overlap <= 0) continue;
    // Which way b goes; a goes the other. Level bodies part by their order.
    const float side = apart > 0 ? 1.0f : apart < 0 ? -1.0f : 1.0f;
    const float step = std::min({overlap, overlap * stiffness * dt, maxStep});
    if (a.movable) dx[i] -= side * step;
    if (b.movable) dx[j] += side * step;
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    // A body in a crowd is pushed from both sides; no more than one step in total either way.
    float& d = dx[i];
    d = std::clamp(d, -maxStep, maxStep);
    if (d * bodies[i].vx < 0) d -= bodies[i].vx * dt;
  }
}

void SeparateBodies(std::span<const SeparationBody> bodies, float gap, float stiffness, float pushSpeed, float dt,
                    std::vector<float>& dx) {
  SeparationScratch scratch;
  SeparateBodies(bodies, gap, stiffness, pushSpeed, dt, dx, scratch);
}

void BodySeparation::FixedUpdate() {
  m_found.clear();
  scene().FindObjectsOfType<CharacterBase>(m_found);
  m_fighters.clear();
  m_bodies.clear();
  for (CharacterBase* c : m_found) {
    if (!c->isActiveAndEnabled() || !c->IsInit() || c->IsDead() || c->Group() == E_Gruop::Third) continue;
    auto* box = c->gameObject().GetComponent<vt::BoxCollider2D>();
    auto* rb = c->gameObject().GetComponent<vt::Rigidbody2D>();
    if (!box || !rb || !box->enabled() || c->PassesThroughBodies()) continue;
    const vt::Vec2 p = c->Position();  // the transform: states place bodies there between steps
    const vt::Vec3 s = c->transform().lossyScale();
    const float w = box->size().x * std::fabs(s.x), h = box->size().y * std::fabs(s.y);
    const float cy = p.y + box->offset().y * std::fabs(s.y);
    m_fighters.push_back(c);
    m_bodies.push_back({p.x, cy - h / 2, cy + h / 2, w / 2, rb->velocity().x, c->Group() != E_Gruop::Player});
  }
  if (m_bodies.size() < 2) return;
  // The order the scene keeps is its creation order: the same run parts a stack the same way.
  SeparateBodies(m_bodies, c_gap, c_stiffness, c_pushSpeed, vt::Time::fixedDeltaTime(), m_dx, m_scratch);
  for (size_t i = 0; i < m_fighters.size(); ++i) {
    if (m_dx[i] == 0) continue;
    CharacterBase* c = m_fighters[i];
    const vt::Vec2 p = c->Position();
    c->gameObject().GetComponent<vt::Rigidbody2D>()->SetPosition({p.x + m_dx[i], p.y});
  }
}
