#pragma once
// GLSL ES 3.00 sources of the renderer's programs. Textures hold premultiplied alpha (the
// renderer converts on upload) so linear filtering never darkens sprite edges.
namespace vt::detail {

extern const char* const kBatchVertex;     // pos, uv, colour through the view-projection
extern const char* const kSpriteFragment;  // texture x tint, mixed towards the hit-flash colour
extern const char* const kDissolveFragment;
extern const char* const kTextFragment;    // texture alpha is coverage
extern const char* const kSolidFragment;

extern const char* const kFullscreenVertex;  // one triangle over the target, uv 0..1
extern const char* const kBlurFragment;      // 9-tap separable Gaussian
extern const char* const kCompositeFragment; // ring distortion, focus blur, RGB split, mask

}  // namespace vt::detail
