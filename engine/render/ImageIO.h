#pragma once
// PNG (and other SDL_image formats) in and out of vt::Image: straight-alpha RGBA8, rows top down.
#include <string>

#include "engine/core/Image.h"

namespace vt {

// Replaces `out` (name, size, pixels; version bumped) with the file's pixels. False with a
// message naming the file when it cannot be read or decoded.
bool LoadImageFile(const std::string& path, Image& out, std::string& error);
// The size of a PNG from its header, without decoding it. False with a message when the file
// cannot be read or is no PNG.
bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error);
// Frees what decoding left on the calling thread (the image library's per-thread error text).
// Worker threads that called LoadImageFile call it before they end.
void ReleaseImageThreadState();
// Writes a PNG, creating missing parent folders. False with a message when it cannot.
bool SaveImagePng(const Image& image, const std::string& path, std::string& error);

}  // namespace vt
