#pragma once
// Base of the moving enemy states: walking at the knight, away from it, and the bounded back-off
// (at most MaxBackTime seconds, and only once per entry).
#include "game/Enemies/EnemyStateBase.h"

class EnemyRunStateBase : public EnemyStateBase {
 public:
  using EnemyStateBase::EnemyStateBase;

  // World units per second.
  virtual float MoveVelocity() const { return m_moveVelocity; }
  virtual void SetMoveVelocity(float v) { m_moveVelocity = v; }
  virtual float MaxBackTime() const { return 1.5f; }

  void OnEnter() override;
  // Horizontal speed along the facing (against it when `back`); the vertical speed is zeroed.
  void Move(bool back);
  // Turns to the knight and walks up to it, stopping (keeping its velocity) inside the minimum
  // distance. Nothing while the knight is down.
  void MoveClosePlayer();
  // isBack: steps back while looking at the knight; otherwise turns away and flees.
  void MoveAwayFromPlayer(bool isBack);
  // Call every frame while backing off: starts inside the minimum distance, ends out of reach or
  // after MaxBackTime.
  void BackFromPlayer(bool isBack);
  bool IsBacking() const { return m_startBackFlg; }
  bool BackOver() const { return m_backOverFlg; }

 protected:
  float m_moveVelocity = 1;
  float m_backTimer = 0;
  bool m_startBackFlg = false;
  bool m_backOverFlg = false;
};
