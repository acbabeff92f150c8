// Triangles of images: fills, 9-slices and sprite uvs.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/SpriteAtlas.h"

namespace vt::uitest {
namespace {

// A 200 x 100 image whose bottom-left corner is at (100, 100).
class ImageGeometry : public UiFixture {
 protected:
  // The two pairs are the centre and the size: 200 - 200 / 2 and 150 - 100 / 2 give the corner at
  // (100, 100) from which the expected numbers below are counted.
  ImageGeometry() {
    GameObject* go = Element("img", {200, 150}, {200, 100});
    image = go->AddComponent<UIImage>();
  }
  // Starts from an empty list each time, so vertex and index positions in the result belong to
  // this one draw.
  DrawList2D Draw() {
    DrawList2D list;
    ui().Fill(list);
    return list;
  }
  UIImage* image = nullptr;
};

// One row of the fill table. When area is 0 the test returns before it looks at bounds, which is
// why those rows leave it empty.
struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Rect bounds;  // expected vertex bounds; empty: nothing drawn
  float area;
};

class ImageFill : public ImageGeometry, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, GeometryMatchesAmount) {
  const FillCase& c = GetParam();
  image->SetType(ImageType::Filled);
  image->SetFillMethod(c.method);
  image->SetFillOrigin(c.origin);
  image->SetFillClockwise(c.clockwise);
  image->SetFillAmount(c.amount);
  const DrawList2D list = Draw();
  // The exact comparison is fine because area is a literal from the table and not a computed
  // value.
  if (c.area == 0) {
    EXPECT_TRUE(list.indices.empty());
    return;
  }
  const Rect b = VertexBounds(list);
  EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
  EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
  EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
  EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
  // Bounds alone cannot tell a box with a missing piece from a full one, so the covered area is
  // compared as well.
  EXPECT_NEAR(TriangleArea(list), c.area, 0.5f);
}

// Short integer forms of the origins for the table below. SetFillOrigin takes a plain number whose
// meaning depends on the fill method, so a row has to pair its method with a constant of the
// matching group.
constexpr int L = static_cast<int>(OriginHorizontal::Left), Rt = static_cast<int>(OriginHorizontal::Right);
constexpr int B = static_cast<int>(OriginVertical::Bottom), T = static_cast<int>(OriginVertical::Top);
constexpr int RB = static_cast<int>(Origin360::Bottom), RR = static_cast<int>(Origin360::Right),
              RT = static_cast<int>(Origin360::Top);

// The image is centred on (200, 150). A quarter turn clockwise from the bottom covers the lower
// left quadrant, 100 x 50 = 5000, and half a turn clockwise from the right covers the lower half,
// 200 x 50 = 10000. The lambda at the end turns each row's name into the test name, so names must
// be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFill,
    ::testing::Values(
        FillCase{"h_zero", FillMethod::Horizontal, L, true, 0, {}, 0},
        FillCase{"h_quarter_left", FillMethod::Horizontal, L, true, 0.25f, {100, 100, 50, 100}, 5000},
        FillCase{"h_half_right", FillMethod::Horizontal, Rt, true, 0.5f, {200, 100, 100, 100}, 10000},
        FillCase{"h_full", FillMethod::Horizontal, L, true, 1, {100, 100, 200, 100}, 20000},
        FillCase{"h_clamped_above", FillMethod::Horizontal, L, true, 1.7f, {100, 100, 200, 100}, 20000},
        FillCase{"h_clamped_below", FillMethod::Horizontal, L, true, -0.3f, {}, 0},
        FillCase{"v_zero", FillMethod::Vertical, B, true, 0, {}, 0},
        FillCase{"v_quarter_bottom", FillMethod::Vertical, B, true, 0.25f, {100, 100, 200, 25}, 5000},
        FillCase{"v_half_top", FillMethod::Vertical, T, true, 0.5f, {100, 150, 200, 50}, 10000},
        FillCase{"v_full", FillMethod::Vertical, B, true, 1, {100, 100, 200, 100}, 20000},
        FillCase{"r_zero", FillMethod::Radial360, RB, true, 0, {}, 0},
        // Clockwise from the bottom on a y-up screen sweeps towards the left first.
        FillCase{"r_quarter_bottom_cw", FillMethod::Radial360, RB, true, 0.25f, {100, 100, 100, 50}, 5000},
        FillCase{"r_quarter_bottom_ccw", FillMethod::Radial360, RB, false, 0.25f, {200, 100, 100, 50}, 5000},
        FillCase{"r_quarter_top_cw", FillMethod::Radial360, RT, true, 0.25f, {200, 150, 100, 50}, 5000},
        FillCase{"r_half_right_cw", FillMethod::Radial360, RR, true, 0.5f, {100, 100, 200, 50}, 10000},
        FillCase{"r_half_bottom_cw", FillMethod::Radial360, RB, true, 0.5f, {100, 100, 100, 100}, 10000},
        FillCase{"r_full", FillMethod::Radial360, RB, true, 1, {100, 100, 200, 100}, 20000},
        FillCase{"r_clamped_above", FillMethod::Radial360, RB, true, 2, {100, 100, 200, 100}, 20000}),
    [](const ::testing::TestParamInfo<FillCase>& tp) { return std::string(tp.param.name); });

TEST_F(ImageGeometry, FillAmountIsStoredClamped) {
  image->SetFillAmount(1.5f);
  EXPECT_EQ(image->fillAmount(), 1);
  image->SetFillAmount(-2);
  EXPECT_EQ(image->fillAmount(), 0);
}

TEST_F(ImageGeometry, RadialFillUvFollowsPositions) {
  Image page;
  page.Resize(64, 64);
  SpriteFrame frame;
  frame.page = &page;
  // Position first, then size: u covers 0.25 to 0.75 and v covers 0.5 to 0.75. On the 64 pixel
  // page that is 32 x 16, in line with sizePx.
  frame.uv = {0.25f, 0.5f, 0.5f, 0.25f};
  frame.sizePx = {32, 16};
  image->SetSprite(&frame);
  image->SetType(ImageType::Filled);
  image->SetFillMethod(FillMethod::Radial360);
  // An amount that is no multiple of a quarter puts the cut between corners, so the uv of a
  // computed edge point is checked and not just those of the rect's corners.
  image->SetFillAmount(0.6f);
  const DrawList2D list = Draw();
  ASSERT_FALSE(list.vertices.empty());
  // Stops the test here if there is no single command, because the next line indexes the first
  // one.
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].image, &page);
  for (const DrawVertex& v : list.vertices) {
    // u runs left to right over x; v runs top (0.5) to bottom (0.75) as y goes down.
    EXPECT_NEAR(v.uv.x, 0.25f + (v.pos.x - 100) / 200 * 0.5f, 1e-4f);
    // At the top edge y is 200, giving 0.75 - 0.25 = 0.5. At the bottom edge y is 100 and v stays
    // 0.75.
    EXPECT_NEAR(v.uv.y, 0.75f - (v.pos.y - 100) / 100 * 0.25f, 1e-4f);
  }
}

TEST_F(ImageGeometry, SlicedKeepsBordersAndStretchesTheMiddle) {
  Image page;
  page.Resize(100, 100);
  SpriteFrame frame;
  frame.page = &page;
  frame.uv = {0, 0, 1, 1};
  frame.sizePx = {100, 100};
  // Four different widths, so that a mix-up of two sides shows in the numbers.
  frame.border[0] = 10;  // left
  frame.border[1] = 20;  // top
  frame.border[2] = 30;  // right
  frame.border[3] = 40;  // bottom
  image->SetSprite(&frame);
  image->SetType(ImageType::Sliced);
  DrawList2D list = Draw();
  // Three columns by three rows make nine quads, each of two triangles with six indices.
  ASSERT_EQ(list.indices.size(), 9u * 6);
  // The bottom-left quad is exactly the border size, whatever the rect size.
  const Vec2 bl0 = list.vertices[0].pos, bl2 = list.vertices[2].pos;
  EXPECT_NEAR(bl0.x, 100, 1e-4f);
  EXPECT_NEAR(bl0.y, 100, 1e-4f);
  EXPECT_NEAR(bl2.x - bl0.x, 10, 1e-4f);
  EXPECT_NEAR(bl2.y - bl0.y, 40, 1e-4f);
  // Its uv spans the border pixels of the frame: u 0..0.1, v 1..0.6 (bottom row of texture).
  EXPECT_NEAR(list.vertices[2].uv.x, 0.1f, 1e-5f);
  // The bottom border is 40 of 100 pixels and v grows downwards, so its upper edge lies at 1 - 0.4
  // = 0.6.
  EXPECT_NEAR(list.vertices[2].uv.y, 0.6f, 1e-5f);
  EXPECT_NEAR(TriangleArea(list), 200 * 100, 0.5f);

  // Too small for its borders: they shrink in proportion and never overlap.
  image->rectTransform().SetSizeDelta({20, 30});
  list = Draw();
  // The borders need 10 + 30 = 40 across and 20 + 40 = 60 down but get 20 and 30, so both
  // directions shrink by half. Overlapping quads would push the summed area above that of the
  // rect.
  EXPECT_NEAR(TriangleArea(list), 20 * 30, 0.05f);
  const Rect b = VertexBounds(list);
  EXPECT_NEAR(b.width, 20, 1e-4f);
  EXPECT_NEAR(b.height, 30, 1e-4f);

  // Hollow frame: the centre is left out.
  image->rectTransform().SetSizeDelta({200, 100});
  image->SetFillCenter(false);
  list = Draw();
  // The borders take 40 of the width and 60 of the height, so the hole is 160 x 40 = 6400 and
  // 13600 remain.
  EXPECT_NEAR(TriangleArea(list), 200 * 100 - (200 - 40) * (100 - 60), 0.5f);
}

TEST_F(ImageGeometry, SolidImagesUseTheSolidMaterialAndSkipZeroAlpha) {
  image->SetColor({0.1f, 0.2f, 0.3f, 1});
  DrawList2D list = Draw();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].material, Material::Solid);
  EXPECT_EQ(list.commands[0].image, nullptr);
  // An invisible image adds no triangles at all, rather than transparent ones.
  image->SetAlpha(0);
  EXPECT_TRUE(Draw().indices.empty());
}

// Built on UiFixture directly, because the image that ImageGeometry creates would add its own
// vertices to the counts.
TEST_F(UiFixture, DrawOrderIsHierarchyOrderAndHiddenObjectsAreSkipped) {
  GameObject* back = Panel("back", {960, 540}, {100, 100});
  GameObject* front = Panel("front", {960, 540}, {50, 50});
  GameObject* child = Panel("child", {960, 540}, {10, 10}, back);
  back->GetComponent<UIImage>()->SetColor({1, 0, 0, 1});
  child->GetComponent<UIImage>()->SetColor({0, 1, 0, 1});
  front->GetComponent<UIImage>()->SetColor({0, 0, 1, 1});
  DrawList2D list;
  ui().Fill(list);
  // Each plain panel adds four vertices, so the three begin at 0, 4 and 8. The child is created
  // last but drawn second, which separates hierarchy order from creation order.
  ASSERT_EQ(list.vertices.size(), 12u);
  EXPECT_EQ(list.vertices[0].color.r, 1);  // back
  EXPECT_EQ(list.vertices[4].color.g, 1);  // its child, before the next sibling
  EXPECT_EQ(list.vertices[8].color.b, 1);  // front

  // Hiding the parent hides its child too, leaving only the four vertices of the front panel.
  back->SetActive(false);
  list.Clear();
  ui().Fill(list);
  EXPECT_EQ(list.vertices.size(), 4u);
  // This switches off the component while its object stays active, and that alone must keep it
  // from being drawn.
  front->GetComponent<UIImage>()->SetEnabled(false);
  list.Clear();
  ui().Fill(list);
  EXPECT_TRUE(list.vertices.empty());
}

}  // namespace
}  // namespace vt::uitest
