#pragma once
// Runs one play-through: score, kills and time of the run, and the transitions between runs.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/Enemies/E_EnemyType.h"
#include "game/Foundation/MonoSingleTon.h"

class GameManager : public MonoSingleTon<GameManager> {
 public:
  static constexpr float c_playerStartXPos = 0.0f;
  static constexpr float c_playerStartYPos = -5.67f;
  static constexpr int c_holdParrySucScore = 15;
  static constexpr int c_parrySucScore = 25;
  static constexpr int c_perfectDashSucScore = 30;

  vt::Event<> OnUpdateDataEvent;
  vt::Event<> OnGameStartOrRestart;
  vt::Event<vt::Vec3> OnParrySuc;
  vt::Event<vt::Vec3> OnHoldParrySuc;
  vt::Event<vt::Vec3> OnPerfectDashSuc;

  int CurKills() const { return m_curKills; }
  void SetCurKills(int v);
  int CurScore() const { return m_curScore; }
  void SetCurScore(int v);
  float CurTime() const { return m_curTime; }
  int KnightDeadCount() const { return m_knightDeadCount; }

  void Awake() override;
  void Update() override;
  void Init();
  void ParrySuc() { SetCurScore(m_curScore + c_parrySucScore); }
  void HoldParrySuc() { SetCurScore(m_curScore + c_holdParrySucScore); }
  void PrefectDashSuc() { SetCurScore(m_curScore + c_perfectDashSucScore); }
  void AddKillEnemyScore(E_EnemyType _type);
  // The knight has finished dying: offer the revive or end the run.
  void AdOrEndGame();
  void EndGame();

 private:
  int m_curKills = 0;
  int m_curScore = 0;
  float m_curTime = 0;
  int m_knightDeadCount = 0;
};
