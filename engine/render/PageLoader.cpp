/*
 * Keeps one background read per page in a table keyed by the page's address. Prefetch starts
 * reads, Take waits for one and moves its pixels out, and Drop and Clear discard those not taken.
 * The table has no lock: workers fill only their own entry, and the calling thread looks at the
 * results after the future is ready.
 */
#include "engine/render/PageLoader.h"

#include <SDL2/SDL_image.h>

#include <future>
#include <map>
#include <memory>

#include "engine/render/ImageIO.h"

namespace vt {
namespace {

struct Read {
  std::string file;       // as asked: a page reloaded since is read again
  uint32_t version = 0;
  Image pixels;
  std::string error;
  // Declared last so that it is destroyed first: a future from std::async waits for its task,
  // which still writes to the members above.
  std::future<void> done;
};

// Entries are held by pointer so that a worker's Read keeps its address when the map changes or
// Take moves the entry out.
std::map<const Image*, std::unique_ptr<Read>>& Reads() {
  static std::map<const Image*, std::unique_ptr<Read>> reads;
  return reads;
}

void Premultiply(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
    px[i] = static_cast<uint8_t>((px[i] * a + 127) / 255);
    px[i + 1] = static_cast<uint8_t>((px[i + 1] * a + 127) / 255);
    px[i + 2] = static_cast<uint8_t>((px[i + 2] * a + 127) / 255);
  }
}

void Start(const Image* page) {
  auto r = std::make_unique<Read>();
  // File and version are copied so that the worker never reads the page, which may change
  // meanwhile.
  r->file = page->file;
  r->version = page->version;
  Read* raw = r.get();
  raw->done = std::async(std::launch::async, [raw] {
    if (LoadImageFile(raw->file, raw->pixels, raw->error)) Premultiply(raw->pixels.rgba);
    ReleaseImageThreadState();
  });
  Reads()[page] = std::move(r);
}

bool Current(const Read& r, const Image* page) { return r.file == page->file && r.version == page->version; }

}  // namespace

void PageLoader::Prefetch(const std::vector<const Image*>& pages) {
  // The image library sets its PNG decoder up on first use, unguarded: here, before any worker.
  static const bool pngReady = (IMG_Init(IMG_INIT_PNG), true);
  (void)pngReady;
  for (const Image* page : pages) {
    if (!page || !page->OnDisk()) continue;
    auto it = Reads().find(page);
    // A read of the same file and version is kept, finished or not; a stale one is waited for and
    // replaced.
    if (it != Reads().end() && Current(*it->second, page)) continue;
    if (it != Reads().end()) {
      it->second->done.wait();
      Reads().erase(it);
    }
    Start(page);
  }
}

bool PageLoader::Take(const Image* page, std::vector<uint8_t>& pixels, std::string& error) {
  Prefetch({page});
  auto it = Reads().find(page);
  if (it == Reads().end()) {
    error = "'" + page->name + "' has no file to read its pixels from";
    return false;
  }
  std::unique_ptr<Read> r = std::move(it->second);
  // The entry leaves the table before the checks, so a failed read is not remembered and the next
  // Take tries again.
  Reads().erase(it);
  r->done.wait();
  if (!r->error.empty()) {
    error = r->error;
    return false;
  }
  // The page's recorded size must still hold, because the caller gets bare bytes without
  // dimensions.
  if (r->pixels.width != page->width || r->pixels.height != page->height) {
    error = page->file + ": now " + std::to_string(r->pixels.width) + "x" + std::to_string(r->pixels.height) +
            ", loaded as " + std::to_string(page->width) + "x" + std::to_string(page->height);
    return false;
  }
  pixels = std::move(r->pixels.rgba);
  return true;
}

bool PageLoader::Has(const Image* page) { return Reads().count(page) != 0; }

bool PageLoader::Ready(const Image* page) {
  auto it = Reads().find(page);
  return it != Reads().end() && it->second->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool PageLoader::Drop(const Image* page) {
  auto it = Reads().find(page);
  if (it == Reads().end()) return true;
  // A zero timeout only polls, so the caller is never held up by a running read.
  if (it->second->done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  Reads().erase(it);
  return true;
}

size_t PageLoader::Pending() { return Reads().size(); }

void PageLoader::Clear() {
  for (auto& [page, r] : Reads()) r->done.wait();
  Reads().clear();
}

}  // namespace vt
