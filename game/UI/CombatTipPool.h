#pragma once
#include "game/Foundation/BasePool.h"
#include "game/UI/CombatTip.h"

// The HUD's floating texts: three made up front, never more than three kept. A tip handed out
// has no fade or drift left running from its last use.
class CombatTipPool : public BasePool<CombatTip> {
 public:
  static constexpr int c_defaultSize = 3;
  static constexpr int c_maxSize = 3;
  static constexpr int c_preloadSize = 3;

  void InitPool(Template _template) { Init(std::move(_template), c_defaultSize, c_maxSize, c_preloadSize, true); }

 protected:
  void OnGetPoolItem(CombatTip* _obj) override {
    _obj->ResetTip();
    BasePool<CombatTip>::OnGetPoolItem(_obj);
  }
};
