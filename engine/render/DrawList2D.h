#pragma once
// Triangles to draw, in the coordinate space of whoever fills the list (world units for the
// scene, canvas units for the UI), in drawing order. The renderer draws consecutive commands in
// one call as long as their images fit its texture slots, whatever their materials. No GL here:
// the UI toolkit fills lists without a context.
#include <cstdint>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace vt {

// How a command's pixels are shaded. Parameters travel in DrawCommand::params.
enum class Material : uint8_t {
  Sprite = 0,  // texture × vertex colour; params: [0] hit-flash amount, colour in flashColor
  Dissolve,    // params: [0] noise dissolve amount, [1] vertical dissolve amount (0 intact, 1 gone),
               // [2], [3] texture v of the sprite's bottom and top edges; rim colour in flashColor
  Text,        // texture alpha is coverage (glyph atlas); vertex colour gives the colour
  Solid,       // vertex colour only, no texture
};

struct DrawVertex {
  Vec2 pos;
  Vec2 uv;
  Color color;
};

struct DrawCommand {
  const Image* image = nullptr;  // null: a white texel
  Material material = Material::Sprite;
  float params[4] = {0, 0, 0, 0};
  Color flashColor{1, 1, 1, 1};
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class DrawList2D {
 public:
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }

  // Starts (or continues, when identical) a command; then add geometry with the functions below.
  DrawCommand& Begin(const Image* image, Material material, const float* params = nullptr, Color flash = {1, 1, 1, 1});

  // A quad from four corners (bottom-left, bottom-right, top-right, top-left) and its uv rectangle
  // (uv.x, uv.y = left, top in texture space 0..1; width/height span right/down).
  void Quad(const Vec2 corners[4], Rect uv, Color color);
  // An axis-aligned rectangle (min corner and size, y up).
  void Rect2D(Rect r, Rect uv, Color color);
  // A convex fan around corners[0]; for radial fills.
  void Fan(const Vec2* points, const Vec2* uvs, int count, Color color);
};

}  // namespace vt
