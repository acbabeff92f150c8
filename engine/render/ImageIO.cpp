#include "engine/render/ImageIO.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>

namespace vt {

bool LoadImageFile(const std::string& path, Image& out, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = path + ": cannot load image: " + IMG_GetError();
    return false;
  }
  // One layout for every source format: RGBA bytes in memory order, whatever the endianness.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = path + ": cannot convert to RGBA: " + SDL_GetError();
    return false;
  }
  out.Resize(rgba->w, rgba->h);  // bumps the version: a renderer holding it uploads again
  out.name = std::filesystem::path(path).filename().string();
  SDL_LockSurface(rgba);
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + y * row, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

void ReleaseImageThreadState() { SDL_TLSCleanup(); }

bool SaveImagePng(const Image& image, const std::string& path, std::string& error) {
  if (!image.Valid()) {
    error = path + ": nothing to save (empty image)";
    return false;
  }
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = path + ": " + SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = path + ": cannot write PNG: " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace vt
