/*
 * Start clones the authored sprite one width to either side, and Update shifts a tile the camera
 * has left behind by the width of all three. Once tiles have jumped, their order in m_mapsTf no
 * longer matches their order on screen. Without a camera, a target sprite or a width, no tiles are
 * stored and Update returns at once.
 */
#include "game/Effects/MapLoop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

void MapLoop::Start() {
  vt::Camera* cam = vt::Camera::main();
  vt::SpriteRenderer* sprite = m_targetMapSprite.Get();
  if (!cam || !sprite) return;
  m_camTf = &cam->gameObject();
  m_mapWidth = sprite->WorldBounds().width;
  m_totalWidth = m_mapWidth * c_mapNums;
  if (m_mapWidth <= 0) return;  // no picture loaded (headless): nothing to repeat
  const vt::Vec3 at = sprite->transform().position();
  vt::GameObject* copies[2] = {};
  for (int side = 0; side < 2; ++side) {
    vt::GameObject* go = scene().CreateGameObject(sprite->gameObject().name() + (side ? "#right" : "#left"), &gameObject());
    // The local scale can be copied as it is because the authored tile and the copies share this
    // object as parent.
    go->transform().SetLocalScale(sprite->transform().localScale());
    auto* r = go->AddComponent<vt::SpriteRenderer>(sprite->sprite());
    r->SetSortingLayer(sprite->sortingLayer());
    r->SetSortingOrder(sprite->sortingOrder());
    r->SetColor(sprite->color());
    r->SetOffset(sprite->offset());
    go->transform().SetPosition({at.x + (side ? m_mapWidth : -m_mapWidth), at.y, at.z});
    copies[side] = go;
  }
  m_mapsTf = {copies[0], &sprite->gameObject(), copies[1]};
}

vt::Transform* MapLoop::Tile(int i) const {
  vt::GameObject* go = i >= 0 && i < c_mapNums ? m_mapsTf[static_cast<size_t>(i)].Get() : nullptr;
  return go ? &go->transform() : nullptr;
}

void MapLoop::Update() {
  vt::GameObject* cam = m_camTf.Get();
  if (!cam || m_mapWidth <= 0) return;
  const float camX = cam->transform().position().x;
  for (auto& ref : m_mapsTf) {
    vt::GameObject* go = ref.Get();
    if (!go) continue;
    vt::Transform* t = &go->transform();
    vt::Vec3 p = t->position();
    // With a width of 10, a tile at x = 0 stays until the camera passes 15, then jumps to 30. It
    // is then just under 15 ahead, inside the other limit, so it does not jump back. A tile moves
    // at most once per frame.
    if (camX > p.x + 1.5f * m_mapWidth) p.x += m_totalWidth;
    else if (camX < p.x - 1.5f * m_mapWidth) p.x -= m_totalWidth;
    else continue;
    t->SetPosition(p);
  }
}
