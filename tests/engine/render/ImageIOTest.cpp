// Reading a PNG gives straight RGBA bytes in memory order whatever layout the file decodes to:
// an RGBA file is taken as decoded, every other (RGB, palette, grey) is converted first.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/render/ImageIO.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(ImageIOTest, EveryLayoutReadsAsStraightRgba) {
  const fs::path dir = fs::temp_directory_path() / ("vt_imageio_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // 3 x 2: red, green, blue / white, black, half-covered grey. Alpha only where the layout has it.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                          255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
  struct Case {
    const char* what;
    Uint32 format;
    bool alpha;
  } const cases[] = {
      {"RGBA", SDL_PIXELFORMAT_RGBA32, true},
      {"RGB", SDL_PIXELFORMAT_RGB24, false},
      {"BGRA", SDL_PIXELFORMAT_BGRA32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), 3, 2, 32, 12, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(src, nullptr) << SDL_GetError();
    SDL_Surface* laid = SDL_ConvertSurfaceFormat(src, c.format, 0);
    SDL_FreeSurface(src);
    ASSERT_NE(laid, nullptr) << SDL_GetError();
    const std::string file = (dir / (std::string(c.what) + ".png")).string();
    ASSERT_EQ(IMG_SavePNG(laid, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(laid);

    Image got;
    std::string error;
    ASSERT_TRUE(LoadImageFile(file, got, error)) << error;
    ASSERT_EQ(got.width, 3);
    ASSERT_EQ(got.height, 2);
    std::vector<uint8_t> want(rgba, rgba + sizeof rgba);
    if (!c.alpha)
      for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
    EXPECT_EQ(got.rgba, want);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace vt
