#include "game/Systems/NoviceGuideMgr.h"

#include "engine/core/Log.h"
#include "game/Systems/PlayerPrefs.h"

namespace {
constexpr const char* kFinishKey = "SaveNoivceGuideKey";
constexpr const char* kSkipKey = "SkipNoivceGuideKey";
}  // namespace

void NoviceGuideMgr::ResetNoviceGuide() {
  m_curGuideState = E_NoviceGuideState::None;
  SetCurGuidePhase(FinishNoviceGuide() ? E_NoviceGuidePhase::Finish : E_NoviceGuidePhase::None);
}

void NoviceGuideMgr::StartNoviceGuide() {
  // Entering Move would stop the clock and the waves with nothing to teach; until the guided
  // phases exist the run simply plays.
  m_curGuideState = E_NoviceGuideState::None;
  vt::Log::Debug("tutorial accepted: the guided phases are not in this build, the run plays as usual");
}

void NoviceGuideMgr::SkipNoviceGuide() {
  SetSkipNoviceGuideCount(SkipNoviceGuideCount() + 1);
  SetCurGuidePhase(E_NoviceGuidePhase::Skip);
}

void NoviceGuideMgr::ClearNoviceGuid() {
  SetSkipNoviceGuideCount(0);
  SetFinishNoviceGuide(false);
}

bool NoviceGuideMgr::FinishNoviceGuide() const { return PlayerPrefs::GetInt(kFinishKey, 0) == 1; }

void NoviceGuideMgr::SetFinishNoviceGuide(bool v) {
  if (v == FinishNoviceGuide()) return;
  PlayerPrefs::SetInt(kFinishKey, v ? 1 : 0);
  PlayerPrefs::Save();
}

int NoviceGuideMgr::SkipNoviceGuideCount() const { return PlayerPrefs::GetInt(kSkipKey, 0); }

void NoviceGuideMgr::SetSkipNoviceGuideCount(int v) {
  if (v == SkipNoviceGuideCount()) return;
  PlayerPrefs::SetInt(kSkipKey, v);
  PlayerPrefs::Save();
  if (v > 1) SetFinishNoviceGuide(true);
}

void NoviceGuideMgr::SetCurGuidePhase(E_NoviceGuidePhase p) {
  m_curGuidePhase = p;
  OnNoviceGuideChanged(p);
}
