#pragma once
// A text element: a UTF-8 string with colour tags, laid out inside the element's rect. The
// layout is cached and redone only when the string, font, size, rect or layout options change;
// colour and alpha changes (fades) only recolour it. Texts do not catch touches unless
// SetRaycastTarget(true), so labels never shield what lies under them.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace vt {

class Font;

class Text : public Graphic {
 public:
  Text();

  const std::string& text() const { return m_text; }
  // Copies into the text it keeps, so a counter rewritten every frame reuses its storage.
  void SetText(std::string_view utf8);
  // Null: Font::Default().
  Font* font() const;
  void SetFont(Font* font) { m_font = font; }
  float fontSize() const { return m_settings.fontSize; }
  void SetFontSize(float size) { m_settings.fontSize = size; }
  TextAnchor alignment() const { return m_settings.alignment; }
  void SetAlignment(TextAnchor a) { m_settings.alignment = a; }
  bool wrap() const { return m_settings.wrap; }
  void SetWrap(bool v) { m_settings.wrap = v; }
  float lineSpacing() const { return m_settings.lineSpacing; }
  void SetLineSpacing(float v) { m_settings.lineSpacing = v; }
  bool bestFit() const { return m_settings.bestFit; }
  void SetBestFit(bool v, float minSize = 10) { m_settings.bestFit = v; m_settings.minSize = minSize; }
  // Off: tags are shown as written.
  bool richText() const { return m_richText; }
  void SetRichText(bool v) { m_richText = v; }

  // Outline: the text drawn eight times around itself, `distance` canvas units away.
  void SetOutline(bool enabled, Color color = Color::Black(), float distance = 2);
  bool outline() const { return m_outline; }
  // Shadow: one copy behind, moved by `offset` (canvas units, y up).
  void SetShadow(bool enabled, Color color = {0, 0, 0, 0.5f}, Vec2 offset = {2, -2});
  bool shadow() const { return m_shadow; }

  // The layout for the current rect (runs it if stale). Null without a font.
  const TextLayout* layout();
  // Size of the laid-out text in the element's own units.
  Vec2 preferredSize();

  void Populate(DrawList2D& out, const UIDrawArgs& args) override;

 private:
  const TextLayout* LayoutFor(const Rect& rect);
  void Emit(DrawList2D& out, const UIDrawArgs& args, Vec2 offset, const Color* override, float alpha);

  std::string m_text;
  Font* m_font = nullptr;
  TextSettings m_settings;
  bool m_richText = true;
  bool m_outline = false, m_shadow = false;
  Color m_outlineColor = Color::Black(), m_shadowColor{0, 0, 0, 0.5f};
  float m_outlineDistance = 2;
  Vec2 m_shadowOffset{2, -2};

  // Cache: what the layout was made from.
  TextLayout m_layout;
  bool m_layoutValid = false;
  std::string m_layoutText;
  const Font* m_layoutFont = nullptr;
  float m_layoutPixelScale = 0;
  TextSettings m_layoutSettings;
  bool m_layoutRich = true;
  Rect m_layoutRect;
  std::vector<TextRun> m_runs;  // parsed against white; recoloured per draw
};

}  // namespace vt
