/*
 * Start records the camera and its position, and LateUpdate moves the object by a share of the
 * change since the last recorded one. Working with differences keeps the object's authored
 * position as its starting offset.
 */
#include "game/Effects/Parallax.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void Parallax::Start() {
  vt::Camera* cam = vt::Camera::main();
  if (!cam) return;
  m_cam = &cam->gameObject();
  m_previousCamPos = cam->transform().position();
}

void Parallax::LateUpdate() {
  vt::GameObject* cam = m_cam.Get();
  if (!cam) return;
  const vt::Vec3 now = cam->transform().position();
  const float dx = m_enAbleX ? (now.x - m_previousCamPos.x) * m_parallScale : 0;
  const float dy = m_enAbleY ? (now.y - m_previousCamPos.y) * m_parallScale : 0;
  // With a scale of 0.5 and a factor of 0.8, a camera step of 2 units moves the object 0.8.
  transform().Translate({dx * m_parallReductionFactor, dy * m_parallReductionFactor, 0});
  m_previousCamPos = now;
}
