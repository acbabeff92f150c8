#pragma once
// Ambient crows over the arena: one more lands after each of the knight's deaths, up to four,
// always out of the knight's sight, next to a crow that is out of sight too when there is one.
// They stay for the whole session: runs, restarts and the title screen keep them.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Foundation/MonoSingleTon.h"

class Crow;

namespace vt {
class GameObject;
class Scene;
class Transform;
}  // namespace vt

class CrowMgr : public MonoSingleTon<CrowMgr> {
 public:
  static constexpr int c_maxCrowCount = 4;
  static constexpr float c_yPos = -6.63f;
  // How far from a crow out of sight a newcomer lands.
  static constexpr std::pair<float, float> s_crowDisRange{0.5f, 2.5f};
  // Spawn draws over the arena before the draw goes straight to what is out of sight.
  static constexpr int c_maxSpawnDraws = 64;

  float MapHalfWidth() const { return m_mapHalfWidth; }

  // Builds one crow object (the scene's template); crows are copies of it.
  std::function<vt::GameObject*(vt::Scene&)> m_crowPrefab;

  void Init();
  // Brings the crows up to one per death (deaths are counted by the run above us), at most four.
  void CheckCreateCrow(int knightDeadCount);
  // The landing point of a new crow or of a flight: see the class comment.
  vt::Vec2 CreateCrowPos();

  const std::vector<vt::ObjectRef<Crow>>& Crows() const { return m_crowList; }
  float ScreenHalfWidth() const { return m_screenHalfWidth; }
  // Tests: a view wider than the arena, to reach the fallback.
  void SetScreenHalfWidth(float w) { m_screenHalfWidth = w; }

 private:
  vt::Vec2 PlayerPos();

  float m_mapHalfWidth = 40;
  std::vector<vt::ObjectRef<Crow>> m_crowList;
  float m_screenHalfWidth = 0;
  vt::ObjectRef<vt::GameObject> _playerTf;  // the object tagged "Player"
};
