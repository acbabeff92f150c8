/*
 * Resolves the current manager through a non-owning pointer; setting null brings back the lazily
 * built fallback.
 */
#include "engine/tween/Tweens.h"

namespace vt {
namespace {
TweenManager* g_current = nullptr;
}

TweenManager& Tweens() {
  if (g_current) return *g_current;
  static TweenManager fallback;
  return fallback;
}

void SetCurrentTweens(TweenManager* manager) { g_current = manager; }

}  // namespace vt
