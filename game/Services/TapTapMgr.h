#pragma once
// Account login, review prompt and rewarded ads through the platform adapter.
#include <functional>
#include <memory>

#include "game/Foundation/MonoSingleTon.h"
#include "game/Services/ITapTapAdapter.h"

class TapTapMgr : public MonoSingleTon<TapTapMgr> {
 public:
  // The boot does not wait longer than this for the account query (seconds of real time).
  static constexpr float c_loginQueryTimeout = 5.0f;

  void Init();
  void SetAdapter(std::shared_ptr<ITapTapAdapter> adapter) { m_adapter = std::move(adapter); }
  ITapTapAdapter* Adapter() const { return m_adapter.get(); }

  // Asks whether a player is logged in; the answer arrives on the main thread, exactly once,
  // false on failure or when the time limit passes.
  void CheckTapTapLoginState(std::function<void(bool)> _callback);

 private:
  std::shared_ptr<ITapTapAdapter> m_adapter;
};
