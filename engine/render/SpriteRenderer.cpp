/*
 * Chooses the frame an object shows, places it in the world as a quad and appends it to a draw
 * list. DrawnFrame makes the choice, CornersOf turns the frame into world corners, and AppendTo
 * culls the quad and adds the material parameters; the bounds and page queries use the same
 * choice. Enabling registers the renderer with the scene's RenderSystem, and disabling or
 * destroying it takes it out. DrawnFrame is const but updates cached lookups, so one renderer must
 * not be queried from several threads at once.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/DrawSequence.h"

namespace vt {
namespace {
// Touching edges count as overlap, so a quad exactly on the view's border is kept.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
}  // namespace

SpriteRenderer::SpriteRenderer() : m_sequence(detail::NextDrawSequence()) {}
SpriteRenderer::SpriteRenderer(const SpriteFrame* sprite) : m_sprite(sprite), m_sequence(detail::NextDrawSequence()) {}

// Covers destruction while still registered; otherwise the system would keep a dangling pointer.
SpriteRenderer::~SpriteRenderer() {
  if (m_system) m_system->Remove(this);
}

bool SpriteRenderer::SetSprite(std::string_view frameName) {
  const SpriteFrame* f = SpriteLibrary::Find(frameName);
  if (!f) {
    Log::Warningf("sprite '{}' not found (renderer on '{}')", frameName, gameObject().name());
    return false;
  }
  m_sprite = f;
  return true;
}

void SpriteRenderer::SetSortingLayer(int id) {
  m_sortingLayer = id >= 0 && id < SortingLayers::kCount ? id : SortingLayers::kDefault;
}

bool SpriteRenderer::SetSortingLayerName(std::string_view name) {
  const int id = SortingLayers::Id(name);
  if (id < 0) {
    Log::Warningf("unknown sorting layer '{}'", name);
    return false;
  }
  m_sortingLayer = id;
  return true;
}

bool SpriteRenderer::SetMaterial(Material material) {
  if (material != Material::Sprite && material != Material::Dissolve) {
    Log::Warning("a sprite renderer draws with the Sprite or Dissolve material only");
    return false;
  }
  m_material = material;
  return true;
}

// The id is used directly as an index into m_floats, which has three entries, so float ids must
// lie in 0 to 2. The IsColor test keeps colour ids, which share the same range of numbers, out of
// that array.
void SpriteRenderer::SetFloat(int id, float value) {
  if (id < 0 || id >= Shader::kPropertyCount || Shader::IsColor(id)) {
    Log::Debugf("SetFloat: no float property {}", id);
    return;
  }
  m_floats[id] = value;
}

float SpriteRenderer::GetFloat(int id) const {
  if (id < 0 || id >= Shader::kPropertyCount || Shader::IsColor(id)) return 0;
  return m_floats[id];
}

void SpriteRenderer::SetColor(int id, Color value) {
  if (!Shader::IsColor(id)) {
    Log::Debugf("SetColor: no colour property {}", id);
    return;
  }
  // Slot 0 is the hit colour; any other colour id lands in slot 1, so a third colour property
  // would need its own slot.
  m_colors[id == Shader::kHitEffectColor ? 0 : 1] = value;
}

Color SpriteRenderer::GetColor(int id) const {
  if (!Shader::IsColor(id)) return Color::White();
  return m_colors[id == Shader::kHitEffectColor ? 0 : 1];
}

const SpriteFrame* SpriteRenderer::DrawnFrame() const {
  if (!m_followAnimator) return m_sprite;
  const auto& comps = gameObject().components();
  // The component count serves as the sign of a change. It starts at the largest size_t, so the
  // first call always looks the animator up.
  if (comps.size() != m_componentsSeen) {
    m_componentsSeen = comps.size();
    m_animator = gameObject().GetComponent<Animator>();
  }
  const Animator* a = m_animator.Get();
  if (!a) return m_sprite;
  const std::string& name = a->CurrentSpriteFrame();
  if (name.empty()) return m_sprite;
  // The library is searched only when the name changes. A failed search is remembered as well, so
  // the warning is not repeated on every draw.
  if (name != m_frameName) {
    m_frameName = name;
    m_frameFromName = SpriteLibrary::Find(name);
    // Headless runs load no art at all: only a missing frame among loaded art is worth a warning.
    if (!m_frameFromName && !SpriteLibrary::AnimationNames().empty())
      Log::Warningf("animator of '{}' shows unknown sprite '{}'", gameObject().name(), name);
  }
  return m_frameFromName ? m_frameFromName : m_sprite;
}

bool SpriteRenderer::WorldCorners(Vec2 out[4]) const { return CornersOf(DrawnFrame(), out); }

bool SpriteRenderer::CornersOf(const SpriteFrame* f, Vec2 out[4]) const {
  if (!f || !(f->ppu > 0)) return false;
  // Frame rectangle around the pivot, y up (the pivot is measured from the top-left).
  float left = -f->pivotPx.x / f->ppu, right = (f->sizePx.x - f->pivotPx.x) / f->ppu;
  float top = f->pivotPx.y / f->ppu, bottom = -(f->sizePx.y - f->pivotPx.y) / f->ppu;
  // Negating the edges mirrors them about the pivot, so left may end up greater than right. The
  // corner order stays the same, so each corner keeps its texture coordinate and the picture
  // appears mirrored.
  if (m_flipX) {
    left = -left;
    right = -right;
  }
  if (m_flipY) {
    top = -top;
    bottom = -bottom;
  }
  // Added after the flips, so that flipping does not mirror the offset, and before the transform,
  // so that it turns and scales with the object.
  left += m_offset.x;
  right += m_offset.x;
  top += m_offset.y;
  bottom += m_offset.y;
  const Affine2D m = transform().LocalToWorld();
  out[0] = m.Apply({left, bottom});
  out[1] = m.Apply({right, bottom});
  out[2] = m.Apply({right, top});
  out[3] = m.Apply({left, top});
  return true;
}

Rect SpriteRenderer::WorldBounds() const {
  Vec2 c[4];
  // Without a frame the result is a rectangle of size zero at the object's position.
  if (!WorldCorners(c)) return {transform().position().x, transform().position().y, 0, 0};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

const Image* SpriteRenderer::DrawnPage() const {
  const SpriteFrame* f = DrawnFrame();
  return f ? f->page : nullptr;
}

bool SpriteRenderer::AppendTo(DrawList2D& list, const Rect& view) const {
  if (!(m_color.a > 0)) return false;
  // Looked up once and used for corners, uv and page alike, so all three belong to the same frame.
  const SpriteFrame* f = DrawnFrame();
  Vec2 c[4];
  if (!CornersOf(f, c)) return false;
  // Starts as a point at the first corner and grows to take in the others, since rotation or flips
  // can make any corner the outermost.
  Rect bounds{c[0].x, c[0].y, 0, 0};
  for (int i = 1; i < 4; ++i) {
    const float x0 = std::min(bounds.x, c[i].x), y0 = std::min(bounds.y, c[i].y);
    const float x1 = std::max(bounds.xMax(), c[i].x), y1 = std::max(bounds.yMax(), c[i].y);
    bounds = {x0, y0, x1 - x0, y1 - y0};
  }
  if (!Overlaps(bounds, view)) return false;

  float params[4] = {0, 0, 0, 0};
  Color flash{1, 1, 1, 1};
  // Dissolve fills all four parameters and passes the outline colour; the hit flash is used only
  // with the other material.
  if (m_material == Material::Dissolve) {
    const float amount = m_floats[Shader::kDissolveAmount], vertical = m_floats[Shader::kVerticalDissolve];
    if (amount >= 1 || vertical >= 1) return false;  // fully gone: nothing to draw
    params[0] = amount;
    params[1] = vertical;
    // Texture v of the frame's bottom and top as drawn (a vertical flip swaps them).
    const float vBottom = f->uv.y + f->uv.height, vTop = f->uv.y;
    // With uv.y 0.25 and height 0.5, the bottom is 0.75 and the top 0.25; flipped vertically, the
    // two trade places.
    params[2] = m_flipY ? vTop : vBottom;
    params[3] = m_flipY ? vBottom : vTop;
    flash = m_colors[1];
  } else if (m_floats[Shader::kHitEffectAmount] > 0) {
    // Without a flash the colour stays at the default so that sprites keep sharing one batch.
    params[0] = m_floats[Shader::kHitEffectAmount];
    flash = m_colors[0];
  }
  list.Begin(f->page, m_material, params, flash);
  list.Quad(c, f->uv, m_color);
  return true;
}

void SpriteRenderer::OnEnable() { scene().GetSystem<RenderSystem>().Add(this); }

void SpriteRenderer::OnDisable() {
  if (m_system) m_system->Remove(this);
}

}  // namespace vt
