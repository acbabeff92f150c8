#pragma once
// Numbers of the last drawn frame, for tests and the F3 overlay.
namespace vt {

struct RenderStats {
  int drawCalls = 0;      // every draw issued: batches, post passes and overlays
  int sprites = 0;        // sprite renderers drawn (after culling)
  int particles = 0;      // particles drawn (after culling)
  int textureUploads = 0; // images (re)uploaded this frame
  float frameMs = 0;      // CPU time spent collecting, batching and issuing the frame
  float gpuMs = -1;       // GPU time when the driver can measure it; -1 when unknown
};

}  // namespace vt
