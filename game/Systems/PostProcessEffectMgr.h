#pragma once
// Chromatic-aberration flashes by priority and the depth-of-field switch, on the scene's global
// post-processing volume (the object tagged "GlobalVolumeSetting").
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/Foundation/OnceCallback.h"
#include "game/Systems/FeedbackArgs.h"

namespace vt {
class PostProcessVolume;
}

class PostProcessEffectMgr : public MonoSingleTon<PostProcessEffectMgr> {
 public:
  static constexpr const char* c_globalVolumeSetting = "GlobalVolumeSetting";

  void Init();
  float ChromaticAberrationIntensity();
  void SetChromaticAberrationIntensity(float v);
  bool DepthOfFieldActive();
  void SetDepthOfFieldActive(bool _active);
  // `_callback` runs exactly once: when the flash has faded, when it is cut short, or at once if
  // the request is refused (null or disabled args, or a running flash of strictly higher order).
  // `_prelude`, when given, runs just before it, on the same occasions.
  void OpenChromaticAberrationEffect(const ChromaticAberrationEffectArgs* _effectArgs, std::function<void()> _callback = nullptr,
                                     void (*_prelude)() = nullptr);
  void ResetProcessEffect();
  bool IsFlashRunning() const;

 private:
  vt::PostProcessVolume* Volume();
  void CutShort();
  void Finish(const std::shared_ptr<OnceCallback>& r);

  vt::ObjectRef<vt::PostProcessVolume> m_globalVolume;
  ChromaticAberrationEffectArgs m_curChromaticAberrationArgs;
  bool m_hasCurArgs = false;
  float m_aberration = 0;  // the flash's own intensity, before reduced flashes scale it
  vt::TweenHandle m_curChromaticAberrationTween;
  std::shared_ptr<OnceCallback> m_curRequest;
};
