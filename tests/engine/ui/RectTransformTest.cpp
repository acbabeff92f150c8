// Rect placement through anchors, pivots and parents; groups; canvas <-> pixel mapping.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace vt::uitest {
namespace {

// Compares each field to within a thousandth of a canvas unit, since scaling and pivot offsets go
// through float arithmetic. x and y are the bottom-left corner, as canvas y grows upwards.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// One row of the table below. Rows are filled by position, so a new field or a changed order here
// must be matched in each AnchorCase in the list.
struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // in canvas units, parent = the full 1920 x 1080 canvas
};

class RectTransformAnchors : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

// The element hangs directly under the canvas object, so its anchors are fractions of 1920 x 1080.
// sizeDelta adds to the span between the anchors, and anchoredPosition moves the pivot from the
// point it would have inside that span.
TEST_P(RectTransformAnchors, WorldRect) {
  const AnchorCase& c = GetParam();
  auto* rt = scene.CreateGameObject("e", canvasObject)->AddComponent<RectTransform>();
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetAnchoredPosition(c.anchoredPosition);
  rt->SetSizeDelta(c.sizeDelta);
  ExpectRect(rt->worldRect(), c.expected);
}

// Worked row, split_anchors: x anchors 0.25 and 0.75 span 480 to 1440, so the width is 960 + 0.
// The pivot sits at 960 + 10 = 970 and the left edge at 970 - 480 = 490. In y both anchors are at
// 540, so the height is just the 50 of sizeDelta and the bottom is 515. The row name becomes part
// of the test name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectTransformAnchors,
    ::testing::Values(
        AnchorCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        AnchorCase{"bottom_left_pivot_corner", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {200, 100}, {30, 40, 200, 100}},
        AnchorCase{"top_right_pinned", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {300, 80}, {1600, 990, 300, 80}},
        AnchorCase{"stretch_with_margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -60}, {50, 30, 1820, 1020}},
        AnchorCase{"stretch_width_only", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 120}, {0, 910, 1920, 120}},
        AnchorCase{"pivot_offsets_the_rect", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 100}, {860, 540, 100, 100}},
        AnchorCase{"split_anchors", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {0, 50}, {490, 515, 960, 50}}),
    [](const ::testing::TestParamInfo<AnchorCase>& tp) { return std::string(tp.param.name); });

TEST_F(UiFixture, ChildrenFollowParentRectAndScale) {
  GameObject* parent = Element("parent", {960, 540}, {400, 200});
  auto* prt = parent->GetComponent<RectTransform>();
  // Unequal factors on the two axes make a mix-up of x and y scale show in the numbers below.
  prt->SetLocalScale({2, 0.5f});
  auto* child = scene.CreateGameObject("child", parent)->AddComponent<RectTransform>();
  child->SetAnchors({1, 0}, {1, 0});  // parent's bottom-right corner
  child->SetPivot({1, 0});
  child->SetSizeDelta({50, 40});
  child->SetAnchoredPosition({-10, 10});
  // Parent own rect: -200..200 x -100..100, scaled about its pivot (960,540) by (2, 0.5).
  // Child pivot in parent space (190, -90) -> canvas (960 + 380, 540 - 45).
  EXPECT_NEAR(child->position().x, 1340, 1e-3f);
  EXPECT_NEAR(child->position().y, 495, 1e-3f);
  // The child's own 50 x 40 becomes 100 x 20 under the parent's scale. Its pivot is the
  // bottom-right corner, so the rect extends 100 to the left of 1340 and up from 495.
  ExpectRect(child->worldRect(), {1340 - 100, 495, 100, 20});
  EXPECT_NEAR(child->worldScale().x, 2, 1e-6f);

  // A plain object between two UI elements passes the rect through.
  GameObject* plain = scene.CreateGameObject("plain", parent);
  auto* grandChild = scene.CreateGameObject("gc", plain)->AddComponent<RectTransform>();
  // The grandchild has to fill the parent's rect although its direct parent has no RectTransform,
  // and the parent's scale has to reach it as well.
  grandChild->StretchToParent();
  ExpectRect(grandChild->worldRect(), prt->worldRect());

  // SetPosition lands the pivot on the canvas point whatever the parent's scale.
  child->SetPosition({1000, 600});
  EXPECT_NEAR(child->position().x, 1000, 1e-3f);
  EXPECT_NEAR(child->position().y, 600, 1e-3f);
}

TEST_F(UiFixture, CanvasGroupsMultiplyAlphaAndAndFlags) {
  GameObject* outer = Element("outer", {960, 540}, {800, 800});
  GameObject* inner = Element("inner", {960, 540}, {400, 400}, outer);
  // The leaf has no group of its own, so all it resolves to comes from the two ancestors.
  GameObject* leaf = Element("leaf", {960, 540}, {100, 100}, inner);
  auto* a = outer->AddComponent<CanvasGroup>();
  auto* b = inner->AddComponent<CanvasGroup>();
  a->SetAlpha(0.5f);
  b->SetAlpha(0.4f);
  b->SetInteractable(false);
  // Resolving walks up from the leaf: alpha is 0.5 * 0.4 = 0.2, and one false flag on the way is
  // enough to make the result false. blocksRaycasts stays true because neither group has cleared
  // it yet.
  GroupState s = CanvasGroup::Resolve(*leaf);
  EXPECT_NEAR(s.alpha, 0.2f, 1e-6f);
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.blocksRaycasts);
  // State flows down the tree only: the flag cleared on the inner group leaves the outer element
  // interactable.
  EXPECT_TRUE(CanvasGroup::Resolve(*outer).interactable);

  a->SetBlocksRaycasts(false);
  EXPECT_FALSE(CanvasGroup::Resolve(*leaf).blocksRaycasts);
  // A disabled group has no effect.
  b->SetEnabled(false);
  s = CanvasGroup::Resolve(*leaf);
  // With the inner group off, both its 0.4 alpha and its cleared interactable flag drop out,
  // leaving the outer 0.5.
  EXPECT_NEAR(s.alpha, 0.5f, 1e-6f);
  EXPECT_TRUE(s.interactable);
  // Alpha is clamped on the way in, so the getter returns 1 and not 3.
  a->SetAlpha(3);
  EXPECT_EQ(a->alpha(), 1);

  // Drawn colour carries the multiplied alpha.
  b->SetEnabled(true);
  a->SetAlpha(0.5f);
  auto* img = leaf->AddComponent<UIImage>();
  img->SetColor({1, 0, 0, 0.8f});
  DrawList2D list;
  ui().Fill(list);
  // Four vertices are one quad, so only the image draws; the elements and groups around it add
  // nothing. The assert also guards the index below.
  ASSERT_EQ(list.vertices.size(), 4u);
  // The image's own alpha joins the product: 0.8 * 0.5 * 0.4 = 0.16. Red stays at 1, so the colour
  // is not premultiplied by alpha.
  EXPECT_NEAR(list.vertices[0].color.a, 0.8f * 0.5f * 0.4f, 1e-5f);
  EXPECT_EQ(list.vertices[0].color.r, 1);
}

TEST(CanvasSpace, MapsPixelsOfTheLetterboxedViewport) {
  // A 2560 x 1200 window: the 16:9 picture is 2133 x 1200 with bars left and right.
  const Letterbox box(2560, 1200);
  const PixelRect vp = box.viewport();
  EXPECT_NEAR(CanvasSpace::ScaleFactor(vp), 1200.0f / 1080.0f, 1e-6f);
  // Window y runs down from the top and canvas y runs up from the bottom, so the viewport's
  // top-left pixel maps to (0, 1080). The window height is passed in to make that flip.
  const Vec2 c = CanvasSpace::WindowToCanvas({static_cast<float>(vp.x), 0}, vp, 1200);
  EXPECT_NEAR(c.x, 0, 1e-3f);
  EXPECT_NEAR(c.y, 1080, 1e-3f);
  const Vec2 mid{1234, 345};
  const Vec2 back = CanvasSpace::WindowToCanvas(CanvasSpace::CanvasToWindow(mid, vp, 1200), vp, 1200);
  EXPECT_NEAR(back.x, mid.x, 1e-3f);
  EXPECT_NEAR(back.y, mid.y, 1e-3f);
  // Agrees with the renderer's letterbox mapping.
  const Vec2 viaLetterbox = box.WindowToCanvas({900, 700});
  const Vec2 viaCanvas = CanvasSpace::WindowToCanvas({900, 700}, vp, 1200);
  // One window pixel is 1080 / 1200 = 0.9 canvas units here, so the two mappings must agree to
  // within about half a pixel.
  EXPECT_NEAR(viaLetterbox.x, viaCanvas.x, 0.5f);
  EXPECT_NEAR(viaLetterbox.y, viaCanvas.y, 0.5f);
}

}  // namespace
}  // namespace vt::uitest
