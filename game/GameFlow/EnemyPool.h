#pragma once
// Enemies waiting between lives. A new copy is initialised once and left with no current state;
// a returned enemy is reset (health, flags, each kind's own state) before it is put away.
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Foundation/BasePool.h"

class EnemyPool : public BasePool<EnemyCharacterBase> {
 protected:
  EnemyCharacterBase* OnCreatePoolItem() override {
    EnemyCharacterBase* e = BasePool<EnemyCharacterBase>::OnCreatePoolItem();
    if (e && !e->IsInit()) {
      e->Init();
      e->ClearCurState();
    }
    return e;
  }
  void OnReleasePoolItem(EnemyCharacterBase* _obj) override {
    _obj->ResetCharacter();
    BasePool<EnemyCharacterBase>::OnReleasePoolItem(_obj);
  }
};
