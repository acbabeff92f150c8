/*
 * Turns code points into cached bitmaps in atlas pages. A lookup in Glyph that misses goes to
 * Render, which rasterises through SDL_ttf, crops the result and asks Pack for a place; Pack tries
 * the existing pages, then grows the newest, then adds one. The open face holds a single current
 * size, so SelectSize has to run before anything that measures or draws. m_pages and m_packing run
 * in parallel: one index names both the pixels and the shelves laid out on them. The default font
 * is process-wide state, looked up once and kept until SetDefault clears it.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace vt {
namespace {

// Sizes glyphs render at; a text picks the first at or above its pixel size.
constexpr int kBuckets[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80, 96, 112, 128, 160, 192, 256};
// Empty texels kept around each glyph so filtering never reads a neighbour.
constexpr int kPadding = 1;

constexpr const char* kDefaultAsset = "fonts/wqy-microhei.ttc";
constexpr const char* kDebianFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::unique_ptr<Font> g_defaultOwned;
Font* g_defaultOverride = nullptr;
bool g_defaultTried = false;

// The bucket fills the upper 32 bits and the code point the lower 32, so two different pairs
// cannot share a key.
uint64_t Key(char32_t cp, int bucket) { return (static_cast<uint64_t>(bucket) << 32) | cp; }

bool EnsureTtf() {
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() != 0) {
    Log::Errorf("font: TTF_Init failed: {}", TTF_GetError());
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Font> Font::Open(const std::string& path, int faceIndex, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Font>();
  };
  if (!EnsureTtf()) return fail("font: SDL_ttf could not start");
  TTF_Font* f = TTF_OpenFontIndex(path.c_str(), kBuckets[0], faceIndex);
  if (!f) return fail("font: cannot open '" + path + "': " + TTF_GetError());
  std::unique_ptr<Font> font(new Font());
  font->m_font = f;
  font->m_path = path;
  // Must match the size passed to TTF_OpenFontIndex, because SelectSize skips the SDL_ttf call
  // when the sizes are equal.
  font->m_currentSize = kBuckets[0];
  return font;
}

Font* Font::Default() {
  if (g_defaultOverride) return g_defaultOverride;
  if (!g_defaultTried) {
    // Set before the search, so a failed lookup is remembered too and later calls return null
    // without touching the disk or logging again.
    g_defaultTried = true;
    std::vector<std::string> candidates;
    if (std::string bundled = Assets::Resolve(kDefaultAsset); !bundled.empty()) candidates.push_back(bundled);
    std::error_code ec;
    if (std::filesystem::exists(kDebianFont, ec)) candidates.push_back(kDebianFont);
    // The first that draws; a damaged bundled file must not hide every text while the system has the face.
    std::string problems;
    for (const std::string& path : candidates) {
      std::string err;
      auto font = Open(path, 0, &err);
      // A font that opens but draws nothing is given an error text as well, which leaves an empty
      // err as the one sign of success. The rejected font is closed when this iteration ends.
      if (font && !font->Draws()) err = "font: '" + path + "' opens but draws no glyph";
      if (err.empty()) {
        g_defaultOwned = std::move(font);
        break;
      }
      problems += (problems.empty() ? "" : "; ") + err;
    }
    if (candidates.empty())
      Log::Warningf("font: '{}' not found; texts are not drawn", kDefaultAsset);
    else if (!g_defaultOwned)
      Log::Warningf("{}; texts are not drawn", problems);
    else if (!problems.empty())
      Log::Warningf("{}; texts use '{}'", problems, g_defaultOwned->path());
  }
  return g_defaultOwned.get();
}

void Font::SetDefault(Font* font) {
  // The override is not owned, so the caller keeps it alive while it is set. Passing null also
  // destroys the font found by the lookup, and pointers to it from Default() end with it.
  g_defaultOverride = font;
  if (!font) {
    g_defaultOwned.reset();
    g_defaultTried = false;
  }
}

// The first of the three characters that the face provides decides the result. A face with none of
// them counts as drawing nothing.
bool Font::Draws() {
  if (!SelectSize(kBuckets[4])) return false;
  for (char32_t cp : {U'A', U'0', U'?'}) {
    if (!HasGlyph(cp)) continue;
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(m_font, cp, SDL_Color{255, 255, 255, 255});
    if (!raw) return false;
    // In ARGB8888 the alpha is the top byte of each 32-bit pixel, which the shift by 24 below
    // relies on. The raw surface is freed only when a converted one took its place.
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888 ? raw : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (s != raw) SDL_FreeSurface(raw);
    if (!s) return false;
    bool covered = false;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && !covered; ++y) {
      // Rows are stepped by pitch, since a row may be padded beyond width times four bytes.
      const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w && !covered; ++x) {
        uint32_t px;
        std::memcpy(&px, row + static_cast<size_t>(x) * 4, 4);
        covered = (px >> 24) != 0;
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return covered;
  }
  return false;
}

Font::~Font() {
  // TTF_Quit is left to process exit: other fonts may still be open.
  if (m_font && TTF_WasInit() > 0) TTF_CloseFont(m_font);
}

// Zero, negative and NaN scales all fail the comparison and become 0.01, so the pixel size never
// changes sign.
void Font::SetPixelScale(float scale) { m_pixelScale = scale > 0.01f ? scale : 0.01f; }

// Size 30 at scale 1.5 needs 45 pixels and gets bucket 48. The 0.01 tolerance keeps rounding noise
// such as 24.005 in bucket 24. Sizes beyond the last bucket get 256 and have to be enlarged when
// drawn.
int Font::BucketFor(float size) const {
  const float px = size * m_pixelScale;
  for (int b : kBuckets)
    if (b >= px - 0.01f) return b;
  return kBuckets[std::size(kBuckets) - 1];
}

bool Font::SelectSize(int bucket) {
  if (bucket == m_currentSize) return true;
  // On failure m_currentSize keeps its old value, so the next request for this bucket tries again.
  if (TTF_SetFontSize(m_font, bucket) != 0) return false;
  m_currentSize = bucket;
  return true;
}

FontMetrics Font::Metrics(int bucket) {
  auto it = m_metrics.find(bucket);
  if (it != m_metrics.end()) return it->second;
  FontMetrics m;
  if (SelectSize(bucket)) {
    m.ascent = static_cast<float>(TTF_FontAscent(m_font));
    // SDL_ttf reports the descent as a negative number below the baseline; FontMetrics wants it
    // positive, so -5 becomes 5.
    m.descent = static_cast<float>(-TTF_FontDescent(m_font));
    m.lineSkip = static_cast<float>(TTF_FontLineSkip(m_font));
  }
  // Metrics are stored even when the size could not be selected, so that bucket then keeps its
  // zeros.
  m_metrics.emplace(bucket, m);
  return m;
}

bool Font::HasGlyph(char32_t cp) const { return TTF_GlyphIsProvided32(m_font, cp) != 0; }

// The reference survives later insertions because unordered_map does not move its elements when it
// rehashes.
const GlyphInfo& Font::Glyph(char32_t cp, int bucket) {
  const uint64_t key = Key(cp, bucket);
  auto it = m_glyphs.find(key);
  if (it != m_glyphs.end()) return it->second;
  char32_t drawn = cp;
  if (!HasGlyph(drawn)) drawn = 0xFFFD;
  if (!HasGlyph(drawn)) drawn = U'?';
  GlyphInfo g = Render(drawn, bucket);
  // The entry is filed under the requested code point, not the substitute. Two missing characters
  // therefore each get their own copy of the fallback bitmap, and neither repeats the fallback
  // search.
  g.codepoint = cp;
  return m_glyphs.emplace(key, g).first->second;
}

// Each early return leaves page at -1, and Glyph caches that result like any other. Once the
// metrics have been read, the advance is kept, so a glyph without a bitmap still moves the pen.
GlyphInfo Font::Render(char32_t cp, int bucket) {
  GlyphInfo g;
  g.codepoint = cp;
  g.bucket = bucket;
  if (!SelectSize(bucket)) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(m_font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = static_cast<float>(advance);
  if (cp == U' ' || cp == U'\t' || cp == 0x3000) return g;

  SDL_Surface* raw = TTF_RenderGlyph32_Blended(m_font, cp, SDL_Color{255, 255, 255, 255});
  if (!raw) return g;
  SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888 ? raw : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  if (s != raw) SDL_FreeSurface(raw);
  if (!s) return g;

  // Crop to the pixels that carry coverage: the surface is a whole line box.
  SDL_LockSurface(s);
  const auto alphaAt = [s](int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    uint32_t px;
    std::memcpy(&px, row + static_cast<size_t>(x) * 4, 4);
    return static_cast<uint8_t>(px >> 24);
  };
  // The bounds start inside out; if no pixel has coverage, x1 stays -1 and nothing is packed.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alphaAt(x, y)) {
        x0 = std::min(x0, x); x1 = std::max(x1, x);
        y0 = std::min(y0, y); y1 = std::max(y1, y);
      }
  if (x1 >= 0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int page = 0, px = 0, py = 0;
    // A glyph that finds no room keeps page -1 but still has its advance.
    if (Pack(w, h, page, px, py)) {
      Image& img = *m_pages[page];
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          uint8_t* dst = &img.rgba[(static_cast<size_t>(py + y) * img.width + (px + x)) * 4];
          dst[0] = dst[1] = dst[2] = 255;
          dst[3] = alphaAt(x0 + x, y0 + y);
        }
      ++img.version;
      // The surface starts at the pen, or further left when the glyph reaches behind it;
      // its top row is the line's ascent.
      const int penInSurface = minx < 0 ? -minx : 0;
      g.page = page;
      g.x = px;
      g.y = py;
      g.width = w;
      g.height = h;
      // With minx -3 the pen is at surface column 3, so ink starting at column 0 gives bearingX
      // -3. With an ascent of 20 and the first inked row at 6, bearingY is 14.
      g.bearingX = static_cast<float>(x0 - penInSurface);
      g.bearingY = static_cast<float>(TTF_FontAscent(m_font) - y0);
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return g;
}

bool Font::Pack(int w, int h, int& page, int& x, int& y) {
  // Refused before the loop below, which would otherwise grow the newest page to its limit for a
  // bitmap that cannot fit.
  if (w + 2 * kPadding > kMaxPageSize || h + 2 * kPadding > kMaxPageSize) return false;
  for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
    if (PackInto(i, w, h, x, y)) { page = i; return true; }
  // The newest page grows before another is started, so most texts draw from one page.
  while (!m_pages.empty() && m_pages.back()->width < kMaxPageSize) {
    // Growth doubles the side, 512 to 1024 to 2048, retrying after each step.
    const int last = static_cast<int>(m_pages.size()) - 1;
    GrowPage(last, m_pages.back()->width * 2);
    if (PackInto(last, w, h, x, y)) { page = last; return true; }
  }
  page = AddPage();
  return PackInto(page, w, h, x, y);
}

bool Font::PackInto(int pageIndex, int w, int h, int& x, int& y) {
  Page& p = m_packing[pageIndex];
  const Image& img = *m_pages[pageIndex];
  // The cell includes padding on both sides, while the returned x and y point at the bitmap inside
  // it. A shelf 20 high accepts cells 14 to 20 high; shorter ones would waste over 30 percent of
  // it.
  const int cw = w + 2 * kPadding, ch = h + 2 * kPadding;
  // First shelf tall enough without wasting much of its height.
  for (Shelf& s : p.shelves)
    if (s.height >= ch && ch * 10 >= s.height * 7 && s.x + cw <= img.width) {
      x = s.x + kPadding;
      y = s.y + kPadding;
      s.x += cw;
      return true;
    }
  if (p.nextY + ch > img.height || cw > img.width) return false;
  // The new shelf is exactly as tall as its first cell and starts with cw as its next free column.
  p.shelves.push_back({p.nextY, ch, cw});
  x = kPadding;
  y = p.nextY + kPadding;
  p.nextY += ch;
  return true;
}

// Rows are copied one at a time because the stride changes. Old pixels stay at the top-left, so
// cached glyph positions and shelves remain valid, and shelves that were full gain room on the
// right. Positions expressed as fractions of the page size do change.
void Font::GrowPage(int pageIndex, int newSize) {
  Image& img = *m_pages[pageIndex];
  std::vector<uint8_t> grown(static_cast<size_t>(newSize) * newSize * 4, 0);
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&grown[static_cast<size_t>(y) * newSize * 4], &img.rgba[static_cast<size_t>(y) * img.width * 4],
                static_cast<size_t>(img.width) * 4);
  img.rgba = std::move(grown);
  img.width = newSize;
  img.height = newSize;
  ++img.version;
}

int Font::AddPage() {
  auto img = std::make_unique<Image>();
  img->name = "glyphs:" + std::filesystem::path(m_path).filename().string() + "#" + std::to_string(m_pages.size());
  img->Resize(kInitialPageSize, kInitialPageSize);
  m_pages.push_back(std::move(img));
  // Added together with the image so that the two vectors keep equal length.
  m_packing.emplace_back();
  return static_cast<int>(m_pages.size()) - 1;
}

}  // namespace vt
