#pragma once
// Reads the pixels of atlas pages kept on disk (Image::OnDisk) on worker threads, premultiplied
// and ready to upload. The start-up asks for the pages its first scene shows while the window
// opens; the renderer takes them when it first draws them (or reads them itself when nobody
// asked ahead). Main thread only: the workers touch nothing but their own page's buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Image.h"

namespace vt {

class PageLoader {
 public:
  // Starts reading each page that is on disk and not already being read.
  static void Prefetch(const std::vector<const Image*>& pages);
  // The page's premultiplied pixels (width * height * 4): waits for its read, starting it first
  // when nobody asked ahead. False with a message when the file cannot be read or has changed size.
  static bool Take(const Image* page, std::vector<uint8_t>& pixels, std::string& error);
  // True when the page is being read or read and not yet taken.
  static bool Has(const Image* page);
  // True when the page's read has finished (Take will not wait for it).
  static bool Ready(const Image* page);
  // Drops a page's read once it has finished (its pixels were not wanted after all); false, and
  // nothing dropped, while it is still being read. True when nothing was being read.
  static bool Drop(const Image* page);
  // Pages being read or read and not yet taken.
  static size_t Pending();
  // Waits for every read and drops what was not taken.
  static void Clear();
};

}  // namespace vt
