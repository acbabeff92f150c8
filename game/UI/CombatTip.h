#pragma once
// A pooled floating text over the battlefield (parries, perfect dashes, pickups, revives): it
// appears above the event's screen point with a small jitter, drifts up and fades, then goes
// back to its pool.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace vt {
class Text;
}

class CombatTip : public vt::Component {
 public:
  static constexpr vt::Vec3 c_offset{0, 150, 0};
  static constexpr float c_jitter = 20;
  static constexpr float c_duration = 1;
  static constexpr float c_rise = 10;
  static constexpr float c_outlineWidth = 3;
  // A tip landing on one still showing rises above it: a line of text (canvas units) apart, and
  // it counts as on the other while closer than this across.
  static constexpr float c_stackStep = 60;
  static constexpr float c_stackReach = 200;

  vt::ObjectRef<vt::Text> m_txt;
  // Half the screen in pixels; the tips' parent is centred on the screen.
  vt::Vec3 m_screenHalf{};

  void Awake() override;
  // `_targetPos`: a screen point in pixels. `_releaseAction` runs with this tip when it is done.
  void Init(std::string_view _info, vt::Vec3 _targetPos, std::function<void(CombatTip*)> _releaseAction);
  // Stops the fade and the drift where they are.
  void ResetTip();
  // The rim for a tip's text: pale around dark colours, dark around light ones (by the colour
  // of its leading tag; untagged text counts as white).
  static vt::Color OutlineFor(std::string_view _info);
  // Where a tip that would start at `_start` goes given the tips still showing at `_shown`: its
  // own place when none is near, else one step above the highest one it would cover.
  static vt::Vec2 StackedAbove(vt::Vec2 _start, const std::vector<vt::Vec2>& _shown);
};
