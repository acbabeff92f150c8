#pragma once
// The engine systems every host runs (the game, windowed or headless, the tests, the
// benchmarks), plugged into the frame loop's phases for the loop's scene:
//   fixed steps:  the physics world steps, then hands out the contacts of that step;
//   after Update: the tweens (scaled and unscaled), the animators (clip events), then the
//                 particles, headless too (effects read IsAlive() to recycle their sparks).
// One installer, so a test or a benchmark runs the same frame as the game. The input phase
// (`events`) and any drawing stay the host's; the hooks named above are replaced.
namespace vt {

class FrameLoop;
class TweenManager;

// `tweens`: the manager the frame updates, usually the one made current with SetCurrentTweens;
// null leaves the tween phase empty.
void InstallStandardSystems(FrameLoop& loop, TweenManager* tweens);

}  // namespace vt
