/*
 * Builds triangle geometry and groups it into commands, each covering a run of the shared index
 * list. Begin opens or reuses the last command, and the shape functions append vertices and
 * indices and lengthen that command. Begin therefore has to come before the geometry it describes.
 */
#include "engine/render/DrawList2D.h"

#include <cstring>

namespace vt {

DrawCommand& DrawList2D::Begin(const Image* image, Material material, const float* params, Color flash) {
  // Null params become four zeros and so match a command begun with explicit zeros.
  float p[4] = {0, 0, 0, 0};
  if (params) std::memcpy(p, params, sizeof p);
  // Only the last command may be continued, which keeps the drawing order: images A, B, A give
  // three commands.
  if (!commands.empty()) {
    DrawCommand& last = commands.back();
    if (last.image == image && last.material == material && std::memcmp(last.params, p, sizeof p) == 0 &&
        last.flashColor == flash)
      return last;
  }
  DrawCommand c;
  c.image = image;
  c.material = material;
  std::memcpy(c.params, p, sizeof p);
  c.flashColor = flash;
  c.firstIndex = static_cast<uint32_t>(indices.size());
  commands.push_back(c);
  return commands.back();
}

void DrawList2D::Quad(const Vec2 corners[4], Rect uv, Color color) {
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  // uv: top-left at (uv.x, uv.y); the quad's bottom edge samples uv.y + height.
  vertices.push_back({corners[0], {uv.x, uv.y + uv.height}, color});
  vertices.push_back({corners[1], {uv.x + uv.width, uv.y + uv.height}, color});
  vertices.push_back({corners[2], {uv.x + uv.width, uv.y}, color});
  vertices.push_back({corners[3], {uv.x, uv.y}, color});
  // Two triangles share the diagonal from bottom-left to top-right.
  const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices.insert(indices.end(), idx, idx + 6);
  if (!commands.empty()) commands.back().indexCount += 6;
}

void DrawList2D::Rect2D(Rect r, Rect uv, Color color) {
  const Vec2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  Quad(c, uv, color);
}

void DrawList2D::Fan(const Vec2* points, const Vec2* uvs, int count, Color color) {
  if (count < 3) return;
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < count; ++i) vertices.push_back({points[i], uvs[i], color});
  // Five points give three triangles: 0-1-2, 0-2-3 and 0-3-4, nine indices in all.
  for (int i = 1; i + 1 < count; ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
  if (!commands.empty()) commands.back().indexCount += static_cast<uint32_t>(3 * (count - 2));
}

}  // namespace vt
