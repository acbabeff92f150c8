#pragma once
// Decides how long to wait after a frame so frames do not run faster than the display can show
// them. With working vsync the swap already waits and the pacer stays out of the way; without it
// (or with a driver that accepts vsync and then does not wait, as virtual displays do) it spaces
// frames to the target rate. Times are seconds on any monotonic clock; the pacer never sleeps.
namespace vt {

class FramePacer {
 public:
  // Frames watched before deciding that a claimed vsync does not pace.
  static constexpr int kProbeFrames = 30;

  // `displayHz`: the display's refresh rate, 0 when unknown (virtual displays report none).
  void Reset(bool vsync, int displayHz = 0);
  // Called when a frame (logic, draw, swap) has ended at `now`; returns seconds to wait before the
  // next frame may start.
  double Wait(double now, int targetFps);
  bool limiting() const { return m_limiting; }

 private:
  int m_displayHz = 0;
  bool m_limiting = true;
  bool m_probing = false;
  bool m_started = false;
  int m_probed = 0;
  double m_probeStart = 0;
  double m_deadline = 0;
};

}  // namespace vt
