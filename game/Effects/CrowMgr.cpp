#include "game/Effects/CrowMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/Effects/Crow.h"
#include "game/Foundation/EventLog.h"
#include "game/Foundation/ScreenPosUtil.h"
#include "game/Systems/CameraMgr.h"

void CrowMgr::Init() {
  m_crowList.clear();
  const float minX = ScreenPosUtil::GetScreenWorldMinPos().x, maxX = ScreenPosUtil::GetScreenWorldMaxPos().x;
  // Without a camera (menus-only scenes), the fight camera's width.
  const float width = maxX > minX ? maxX - minX : 2 * CameraMgr::c_orthoSize * 16.0f / 9.0f;
  m_screenHalfWidth = width / 2 + 2;
}

vt::Vec2 CrowMgr::PlayerPos() {
  if (!_playerTf.Get()) {
    if (vt::Scene* s = vt::Scene::Current())
      if (vt::GameObject* p = s->FindWithTag("Player")) _playerTf = p;
  }
  if (vt::GameObject* p = _playerTf.Get()) return {p->transform().position().x, p->transform().position().y};
  return {0, 0};
}

void CrowMgr::CheckCreateCrow(int knightDeadCount) {
  const int n = static_cast<int>(m_crowList.size());
  if (n >= c_maxCrowCount || n >= knightDeadCount || !m_crowPrefab) return;
  vt::Scene* scene = vt::Scene::Current();
  if (!scene) return;
  const int add = std::min(knightDeadCount, c_maxCrowCount) - n;
  for (int i = 0; i < add; ++i) {
    vt::GameObject* go = m_crowPrefab(*scene);
    Crow* crow = go ? go->GetComponent<Crow>() : nullptr;
    if (!crow) return;
    crow->Init([this] { return CreateCrowPos(); }, [this] { return PlayerPos(); });
    m_crowList.emplace_back(crow);
    if (EventLog::Enabled())
      EventLog::Record("crowCreated", {{"count", static_cast<int>(m_crowList.size())}, {"x", go->transform().position().x}});
  }
}

vt::Vec2 CrowMgr::CreateCrowPos() {
  const float px = PlayerPos().x;
  const float lo = px - m_screenHalfWidth, hi = px + m_screenHalfWidth;
  const auto outside = [&](float x) { return x < lo || x > hi; };
  for (const auto& ref : m_crowList) {
    Crow* c = ref.Get();
    if (!c || c->CurCrowState() != Crow::E_CrowState::Idle) continue;
    const float x = c->transform().position().x;
    if (!outside(x)) continue;
    const float r = vt::Random::Range(s_crowDisRange.first, s_crowDisRange.second);
    if (outside(x + r)) return {x + r, c_yPos};
    if (outside(x - r)) return {x - r, c_yPos};
  }
  // Bounded: a view that covers the whole arena would otherwise draw for ever.
  const float m = m_mapHalfWidth;
  for (int i = 0; i < c_maxSpawnDraws; ++i) {
    const float x = vt::Random::Range(-m, m);
    if (outside(x)) return {x, c_yPos};
  }
  // Little is out of sight: draw straight from the stretches of arena left either side.
  const float left = std::max(0.0f, std::min(lo, m) + m), right = std::max(0.0f, m - std::max(hi, -m));
  if (left + right > 0) {
    const float u = vt::Random::Range(0.0f, left + right);
    const float x = u < left ? -m + u : std::max(hi, -m) + (u - left);
    if (outside(x)) return {x, c_yPos};
    return {u < left ? -m + left / 2 : m - right / 2, c_yPos};  // an end point of the band: the stretch's middle
  }
  // The view covers the whole arena: just past its edge on the side with more arena, unseen.
  return {px <= 0 ? hi + s_crowDisRange.first : lo - s_crowDisRange.first, c_yPos};
}
