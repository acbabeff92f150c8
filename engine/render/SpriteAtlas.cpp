/*
 * Turns atlas JSON files into process-wide tables of pages, frames and animations that are looked
 * up by name. A load has two phases: everything is parsed and checked into temporary records, and
 * the tables are changed only after the last check has passed, so a rejected file leaves them as
 * they were. LoadAll first decodes pages in parallel into a shared map, from which LoadAtlas takes
 * them by resolved path. The pages-on-disk and pixels-per-unit settings are read during a load, so
 * they must be set before it. The tables have no lock; only the decoding runs on other threads.
 */
#include "engine/render/SpriteAtlas.h"

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <thread>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"

namespace vt {
namespace {

using Json = nlohmann::json;

struct AtlasRecord {
  std::vector<std::unique_ptr<Image>> pages;
};

// Frames and animations are boxed so that their addresses survive later loads.
struct Library {
  // std::less<> lets Find and FindAnimation search with a string_view without building a
  // std::string for each lookup.
  std::map<std::string, std::unique_ptr<AtlasRecord>, std::less<>> atlases;
  std::map<std::string, std::unique_ptr<SpriteFrame>, std::less<>> frames;
  std::map<std::string, std::unique_ptr<AtlasAnimation>, std::less<>> animations;
  std::unordered_map<const Image*, std::vector<const Image*>> atlasPages;  // each page: its atlas's
};

// The local static is built on first use, so the tables exist no matter which caller comes first.
Library& Lib() {
  static Library lib;
  return lib;
}

// Everything an atlas file holds, checked before anything is committed to the library.
struct ParsedFrame {
  std::string name;
  int page = 0;
  float x = 0, y = 0, w = 0, h = 0, px = 0, py = 0;
  float border[4] = {0, 0, 0, 0};
};
// Frames are kept by name, not by pointer, because a frame of the same file has no SpriteFrame
// until the commit step.
struct ParsedAnimation {
  std::string name;
  bool loop = false;
  std::vector<std::pair<std::string, float>> frames;
  std::map<std::string, float> marks;
};

// Holds the file name and the last error message. Fail returns false, so a failed check can report
// and return in one expression.
class Parser {
 public:
  explicit Parser(std::string file) : m_file(std::move(file)) {}

  bool Fail(const std::string& field, const std::string& problem) {
    m_error = m_file + ": " + field + ": " + problem;
    return false;
  }
  const std::string& error() const { return m_error; }

  // Leaves out untouched on failure. The message names the full field: where "frames.hero" with
  // key "w" gives "frames.hero.w", while an empty where gives just "ppu".
  bool Number(const Json& obj, const char* key, const std::string& where, float& out) {
    const std::string field = where.empty() ? std::string(key) : where + "." + key;
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(field, "missing");
    if (!it->is_number()) return Fail(field, "not a number");
    out = it->get<float>();
    return true;
  }

 private:
  std::string m_file;
  std::string m_error;
};

// Pages decoded ahead by LoadAll, taken by LoadAtlas (main thread only).
std::map<std::string, Image>& Predecoded() {
  static std::map<std::string, Image> pages;
  return pages;
}

// The page files an atlas names, resolved; empty when the file is unusable (LoadAtlas reports).
std::vector<std::string> PagePaths(const std::string& atlasName) {
  std::vector<std::string> out;
  const std::string rel = "atlas/" + atlasName + ".json";
  auto text = Assets::ReadText(rel);
  if (!text) return out;
  // With exceptions turned off, bad JSON yields a discarded value, which the object test below
  // also refuses.
  Json root = Json::parse(*text, nullptr, false);
  if (!root.is_object()) return out;
  auto pages = root.find("pages");
  if (pages == root.end() || !pages->is_array()) return out;
  const std::filesystem::path folder = std::filesystem::path(rel).parent_path();
  for (const Json& pj : *pages)
    if (pj.is_string())
      if (std::string path = Assets::Resolve((folder / pj.get<std::string>()).string()); !path.empty()) out.push_back(path);
  return out;
}

}  // namespace

// Sums the frame durations for one pass, whether or not the animation loops; no frames give 0.
float AtlasAnimation::Length() const {
  float total = 0;
  for (const auto& f : frames) total += f.duration;
  return total;
}

// Writes error only on failure, so after a success it still holds whatever the caller had in it.
bool SpriteLibrary::LoadAtlas(const std::string& atlasName, std::string& error) {
  const std::string rel = "atlas/" + atlasName + ".json";
  const std::string path = Assets::Resolve(rel);
  // When nothing resolves, the relative name stands in so that the message still names a file.
  Parser p(path.empty() ? rel : path);
  auto fail = [&](const std::string& field, const std::string& problem) {
    p.Fail(field, problem);
    error = p.error();
    return false;
  };
  auto failed = [&] {  // after a Parser check that set its own message
    error = p.error();
    return false;
  };
  if (path.empty()) return fail("file", "not found under any asset root");
  auto text = Assets::ReadText(rel);
  if (!text) return fail("file", "cannot be read");

  Json root = Json::parse(*text, nullptr, false);
  if (root.is_discarded()) return fail("file", "not valid JSON");
  if (!root.is_object()) return fail("file", "top level is not an object");

  float ppu = 0;
  if (!p.Number(root, "ppu", "", ppu)) return failed();
  // Written as a negation so that NaN would fail too. This value later divides pixel sizes, so
  // zero must not get through.
  if (!(ppu > 0)) return fail("ppu", "must be greater than 0");

  // Pages.
  auto pagesIt = root.find("pages");
  if (pagesIt == root.end()) return fail("pages", "missing");
  if (!pagesIt->is_array() || pagesIt->empty()) return fail("pages", "must be a non-empty array of file names");
  // Page names are relative to the folder of the JSON file: for "atlas/hero.json", a page
  // "hero_0.png" is looked up inside "atlas".
  const std::filesystem::path folder = std::filesystem::path(rel).parent_path();
  std::vector<Image> pages(pagesIt->size());
  for (size_t i = 0; i < pagesIt->size(); ++i) {
    const Json& pj = (*pagesIt)[i];
    const std::string field = "pages[" + std::to_string(i) + "]";
    if (!pj.is_string()) return fail(field, "not a file name");
    const std::string pageRel = (folder / pj.get<std::string>()).string();
    const std::string pagePath = Assets::Resolve(pageRel);
    if (pagePath.empty()) return fail(field, "page '" + pageRel + "' not found");
    std::string imgError;
    auto ahead = Predecoded().find(pagePath);
    // The rectangle checks and the uv division below need only the page size, so no pixels are
    // decoded in this mode; the stored path tells where they are.
    if (PagesOnDisk()) {
      int w = 0, h = 0;
      if (!ReadPngSize(pagePath, w, h, imgError)) return fail(field, imgError);
      pages[i].width = w;
      pages[i].height = h;
      pages[i].file = pagePath;
    } else if (ahead != Predecoded().end()) {
      pages[i] = std::move(ahead->second);
      // The entry has been moved from, so it must go. If a second atlas names the same page, it
      // finds no entry and decodes the file itself.
      Predecoded().erase(ahead);
    } else if (!LoadImageFile(pagePath, pages[i], imgError)) {
      return fail(field, imgError);
    }
    pages[i].name = atlasName + "_" + std::to_string(i);
  }

  // Frames.
  auto framesIt = root.find("frames");
  if (framesIt == root.end()) return fail("frames", "missing");
  if (!framesIt->is_object()) return fail("frames", "not an object");
  std::vector<ParsedFrame> frames;
  frames.reserve(framesIt->size());
  for (auto it = framesIt->begin(); it != framesIt->end(); ++it) {
    const std::string where = "frames." + it.key();
    if (!it->is_object()) return fail(where, "not an object");
    ParsedFrame f;
    f.name = it.key();
    float page = 0;
    if (!p.Number(*it, "page", where, page) || !p.Number(*it, "x", where, f.x) || !p.Number(*it, "y", where, f.y) ||
        !p.Number(*it, "w", where, f.w) || !p.Number(*it, "h", where, f.h) || !p.Number(*it, "px", where, f.px) ||
        !p.Number(*it, "py", where, f.py))
      return failed();
    f.page = static_cast<int>(page);
    // The index was read as a float, and comparing it with the cast value refuses fractions: 1.5
    // becomes 1, and 1.0 differs from 1.5.
    if (f.page < 0 || f.page >= static_cast<int>(pages.size()) || static_cast<float>(f.page) != page)
      return fail(where + ".page", "no page " + std::to_string(f.page) + " (atlas has " + std::to_string(pages.size()) + ")");
    const Image& pg = pages[f.page];
    if (!(f.w > 0) || !(f.h > 0)) return fail(where + ".w", "size must be greater than 0");
    // Touching the page edge is allowed: on a page 128 wide, x 96 with w 32 passes, while x 97
    // ends at 129 and fails. This keeps the uv within 0..1.
    if (f.x < 0 || f.y < 0 || f.x + f.w > pg.width || f.y + f.h > pg.height)
      return fail(where + ".x", "rectangle lies outside its " + std::to_string(pg.width) + "x" +
                                    std::to_string(pg.height) + " page");
    // Optional: without it the border stays at four zeros, which means the frame is not sliced.
    if (auto nine = it->find("nine"); nine != it->end()) {
      if (!nine->is_array() || nine->size() != 4) return fail(where + ".nine", "must be 4 numbers");
      for (int k = 0; k < 4; ++k) {
        if (!(*nine)[k].is_number()) return fail(where + ".nine", "must be 4 numbers");
        f.border[k] = (*nine)[k].get<float>();
      }
    }
    frames.push_back(std::move(f));
  }

  // Animations (optional). Frames may come from this atlas or one loaded before.
  std::vector<ParsedAnimation> animations;
  if (auto animsIt = root.find("animations"); animsIt != root.end()) {
    if (!animsIt->is_object()) return fail("animations", "not an object");
    // This file's frames are not in the library yet, so they are searched first; Find then covers
    // atlases committed earlier.
    auto knownFrame = [&](const std::string& name) {
      for (const auto& f : frames)
        if (f.name == name) return true;
      return Find(name) != nullptr;
    };
    for (auto it = animsIt->begin(); it != animsIt->end(); ++it) {
      const std::string where = "animations." + it.key();
      if (!it->is_object()) return fail(where, "not an object");
      ParsedAnimation a;
      a.name = it.key();
      if (auto loop = it->find("loop"); loop != it->end()) {
        if (!loop->is_boolean()) return fail(where + ".loop", "not a boolean");
        a.loop = loop->get<bool>();
      }
      auto fr = it->find("frames");
      if (fr == it->end()) return fail(where + ".frames", "missing");
      if (!fr->is_array() || fr->empty()) return fail(where + ".frames", "must be a non-empty array");
      for (size_t i = 0; i < fr->size(); ++i) {
        const Json& e = (*fr)[i];
        const std::string ew = where + ".frames[" + std::to_string(i) + "]";
        if (!e.is_object()) return fail(ew, "not an object");
        auto name = e.find("frame");
        if (name == e.end() || !name->is_string()) return fail(ew + ".frame", "missing or not a string");
        if (!knownFrame(name->get<std::string>()))
          return fail(ew + ".frame", "unknown frame '" + name->get<std::string>() + "'");
        float dur = 0;
        if (!p.Number(e, "dur", ew, dur)) return failed();
        // Together with the non-empty array check, this gives every loaded animation a length
        // above 0.
        if (!(dur > 0)) return fail(ew + ".dur", "must be greater than 0");
        a.frames.emplace_back(name->get<std::string>(), dur);
      }
      if (auto marks = it->find("marks"); marks != it->end()) {
        if (!marks->is_object()) return fail(where + ".marks", "not an object");
        for (auto m = marks->begin(); m != marks->end(); ++m) {
          if (!m->is_number()) return fail(where + ".marks." + m.key(), "not a number");
          a.marks[m.key()] = m->get<float>();
        }
      }
      animations.push_back(std::move(a));
    }
  }

  // Commit. Existing pages, frames and animations are updated in place.
  Library& lib = Lib();
  // From here on nothing returns false. A first load gets an empty slot from the map, a reload
  // finds the existing record.
  auto& rec = lib.atlases[atlasName];
  if (!rec) rec = std::make_unique<AtlasRecord>();
  // Existing pages are overwritten through their pointer, so their addresses stay. If the new file
  // has fewer pages, the surplus ones remain in the record, because frames handed out earlier may
  // still point at them.
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i < rec->pages.size()) {
      // The assignment below replaces the whole image, version included, so the old number is
      // saved first. Taking the larger of the two plus one makes it rise on every reload: old 3
      // and new 1 give 4.
      const uint32_t version = rec->pages[i]->version;
      *rec->pages[i] = std::move(pages[i]);
      rec->pages[i]->version = std::max(version, rec->pages[i]->version) + 1;
    } else {
      rec->pages.push_back(std::make_unique<Image>(std::move(pages[i])));
    }
  }
  std::vector<const Image*> atlasPages;
  for (const auto& pg : rec->pages) atlasPages.push_back(pg.get());
  // Each page stores its own copy of the whole list. All are rewritten, because a page added by a
  // reload must also show up in the lists of the older pages.
  for (const Image* pg : atlasPages) lib.atlasPages[pg] = atlasPages;
  for (const ParsedFrame& f : frames) {
    // Frame names are shared by all atlases: a second atlas with the same name overwrites this
    // frame and points it at its own page. Frames that a reloaded file no longer names are not
    // removed.
    auto& slot = lib.frames[f.name];
    if (!slot) slot = std::make_unique<SpriteFrame>();
    SpriteFrame& sf = *slot;
    const Image& pg = *rec->pages[f.page];
    sf.name = f.name;
    sf.page = &pg;
    // Pixels to page fractions: x 64 and w 32 on a page 256 wide give 0.25 and 0.125.
    sf.uv = {f.x / pg.width, f.y / pg.height, f.w / pg.width, f.h / pg.height};
    sf.sizePx = {f.w, f.h};
    sf.pivotPx = {f.px, f.py};
    // The choice is stored in the frame, so changing the override later has no effect on it until
    // its atlas is loaded again.
    sf.ppu = PixelsPerUnitOverride() > 0 ? PixelsPerUnitOverride() : ppu;
    for (int k = 0; k < 4; ++k) sf.border[k] = f.border[k];
  }
  for (const ParsedAnimation& a : animations) {
    auto& slot = lib.animations[a.name];
    if (!slot) slot = std::make_unique<AtlasAnimation>();
    slot->name = a.name;
    slot->loop = a.loop;
    slot->frames.clear();
    // Must come after the frame loop, since Find sees this file's frames only once they are
    // committed. The earlier name check ensures that it finds each one.
    for (const auto& [name, dur] : a.frames) slot->frames.push_back({Find(name), dur});
    slot->marks = a.marks;
  }
  Log::Debugf("atlas '{}': {} pages, {} frames, {} animations", atlasName, pages.size(), frames.size(),
              animations.size());
  return true;
}

namespace {
float g_ppuOverride = 0;
bool g_pagesOnDisk = false;
}
void SpriteLibrary::SetPagesOnDisk(bool onDisk) { g_pagesOnDisk = onDisk; }
bool SpriteLibrary::PagesOnDisk() { return g_pagesOnDisk; }
// Zero, negative and NaN values all end up as 0, which turns the override off.
void SpriteLibrary::SetPixelsPerUnitOverride(float ppu) { g_ppuOverride = ppu > 0 ? ppu : 0; }
float SpriteLibrary::PixelsPerUnitOverride() { return g_ppuOverride; }

// Works in three steps: collect the atlas names, decode their pages in parallel, then load the
// atlases one by one on the calling thread. One bad atlas adds an error and does not stop the
// others.
int SpriteLibrary::LoadAll(std::vector<std::string>& errors) {
  std::vector<std::string> names;
  for (const std::string& file : Assets::List("atlas"))
    if (std::filesystem::path p(file); p.extension() == ".json") names.push_back(p.stem().string());
  // Decoding the pages is most of the start-up: do it on every core first. A page that fails
  // here is decoded again below, where its error is reported with its atlas and field.
  std::vector<std::string> paths;
  if (!PagesOnDisk())
    for (const std::string& n : names)
      for (std::string& path : PagePaths(n)) paths.push_back(std::move(path));
  std::vector<Image> decoded(paths.size());
  // Bytes rather than vector<bool>, which packs its flags into shared words: workers writing
  // neighbouring flags would then race.
  std::vector<char> ok(paths.size(), 0);
  {
    // Not more workers than pages or cores: with 8 cores, 3 pages give 3 workers and 40 give 8. At
    // least one runs, even when there are no pages or the core count is reported as 0.
    const size_t workers = std::max<size_t>(1, std::min<size_t>(paths.size(), std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::vector<std::future<void>> jobs;
    for (size_t w = 0; w < workers; ++w)
      jobs.push_back(std::async(std::launch::async, [&] {
        // The atomic counter gives each index to exactly one worker. As the vectors do not change
        // size meanwhile, each worker writes only its own elements and needs no lock.
        for (size_t i = next++; i < paths.size(); i = next++) {
          std::string ignored;
          ok[i] = LoadImageFile(paths[i], decoded[i], ignored) ? 1 : 0;
        }
        ReleaseImageThreadState();
      }));
    // Waits for every worker before the results are read, and passes on an exception thrown in
    // one.
    for (auto& j : jobs) j.get();
  }
  for (size_t i = 0; i < paths.size(); ++i)
    if (ok[i]) Predecoded()[paths[i]] = std::move(decoded[i]);

  int loaded = 0;
  // The order of names matters: an animation can borrow frames only from an atlas loaded before
  // its own.
  for (const std::string& n : names) {
    std::string error;
    if (LoadAtlas(n, error)) ++loaded;
    else errors.push_back(error);
  }
  Predecoded().clear();  // pages of atlases that failed for another reason
  return loaded;
}

const SpriteFrame* SpriteLibrary::Find(std::string_view frameName) {
  auto& frames = Lib().frames;
  auto it = frames.find(frameName);
  return it == frames.end() ? nullptr : it->second.get();
}

const AtlasAnimation* SpriteLibrary::FindAnimation(std::string_view animationName) {
  auto& anims = Lib().animations;
  auto it = anims.find(animationName);
  return it == anims.end() ? nullptr : it->second.get();
}

// Builds a new list on each call, sorted by name because the map is.
std::vector<std::string> SpriteLibrary::AnimationNames() {
  std::vector<std::string> out;
  for (const auto& [name, a] : Lib().animations) out.push_back(name);
  return out;
}

// The result is a reference, so an unknown page gets a shared empty list rather than a temporary.
// A reload of the atlas changes the list in place.
const std::vector<const Image*>& SpriteLibrary::AtlasPagesOf(const Image* page) {
  static const std::vector<const Image*> none;
  auto& pages = Lib().atlasPages;
  auto it = pages.find(page);
  return it == pages.end() ? none : it->second;
}

// Empties the tables from users to owners: animations point at frames, and frames point at the
// pages owned by the atlas records. The two load settings keep their values.
void SpriteLibrary::Clear() {
  Library& lib = Lib();
  lib.atlasPages.clear();
  lib.animations.clear();
  lib.frames.clear();
  lib.atlases.clear();
}

}  // namespace vt
