#pragma once
// Account login, review prompt and rewarded ads through the platform adapter.
#include <functional>
#include <memory>
#include <string>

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
  // Logs a player in; the completion receives whether it worked (false on cancel or error).
  void TapTapLoginFunc(std::function<void(bool)> _isSuc);
  void OpenTapTapReview();
  void TapTapLogout();
  // Loads and plays one rewarded video. Exactly one of the two actions runs, on the main thread,
  // with a message text.
  void LoadAndPlayRewardVideoAd(std::function<void(const std::string&)> _onFail,
                                std::function<void(const std::string&)> _onSuc);

 private:
  std::shared_ptr<ITapTapAdapter> m_adapter;
};
