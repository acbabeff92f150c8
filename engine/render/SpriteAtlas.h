#pragma once
// Sprite frames and their atlas pages, loaded from the art pipeline's output:
//   assets/atlas/<atlas>.json  {"pages":[...], "ppu":100, "frames":{name:{page,x,y,w,h,px,py}},
//                               "animations":{name:{loop, frames:[{frame,dur}], marks:{..}}}}
//   assets/atlas/<atlas>_<n>.png
// Pages are CPU images; the renderer uploads them when it first draws them. With pages kept on
// disk (SetPagesOnDisk) only their sizes are read here: a page no scene draws costs no memory,
// and one drawn is decoded by the renderer straight to the GPU with no copy left behind (and
// evicted again under the renderer's texture budget once nothing live shows it). Loading
// an atlas again updates its frames and pages in place, so pointers handed out earlier stay valid.
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace vt {

struct SpriteFrame {
  std::string name;          // "knight/idle/0"
  const Image* page = nullptr;
  Rect uv;                   // left, top, width, height in 0..1 of the page
  Vec2 sizePx;               // pixel size of the frame
  Vec2 pivotPx;              // pivot from the frame's top-left, in pixels
  float ppu = 100;           // pixels per world unit
  // 9-slice insets in pixels (left, top, right, bottom); all 0 for a sprite that is not sliced.
  float border[4] = {0, 0, 0, 0};
  Vec2 WorldSize() const { return sizePx / ppu; }
};

struct AtlasAnimationFrame {
  const SpriteFrame* frame = nullptr;
  float duration = 0.1f;
};

struct AtlasAnimation {
  std::string name;  // "knight/attack_melee_0"
  bool loop = false;
  std::vector<AtlasAnimationFrame> frames;
  std::map<std::string, float> marks;  // named times in seconds ("strike", "parry_start", ...)
  float Length() const;
};

class SpriteLibrary {
 public:
  // Loads assets/atlas/<atlasName>.json and its pages (found through Assets). False with a message
  // naming the file and field when it is missing or malformed; frames already loaded stay.
  static bool LoadAtlas(const std::string& atlasName, std::string& error);
  // Loads every atlas found under assets/atlas; returns how many loaded, errors appended.
  static int LoadAll(std::vector<std::string>& errors);
  static const SpriteFrame* Find(std::string_view frameName);
  static const AtlasAnimation* FindAnimation(std::string_view animationName);
  static std::vector<std::string> AnimationNames();
  // Every page of the atlas that holds this page (a kind's art), in page order; empty for a page
  // that belongs to no loaded atlas.
  static const std::vector<const Image*>& AtlasPagesOf(const Image* page);
  // Forgets every atlas. Frame and page pointers handed out before become dangling: only for
  // tests and shutdown, when no renderer holds them.
  static void Clear();
  // Draws every atlas loaded afterwards at this many pixels a world unit instead of its own
  // "ppu" (0: the atlas's own). The game sizes its world for a closer camera than the art's.
  static void SetPixelsPerUnitOverride(float ppu);
  static float PixelsPerUnitOverride();
  // Atlases loaded afterwards keep their pages' pixels on disk (see above); off by default.
  static void SetPagesOnDisk(bool onDisk);
  static bool PagesOnDisk();
};

}  // namespace vt
