#pragma once
// Keeps a background picture endless: three tiles side by side (a copy either side of the
// authored one), and a tile that falls 1.5 widths behind the camera jumps three widths ahead.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vt {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace vt

class MapLoop : public vt::Component {
 public:
  static constexpr int c_mapNums = 3;

  // The authored tile (a child of this object); set before the object starts.
  vt::ObjectRef<vt::SpriteRenderer> m_targetMapSprite;

  void Start() override;
  void Update() override;

  float MapWidth() const { return m_mapWidth; }
  float TotalWidth() const { return m_totalWidth; }
  // Left copy, the authored tile, right copy; empty until started with a camera and a picture.
  vt::Transform* Tile(int i) const;

 private:
  float m_mapWidth = 0;
  float m_totalWidth = 0;
  // Transforms are reached through their objects, which can be destroyed under us.
  std::array<vt::ObjectRef<vt::GameObject>, c_mapNums> m_mapsTf;
  vt::ObjectRef<vt::GameObject> m_camTf;
};
