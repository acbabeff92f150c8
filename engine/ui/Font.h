#pragma once
// A TrueType face whose glyphs are rendered on demand into atlas pages: coverage in alpha, white
// RGB, so one page serves every text colour. Glyphs are cached per (size bucket, code point);
// a text of any size uses the nearest bucket at or above it and is scaled, so a handful of
// renders cover a whole screen of sizes. Pages grow, then new pages are added; every change
// bumps the page's version so the renderer uploads it again. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Image.h"

typedef struct _TTF_Font TTF_Font;

namespace vt {

struct GlyphInfo {
  char32_t codepoint = 0;
  int bucket = 0;    // pixel size it was rendered at
  int page = -1;     // -1: nothing to draw (space, or a glyph with an empty bitmap)
  int x = 0, y = 0;  // bitmap position in its page, pixels from the top-left
  int width = 0, height = 0;
  // Bitmap placement relative to the pen on the baseline, in bucket pixels, y up:
  // left edge at pen + bearingX, top edge at baseline + bearingY.
  float bearingX = 0, bearingY = 0;
  float advance = 0;
};

// Line metrics in bucket pixels; scale by size / bucket.
struct FontMetrics {
  float ascent = 0;   // above the baseline
  float descent = 0;  // below the baseline, positive
  float lineSkip = 0; // baseline to baseline
};

class Font {
 public:
  // Opens face `faceIndex` of a TrueType/OpenType file or collection; null with a message in
  // `error` when it cannot be read.
  static std::unique_ptr<Font> Open(const std::string& path, int faceIndex = 0, std::string* error = nullptr);

  // The game font ("fonts/wqy-microhei.ttc" through Assets, else the Debian package's copy),
  // opened on first use. A bundled file that cannot be opened or draws nothing gives way to the
  // system's copy with one warning. Null when neither is usable (logged once).
  static Font* Default();
  // Replaces the default (tests, or a game that ships another font); null restores the lookup,
  // which looks again on the next Default().
  static void SetDefault(Font* font);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return m_path; }

  // Canvas units are drawn at this many pixels (the canvas scale factor): glyphs render at
  // size × pixelScale so they stay sharp on large windows. Changing it keeps cached glyphs.
  void SetPixelScale(float scale);
  float pixelScale() const { return m_pixelScale; }

  // The bucket a text of `size` canvas units renders at.
  int BucketFor(float size) const;
  FontMetrics Metrics(int bucket);
  bool HasGlyph(char32_t cp) const;

  // The glyph of `cp` at `bucket`, rendered now if new. A code point the face lacks falls back
  // to U+FFFD, then '?'. The pointer stays valid for the font's life.
  const GlyphInfo& Glyph(char32_t cp, int bucket);

  const std::vector<std::unique_ptr<Image>>& pages() const { return m_pages; }
  size_t glyphCount() const { return m_glyphs.size(); }
  // Pixels are copied into a larger page when one fills, up to this size; then a page is added.
  static constexpr int kInitialPageSize = 512;
  static constexpr int kMaxPageSize = 2048;

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    std::vector<Shelf> shelves;
    int nextY = 0;
  };

  Font() = default;
  // Whether a common glyph renders with some coverage: a damaged file may open and draw nothing.
  bool Draws();
  bool SelectSize(int bucket);
  GlyphInfo Render(char32_t cp, int bucket);
  bool Pack(int w, int h, int& page, int& x, int& y);
  bool PackInto(int pageIndex, int w, int h, int& x, int& y);
  void GrowPage(int pageIndex, int newSize);
  int AddPage();

  TTF_Font* m_font = nullptr;
  std::string m_path;
  int m_currentSize = 0;
  float m_pixelScale = 1;
  std::unordered_map<uint64_t, GlyphInfo> m_glyphs;
  std::unordered_map<int, FontMetrics> m_metrics;
  std::vector<std::unique_ptr<Image>> m_pages;
  std::vector<Page> m_packing;
};

}  // namespace vt
