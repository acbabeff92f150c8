/*
 * Keeps a string with its settings and draws it as textured quads. The setters only store values;
 * LayoutFor compares them with those behind the cached layout and redoes it on a difference.
 * Populate makes sure the layout is current, then calls Emit once per copy, with shadow first,
 * outline next and the text last so that it lies on top. Colours are worked out in Emit at draw
 * time, which is why they play no part in the cache check.
 */
#include "engine/ui/Text.h"

#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"

namespace vt {
namespace {

// Runs are parsed against this impossible colour, so a draw can tell untagged spans (which take
// the current colour) from tagged ones (which keep their own).
constexpr Color kUntagged{-1, -1, -1, 1};

}  // namespace

Text::Text() { m_raycastTarget = false; }

void Text::SetText(std::string_view utf8) { m_text.assign(utf8); }

// The default is looked up on each call, so a change of default font shows up as a different font
// in LayoutFor.
Font* Text::font() const { return m_font ? m_font : Font::Default(); }

void Text::SetOutline(bool enabled, Color color, float distance) {
  m_outline = enabled;
  m_outlineColor = color;
  m_outlineDistance = distance;
}

void Text::SetShadow(bool enabled, Color color, Vec2 offset) {
  m_shadow = enabled;
  m_shadowColor = color;
  m_shadowOffset = offset;
}

const TextLayout* Text::LayoutFor(const Rect& rect) {
  Font* f = font();
  if (!f) return nullptr;
  if (m_layoutValid && m_layoutText == m_text && m_layoutFont == f && m_layoutPixelScale == f->pixelScale() &&
      m_layoutSettings == m_settings && m_layoutRich == m_richText && m_layoutRect == rect)
    return &m_layout;
  // The runs are replaced together with the layout because each placed glyph holds an index into
  // m_runs. Changing one without the other would give wrong colours or an index out of range.
  if (m_richText) m_runs = ParseRichText(m_text, kUntagged);
  else m_runs = {TextRun{m_text, kUntagged}};
  m_layout = LayoutText(*f, m_runs, m_settings, rect);
  m_layoutValid = true;
  m_layoutText = m_text;
  m_layoutFont = f;
  m_layoutPixelScale = f->pixelScale();
  m_layoutSettings = m_settings;
  m_layoutRich = m_richText;
  m_layoutRect = rect;
  return &m_layout;
}

const TextLayout* Text::layout() { return LayoutFor(rectTransform().rect()); }

Vec2 Text::preferredSize() {
  const TextLayout* l = layout();
  return l ? l->size : Vec2{};
}

void Text::Populate(DrawList2D& out, const UIDrawArgs& args) {
  if (m_text.empty() || !LayoutFor(args.rect)) return;
  if (m_shadow) Emit(out, args, m_shadowOffset, &m_shadowColor, args.alpha);
  if (m_outline) {
    const float d = m_outlineDistance;
    // The diagonal copies move by d on both axes, so a distance of 2 puts them about 2.83 away.
    const Vec2 offsets[8] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-d, -d}, {d, -d}, {-d, d}, {d, d}};
    for (const Vec2& o : offsets) Emit(out, args, o, &m_outlineColor, args.alpha);
  }
  Emit(out, args, {}, nullptr, args.alpha);
}

// Needs a successful LayoutFor first, as it reads m_layout and m_runs and uses the font unchecked.
// A null override draws the text in its own colours.
void Text::Emit(DrawList2D& out, const UIDrawArgs& args, Vec2 offset, const Color* override, float alpha) {
  Font* f = font();
  const Color base = color();
  const Color tintColor = tint();
  for (const PlacedGlyph& pg : m_layout.glyphs) {
    const GlyphInfo& g = *pg.glyph;
    const Image* page = f->pages()[g.page].get();
    Color c;
    const Color& run = m_runs[pg.run].color;
    if (override) {
      // Effects keep their own colour but follow the fade of the text they belong to.
      c = *override;
      // A negative red marks an untagged run, as parsed channels lie in 0..1. A shadow of alpha
      // 0.5 behind a tagged run of 0.5 in a text of 0.5 gets 0.125, before tint and element alpha.
      c.a *= base.a * (run.r < 0 ? 1.0f : run.a);
    } else if (run.r < 0) {
      c = base;
    } else {
      c = {run.r, run.g, run.b, run.a * base.a};
    }
    c = MultiplyColor(c, tintColor);
    c.a *= alpha;
    if (c.a <= 0) continue;
    const float w = static_cast<float>(page->width), h = static_cast<float>(page->height);
    // Converts the glyph's pixel rect to page fractions: x 64 on a page 256 wide becomes 0.25.
    const Rect uv{g.x / w, g.y / h, g.width / w, g.height / h};
    const Rect& r = pg.rect;
    // The offset is added after the transform, so shadow and outline distances stay in canvas
    // units however the element is scaled or rotated.
    const Vec2 corners[4] = {args.toCanvas.Apply(Vec2{r.x, r.y}) + offset, args.toCanvas.Apply(Vec2{r.xMax(), r.y}) + offset,
                             args.toCanvas.Apply(Vec2{r.xMax(), r.yMax()}) + offset,
                             args.toCanvas.Apply(Vec2{r.x, r.yMax()}) + offset};
    out.Begin(page, Material::Text);
    out.Quad(corners, uv, c);
  }
}

}  // namespace vt
