/*
 * Moves images between files and the engine's tightly packed RGBA buffers through SDL surfaces,
 * and reads a PNG's size from its header alone. Failures come back as false with a message that
 * starts with the path. Surfaces live only within a call, so no SDL object reaches the caller.
 */
#include "engine/render/ImageIO.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vt {

bool LoadImageFile(const std::string& path, Image& out, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = path + ": cannot load image: " + IMG_GetError();
    return false;
  }
  // One layout for every source format: RGBA bytes in memory order, whatever the endianness. An
  // RGBA PNG decodes to it already: no second full-size copy while a page is read.
  SDL_Surface* rgba = loaded;
  if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The converted surface is a separate copy, so the source is released here whether or not the
    // conversion succeeded.
    SDL_FreeSurface(loaded);
  }
  if (!rgba) {
    error = path + ": cannot convert to RGBA: " + SDL_GetError();
    return false;
  }
  out.Resize(rgba->w, rgba->h);  // bumps the version: a renderer holding it uploads again
  out.name = std::filesystem::path(path).filename().string();
  SDL_LockSurface(rgba);
  // A surface's pitch may include padding after each row, while the image has none, so rows are
  // copied one by one with their own strides.
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + y * row, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot be read";
    return false;
  }
  // Signature (8), then the first chunk, which a PNG requires to be IHDR: length, "IHDR", width, height.
  unsigned char head[24];
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A file shorter than 24 bytes fails here too, before any header field is used.
  if (got != sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
    error = path + ": not a PNG file";
    return false;
  }
  auto be32 = [&](int at) {
    // Bytes are widened to unsigned before shifting, since a high byte of 0x80 or more would
    // overflow a signed int. The bytes 00 00 07 80 give 1920.
    return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) | head[at + 3];
  };
  const uint32_t w = be32(16), h = be32(20);
  // Sides from 1 to 65536 pass, so the casts to int below cannot overflow. The outputs stay
  // untouched on failure.
  if (w == 0 || h == 0 || w > (1u << 16) || h > (1u << 16)) {
    error = path + ": the PNG header gives no usable size";
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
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
  // The error code only keeps this from throwing; a folder that could not be made shows up as a
  // failed write below.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The surface borrows the image's pixels without copying them, so the image must outlive it, and
  // freeing the surface leaves them alone.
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
