/*
 * Hands itself to the pool manager; without one, nothing happens.
 */
#include "game/Effects/Shadow.h"

#include "game/Foundation/PoolMgr.h"

void Shadow::SetRecycle() {
  if (PoolMgr* mgr = PoolMgr::Instance()) mgr->ReleaseShadow(this);
}
