/*
 * Start creates a row of child sprites from one named frame, and LateUpdate lays the row out
 * afresh from the camera's position, so no error builds up over time. The row begins at or just
 * left of the view's left edge; to fill the view, the tiles together must span its width plus one
 * tile.
 */
#include "game/Effects/ScrollingLayer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

void ScrollingLayer::Start() {
  const vt::SpriteFrame* f = vt::SpriteLibrary::Find(frameName);
  if (!f) return;  // no art loaded (headless): nothing to scroll
  m_width = f->WorldSize().x * scale;
  m_height = f->WorldSize().y * scale;
  for (int i = 0; i < tiles; ++i) {
    vt::GameObject* t = scene().CreateGameObject(frameName + "#" + std::to_string(i), &gameObject());
    t->transform().SetLocalScale({scale, scale, 1});
    auto* r = t->AddComponent<vt::SpriteRenderer>(f);
    r->SetSortingLayerName(sortingLayer);
    r->SetSortingOrder(sortingOrder);
    m_tiles.emplace_back(r);
  }
  LateUpdate();
}

void ScrollingLayer::LateUpdate() {
  if (m_tiles.empty() || m_width <= 0) return;
  vt::Camera* cam = vt::Camera::main();
  const float camX = cam ? cam->transform().position().x : 0;
  const float halfView = cam ? cam->WorldView().width / 2 : m_width;
  const float origin = camX * parallax;
  // Camera x 100, half view 10, parallax 0.5 and width 8 give origin 50 and first 5, so the first
  // tile spans 90 to 98. A plain cast would round negative values toward zero and leave a gap at
  // the left edge.
  const int first = static_cast<int>(std::floor((camX - halfView - origin) / m_width));
  for (size_t i = 0; i < m_tiles.size(); ++i) {
    vt::SpriteRenderer* r = m_tiles[i].Get();
    if (!r) continue;
    // Frames pivot on their centre.
    const float x = origin + (static_cast<float>(first + static_cast<int>(i)) + 0.5f) * m_width;
    r->transform().SetPosition({x, topY - m_height / 2, 0});
  }
}
