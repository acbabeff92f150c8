#pragma once
// Draws one sprite frame at its object's transform: the frame's pivot sits on the object's
// position, one frame pixel is 1/ppu world units, and rotation and (lossy, possibly negative)
// scale apply around the pivot. With `followAnimator` on and an Animator on the same object that
// plays, the animator's current frame is drawn instead of `sprite()`.
// Material properties are set by their shader names ("_HitEffectAmount", ...) or by the ids of
// Shader::PropertyToID, per renderer: every renderer has its own material instance.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteAtlas.h"

namespace vt {

class Animator;
class RenderSystem;

class SpriteRenderer : public Component {
 public:
  SpriteRenderer();
  explicit SpriteRenderer(const SpriteFrame* sprite);
  ~SpriteRenderer() override;

  const SpriteFrame* sprite() const { return m_sprite; }
  void SetSprite(const SpriteFrame* sprite) { m_sprite = sprite; }
  // Looks the frame up in the SpriteLibrary; false (sprite unchanged, a warning) when it is unknown.
  bool SetSprite(std::string_view frameName);

  // Tint, multiplied with the texture (alpha included).
  Color color() const { return m_color; }
  void SetColor(Color c) { m_color = c; }
  // Mirror the frame about its pivot.
  bool flipX() const { return m_flipX; }
  void SetFlipX(bool v) { m_flipX = v; }
  bool flipY() const { return m_flipY; }
  void SetFlipY(bool v) { m_flipY = v; }

  int sortingLayer() const { return m_sortingLayer; }
  // Ids outside the known layers fall back to "Default".
  void SetSortingLayer(int id);
  const std::string& sortingLayerName() const { return SortingLayers::Name(m_sortingLayer); }
  // False (layer unchanged, a warning) for an unknown name.
  bool SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }

  // Material::Sprite (with hit flash) or Material::Dissolve; other kinds are refused.
  Material material() const { return m_material; }
  bool SetMaterial(Material material);

  // Shift of the picture from the transform, in the object's local units (before its scale and
  // facing): lets an object whose origin is its body centre draw a sprite pivoted at its feet.
  Vec2 offset() const { return m_offset; }
  void SetOffset(Vec2 o) { m_offset = o; }

  bool followAnimator() const { return m_followAnimator; }
  void SetFollowAnimator(bool value) { m_followAnimator = value; }

  // Material properties. Unknown names or ids, or a float id used as a colour (and the reverse),
  // are ignored on write (debug log) and read as 0 / white.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  void SetColor(int id, Color value);
  void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }

  // The frame drawn now (animator's or own); null when there is nothing to draw.
  const SpriteFrame* DrawnFrame() const;
  // The atlas page the drawn frame lives on (null: nothing to draw).
  const Image* DrawnPage() const;
  // World corners of the drawn quad (bottom-left, bottom-right, top-right, top-left of the frame
  // before flips); false when there is no frame.
  bool WorldCorners(Vec2 out[4]) const;
  Rect WorldBounds() const;

  // Appends the quad when it overlaps `view` (world units) and is visible; true when appended.
  bool AppendTo(DrawList2D& list, const Rect& view) const;

  // Creation order of renderers, the last tie-break of the drawing order.
  uint64_t sequence() const { return m_sequence; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  bool CornersOf(const SpriteFrame* frame, Vec2 out[4]) const;

  const SpriteFrame* m_sprite = nullptr;
  Color m_color{1, 1, 1, 1};
  bool m_flipX = false, m_flipY = false;
  bool m_followAnimator = true;
  Vec2 m_offset{};
  int m_sortingLayer = SortingLayers::kDefault;
  int m_sortingOrder = 0;
  Material m_material = Material::Sprite;
  float m_floats[3] = {0, 0, 0};                   // hit amount, dissolve, vertical dissolve
  Color m_colors[2] = {{1, 1, 1, 1}, {1, 1, 1, 1}};  // hit colour, outline colour
  uint64_t m_sequence = 0;

  // Animator following, cached: looked up again when the object's components change.
  mutable ObjectRef<Animator> m_animator;
  mutable size_t m_componentsSeen = static_cast<size_t>(-1);
  mutable std::string m_frameName;
  mutable const SpriteFrame* m_frameFromName = nullptr;

  RenderSystem* m_system = nullptr;
  int m_registryIndex = -1;
};

}  // namespace vt
