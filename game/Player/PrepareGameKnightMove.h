#pragma once
// Walks the knight to and fro on the title screen.
#include "engine/core/Component.h"

class Knight_Girls;

class PrepareGameKnightMove : public vt::Component {
 public:
  static constexpr float c_XOffset = 7;
  void Awake() override;
  void Update() override;
  int WalkingDir() const { return m_facingDir; }

 private:
  float m_mapWidth = 40;
  Knight_Girls* m_knightGirls = nullptr;
  int m_facingDir = 1;
};
