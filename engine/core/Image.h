#pragma once
// A CPU-side RGBA8 image (straight alpha, rows top to bottom). Textures on the GPU are made from
// these by the renderer; bump `version` after changing pixels so the renderer uploads them again.
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct Image {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  uint32_t version = 1;
  // The file the pixels come from. When set and `rgba` is empty, the pixels are not kept in memory:
  // the renderer reads them from this file whenever it needs to (first draw, a lost context).
  std::string file;
  // Made-in order, the same every run: draws of one sorting order group by it to batch.
  uint32_t serial = NextSerial();

  static uint32_t NextSerial() {
    static uint32_t n = 0;
    return ++n;
  }

  // Pixels the renderer reads from `file` rather than from `rgba`.
  bool OnDisk() const { return rgba.empty() && !file.empty() && width > 0 && height > 0; }
  bool Valid() const { return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4; }
  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    ++version;
  }
};

}  // namespace vt
