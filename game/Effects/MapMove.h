#pragma once
// Drifts its object sideways at a constant speed of game time (clouds in the wind).
#include "engine/core/Component.h"

class MapMove : public vt::Component {
 public:
  float m_moveXSpeed = 0;  // world units a second

  void Update() override;
};
