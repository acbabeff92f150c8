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

  bool Valid() const { return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4; }
  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    ++version;
  }
};

}  // namespace vt
