#pragma once
// Implemented by components that react to clip events. The animator offers every event to each
// receiver on its game object, in component order.
#include <string>
#include <string_view>

namespace vt {

class AnimationEventReceiver {
 public:
  // True when this receiver knows `functionName`.
  virtual bool OnAnimationEvent(std::string_view functionName, const std::string& arg) = 0;

 protected:
  ~AnimationEventReceiver() = default;
};

}  // namespace vt
