#include "engine/platform/FramePacer.h"

#include "engine/core/Log.h"

namespace vt {

void FramePacer::Reset(bool vsync, int displayHz) {
  m_displayHz = displayHz > 0 ? displayHz : 0;
  m_limiting = !vsync;
  m_probing = vsync;
  m_started = false;
  m_probed = 0;
  m_probeStart = 0;
  m_deadline = 0;
}

double FramePacer::Wait(double now, int targetFps) {
  const double period = 1.0 / (targetFps > 0 ? targetFps : 60);
  if (!m_started) {
    m_started = true;
    m_probeStart = now;
    m_deadline = now;
  }
  if (m_probing && ++m_probed >= kProbeFrames) {
    m_probing = false;
    // Real vsync never runs at twice the refresh rate; with no known refresh (a virtual
    // display) the target rate stands in for it.
    const double refresh = m_displayHz > 0 ? 1.0 / m_displayHz : period;
    if ((now - m_probeStart) / (m_probed - 1) < 0.5 * refresh) {
      m_limiting = true;
      m_deadline = now;
      Log::Messagef("vsync does not pace the frames: limiting to {} fps", targetFps > 0 ? targetFps : 60);
    }
  }
  if (!m_limiting) return 0;
  m_deadline += period;
  // Far behind (a stall): start afresh instead of racing to catch up.
  if (m_deadline < now - period) m_deadline = now;
  return m_deadline > now ? m_deadline - now : 0;
}

}  // namespace vt
