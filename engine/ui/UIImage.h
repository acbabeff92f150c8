#pragma once
// An image element: a sprite frame, or a solid colour when there is none. Simple stretches the
// frame over the rect; Sliced keeps the frame's border (pixels, one pixel per canvas unit) at
// full size and stretches the middle; Filled shows a fraction of it, as bars and cooldown dials
// do. (Named UIImage because vt::Image is the CPU pixel buffer.)
#include "engine/ui/Graphic.h"

namespace vt {

struct SpriteFrame;

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// fillOrigin values per method.
enum class OriginHorizontal : int { Left = 0, Right = 1 };
enum class OriginVertical : int { Bottom = 0, Top = 1 };
enum class Origin360 : int { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class UIImage : public Graphic {
 public:
  const SpriteFrame* sprite() const { return m_sprite; }
  void SetSprite(const SpriteFrame* frame) { m_sprite = frame; }
  ImageType type() const { return m_type; }
  void SetType(ImageType t) { m_type = t; }

  FillMethod fillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod m) { m_fillMethod = m; }
  int fillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(int origin) { m_fillOrigin = origin; }
  void SetFillOrigin(OriginHorizontal o) { m_fillOrigin = static_cast<int>(o); }
  void SetFillOrigin(OriginVertical o) { m_fillOrigin = static_cast<int>(o); }
  void SetFillOrigin(Origin360 o) { m_fillOrigin = static_cast<int>(o); }
  float fillAmount() const { return m_fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  bool fillClockwise() const { return m_fillClockwise; }
  void SetFillClockwise(bool v) { m_fillClockwise = v; }

  // Sliced: border in pixels (left, top, right, bottom) used when the frame has none of its own.
  void SetSliceBorder(float left, float top, float right, float bottom);
  bool fillCenter() const { return m_fillCenter; }
  void SetFillCenter(bool v) { m_fillCenter = v; }
  // Sliced: frame pixels per canvas unit (2 draws the border at half size).
  void SetPixelsPerUnitMultiplier(float m) { m_pixelsPerUnit = m > 0.01f ? m : 0.01f; }

  // sizeDelta = the frame's pixel size.
  void SetNativeSize();

  void Populate(DrawList2D& out, const UIDrawArgs& args) override;

 private:
  void PopulateSliced(DrawList2D& out, const UIDrawArgs& args, Rect uv, Color color);
  void PopulateFilled(DrawList2D& out, const UIDrawArgs& args, Rect uv, Color color);

  const SpriteFrame* m_sprite = nullptr;
  ImageType m_type = ImageType::Simple;
  FillMethod m_fillMethod = FillMethod::Horizontal;
  int m_fillOrigin = 0;
  float m_fillAmount = 1;
  bool m_fillClockwise = true;
  bool m_fillCenter = true;
  float m_border[4] = {0, 0, 0, 0};
  float m_pixelsPerUnit = 1;
};

}  // namespace vt
