#pragma once
// GLSL ES 3.00 sources of the renderer's programs. Textures hold premultiplied alpha (the
// renderer converts on upload) so linear filtering never darkens sprite edges.
#include <string>

namespace vt::detail {

// Every material draws through one batch program: the shading, the texture slot, the flash or rim
// colour and the material's parameters travel with each vertex, so neither a flashing or
// dissolving sprite nor a change between sprites, glyphs and flat fills ends a draw call.
extern const char* const kBatchVertex;  // pos, uv, colour through the view-projection
// The fragment program sampling `slots` textures (one per slot a draw can bind).
std::string BatchFragment(int slots);

extern const char* const kFullscreenVertex;  // one triangle over the target, uv 0..1
extern const char* const kBlurFragment;      // 9-tap separable Gaussian
extern const char* const kCompositeFragment; // ring distortion, focus blur, RGB split, mask

}  // namespace vt::detail
