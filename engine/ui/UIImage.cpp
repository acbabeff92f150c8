/*
 * Turns an element's rect into textured or solid geometry in a draw list. Populate settles colour,
 * texture page and uv once, opens the batch, then hands over to the stretched, nine-piece or
 * partial-fill path. Rects have y growing upward while texture v grows downward, so each path that
 * cuts the frame has to flip v. The rectangular paths end in EmitRect; the radial one emits a
 * single fan.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList2D.h"
#include "engine/render/SpriteAtlas.h"

namespace vt {
namespace {

// A local rect with its uv rect (left, top, width, height; top maps to the rect's top edge).
void EmitRect(DrawList2D& out, const ScaleOffset& m, Rect r, Rect uv, Color c) {
  // Zero-sized pieces vanish here, so PopulateSliced can emit its cells without checking for
  // missing borders.
  if (r.width <= 0 || r.height <= 0) return;
  const Vec2 corners[4] = {m.Apply(Vec2{r.x, r.y}), m.Apply(Vec2{r.xMax(), r.y}), m.Apply(Vec2{r.xMax(), r.yMax()}),
                           m.Apply(Vec2{r.x, r.yMax()})};
  out.Quad(corners, uv, c);
}

// Where a ray from the centre of the square -1..1 at `degrees` leaves it.
Vec2 SquareEdge(float degrees) {
  const float a = degrees * kDeg2Rad;
  const Vec2 d{std::cos(a), std::sin(a)};
  // Dividing by the larger component pushes the unit vector out to the square's edge: 30° gives
  // (0.866, 0.5), which becomes (1, 0.577).
  const float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return {d.x / m, d.y / m};
}

}  // namespace

void UIImage::SetFillAmount(float amount) { m_fillAmount = math::Clamp01(amount); }

void UIImage::SetSliceBorder(float left, float top, float right, float bottom) {
  m_border[0] = std::max(0.0f, left);
  m_border[1] = std::max(0.0f, top);
  m_border[2] = std::max(0.0f, right);
  m_border[3] = std::max(0.0f, bottom);
}

void UIImage::SetNativeSize() {
  if (m_sprite) rectTransform().SetSizeDelta(m_sprite->sizePx);
}

void UIImage::Populate(DrawList2D& out, const UIDrawArgs& args) {
  const Color color = FinalColor(args.alpha);
  // Leaves before Begin, so an invisible image adds nothing to the list.
  if (color.a <= 0) return;
  const Image* page = m_sprite ? m_sprite->page : nullptr;
  const Rect uv = m_sprite ? m_sprite->uv : Rect{0, 0, 1, 1};
  out.Begin(page, page ? Material::Sprite : Material::Solid);
  switch (m_type) {
    case ImageType::Simple: EmitRect(out, args.toCanvas, args.rect, uv, color); break;
    case ImageType::Sliced: PopulateSliced(out, args, uv, color); break;
    case ImageType::Filled: PopulateFilled(out, args, uv, color); break;
  }
}

void UIImage::PopulateSliced(DrawList2D& out, const UIDrawArgs& args, Rect uv, Color color) {
  // One positive side is enough for the frame's border to replace all four sides of m_border.
  const bool own = m_sprite && (m_sprite->border[0] > 0 || m_sprite->border[1] > 0 || m_sprite->border[2] > 0 ||
                                m_sprite->border[3] > 0);
  const float* px = own ? m_sprite->border : m_border;
  const Rect r = args.rect;
  float l = px[0] / m_pixelsPerUnit, t = px[1] / m_pixelsPerUnit, rt = px[2] / m_pixelsPerUnit,
        b = px[3] / m_pixelsPerUnit;
  // A rect smaller than its borders shrinks them in proportion instead of overlapping.
  if (l + rt > r.width && l + rt > 0) { const float k = r.width / (l + rt); l *= k; rt *= k; }
  // Borders of 30 and 10 in a height of 20 give k = 0.5, so they become 15 and 5 and the middle
  // row has no height.
  if (t + b > r.height && t + b > 0) { const float k = r.height / (t + b); t *= k; b *= k; }

  const Vec2 framePx = m_sprite ? m_sprite->sizePx : Vec2{1, 1};
  // The uv cuts use the unscaled pixel border, so a shrunken border squeezes its texture instead
  // of cropping it. A 16 pixel border of a 64 pixel frame with uv.width 0.5 takes 0.125.
  const float ul = framePx.x > 0 ? px[0] / framePx.x * uv.width : 0;
  const float ur = framePx.x > 0 ? px[2] / framePx.x * uv.width : 0;
  const float vt_ = framePx.y > 0 ? px[1] / framePx.y * uv.height : 0;
  const float vb = framePx.y > 0 ? px[3] / framePx.y * uv.height : 0;

  const float xs[4] = {r.x, r.x + l, r.xMax() - rt, r.xMax()};
  const float us[4] = {uv.x, uv.x + ul, uv.xMax() - ur, uv.xMax()};
  const float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};  // bottom up
  // Listed in the order of ys, so v falls as j rises; the cell's uv therefore starts at vs[j + 1],
  // its top edge.
  const float vs[4] = {uv.yMax(), uv.yMax() - vb, uv.y + vt_, uv.y};  // texture v of those rows
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !m_fillCenter) continue;
      EmitRect(out, args.toCanvas, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
               {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, color);
    }
}

void UIImage::PopulateFilled(DrawList2D& out, const UIDrawArgs& args, Rect uv, Color color) {
  const float amount = math::Clamp01(m_fillAmount);
  if (amount <= 0) return;
  const Rect r = args.rect;
  if (m_fillMethod == FillMethod::Horizontal) {
    // Cutting the uv by the same fraction reveals the image rather than squeezing it: 0.25 of a
    // 200 wide rect draws 50 units with a quarter of the frame.
    const float w = r.width * amount, uw = uv.width * amount;
    if (m_fillOrigin == static_cast<int>(OriginHorizontal::Right))
      EmitRect(out, args.toCanvas, {r.xMax() - w, r.y, w, r.height}, {uv.xMax() - uw, uv.y, uw, uv.height}, color);
    else
      EmitRect(out, args.toCanvas, {r.x, r.y, w, r.height}, {uv.x, uv.y, uw, uv.height}, color);
    return;
  }
  if (m_fillMethod == FillMethod::Vertical) {
    const float h = r.height * amount, vh = uv.height * amount;
    // Filling from the top keeps the start of the v range; filling from the bottom keeps its end.
    if (m_fillOrigin == static_cast<int>(OriginVertical::Top))
      EmitRect(out, args.toCanvas, {r.x, r.yMax() - h, r.width, h}, {uv.x, uv.y, uv.width, vh}, color);
    else
      EmitRect(out, args.toCanvas, {r.x, r.y, r.width, h}, {uv.x, uv.yMax() - vh, uv.width, vh}, color);
    return;
  }

  // Radial: a fan from the centre along the rect's edge, swept from the origin side.
  static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kOriginAngle[std::clamp(m_fillOrigin, 0, 3)];
  // Angles grow counter-clockwise with y up, so a clockwise sweep subtracts.
  const float dir = m_fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * 360.0f;
  // Holds at most six entries: the start, four corners and the end. With the centre that makes
  // seven fan points.
  float steps[7];
  int count = 0;
  steps[count++] = 0;
  // Corners (at 45° + k·90° in the unit square) crossed on the way.
  for (int k = 0; k < 4; ++k) {
    const float corner = 45.0f + 90.0f * static_cast<float>(k);
    // How far the sweep turns before it meets the corner; adding 720 keeps fmod's input positive.
    // From -90 clockwise, the corner at 45 gives -135 + 720 = 585, so 225.
    float t = std::fmod((corner - start) * dir + 720.0f, 360.0f);
    if (t > 0 && t < sweep) steps[count++] = t;
  }
  // Clockwise corners are not found in sweep order: half a turn from the bottom collects 135
  // before 45. Unsorted, the fan would fold over itself.
  std::sort(steps + 1, steps + count);
  steps[count++] = sweep;

  Vec2 points[8], uvs[8];
  const Vec2 c = r.center();
  const auto place = [&](Vec2 n, int i) {
    points[i] = args.toCanvas.Apply(Vec2{c.x + n.x * r.width * 0.5f, c.y + n.y * r.height * 0.5f});
    uvs[i] = {uv.x + (n.x + 1) * 0.5f * uv.width, uv.yMax() - (n.y + 1) * 0.5f * uv.height};
  };
  place({0, 0}, 0);
  // Index 0 is the centre, so rim points start at 1. Without the corner steps the fan would cut
  // straight across the rect's corners.
  for (int i = 0; i < count; ++i) place(SquareEdge(start + dir * steps[i]), i + 1);
  out.Fan(points, uvs, count + 1, color);
}

}  // namespace vt
