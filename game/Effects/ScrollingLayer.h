#pragma once
// One band of scenery: a seamless tile repeated across the view, scrolling with the camera by
// `parallax` (1 = stuck to the camera, far away; 0 = fixed in the world, like the ground).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vt {
class SpriteRenderer;
}

class ScrollingLayer : public vt::Component {
 public:
  std::string frameName;
  std::string sortingLayer = "Background";
  int sortingOrder = 0;
  float parallax = 0;
  float topY = 0;      // world y of the tiles' top edge
  float scale = 1;     // world size = pixel size / ppu * scale
  int tiles = 3;

  void Start() override;
  void LateUpdate() override;

 private:
  std::vector<vt::ObjectRef<vt::SpriteRenderer>> m_tiles;
  float m_width = 0, m_height = 0;
};
