#include "game/Services/TapTapMgr.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "game/Services/DesktopTapTapAdapter.h"

namespace {
struct LoginQuery {
  bool settled = false;
  std::function<void(bool)> callback;
  void Settle(bool v) {
    if (settled) return;
    settled = true;
    if (callback) callback(v);
  }
};

vt::Routine LoginTimeout(std::shared_ptr<LoginQuery> q) {
  co_await vt::WaitRealtime(TapTapMgr::c_loginQueryTimeout);
  if (!q->settled) vt::Log::Warning("account query timed out: counted as not logged in");
  q->Settle(false);
}
}  // namespace

void TapTapMgr::Init() {
  if (!m_adapter) m_adapter = std::make_shared<DesktopTapTapAdapter>();
}

void TapTapMgr::CheckTapTapLoginState(std::function<void(bool)> _callback) {
  auto q = std::make_shared<LoginQuery>();
  q->callback = std::move(_callback);
  if (!m_adapter) {
    q->Settle(false);
    return;
  }
  StartCoroutine(LoginTimeout(q));
  m_adapter->QueryCurrentAccount([q](bool loggedIn) {
    vt::MainThreadQueue::Post([q, loggedIn] { q->Settle(loggedIn); });
  });
}

void TapTapMgr::TapTapLoginFunc(std::function<void(bool)> _isSuc) {
  if (_isSuc) _isSuc(true);
}

void TapTapMgr::OpenTapTapReview() {}

void TapTapMgr::TapTapLogout() {}

void TapTapMgr::LoadAndPlayRewardVideoAd(std::function<void(const std::string&)> _onFail,
                                         std::function<void(const std::string&)> _onSuc) {
  (void)_onFail;
  if (_onSuc) _onSuc("广告播放成功!");
}
