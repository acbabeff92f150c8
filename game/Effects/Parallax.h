#pragma once
// Moves its object by a share of the camera's movement since the last frame, on either axis:
// far scenery follows the camera closely and so seems to move slowly behind the fight.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace vt {
class GameObject;
}

class Parallax : public vt::Component {
 public:
  // The share is m_parallScale × m_parallReductionFactor (1: stuck to the camera; 0: fixed in
  // the world like the ground).
  float m_parallScale = 1;
  float m_parallReductionFactor = 1;
  bool m_enAbleX = true;
  bool m_enAbleY = false;

  void Start() override;
  void LateUpdate() override;

 private:
  vt::ObjectRef<vt::GameObject> m_cam;
  vt::Vec3 m_previousCamPos{};
};
