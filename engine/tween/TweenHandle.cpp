/*
 * Gives callers control over one tween through a manager pointer, a record index and a generation
 * number. Methods look the record up afresh with TweenManager::Find, and a failed lookup becomes a
 * neutral answer or an unchanged handle. Queries and settings touch the record's fields directly,
 * while Kill, Complete and Restart go through the manager, since they can run callbacks or write
 * values. Calls that would shift a nested tween against its sequence are refused with a warning;
 * ease, ids, target and callbacks can still be changed there.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace vt {

using detail::kNoTween;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// Nested tweens move with their sequence; controlling one on its own would tear the timeline.
bool RejectNested(const TweenRecord* r, const char* what) {
  // Null counts as not nested, so callers have to test for it themselves before using the record.
  if (!r || r->parent == kNoTween) return false;
  Log::Warningf("tween: {} ignored on a tween inside a sequence", what);
  return true;
}

}  // namespace

bool TweenHandle::IsActive() const { return mgr_ && mgr_->Find(index_, generation_); }

bool TweenHandle::IsPlaying() const {
  const TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r) return false;
  // Update looks at the paused flag of top-level records only, so a nested tween takes its paused
  // state from the outermost sequence. A tween still waiting out its delay counts as playing.
  const TweenRecord* root = mgr_->Root(*r);
  return !root->paused && !root->complete && !r->complete;
}

bool TweenHandle::IsComplete() const {
  const TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  return r && r->complete;
}

bool TweenHandle::IsNested() const {
  const TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  return r && r->parent != kNoTween;
}

void TweenHandle::Kill(bool complete) const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || RejectNested(r, "Kill")) return;
  TweenManager::Busy busy(*mgr_);
  mgr_->KillRecord(index_, complete);
}

void TweenHandle::Complete() const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || RejectNested(r, "Complete")) return;
  TweenManager::Busy busy(*mgr_);
  mgr_->CompleteAndMaybeKill(index_);
}

void TweenHandle::Pause() const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || RejectNested(r, "Pause")) return;
  // Update skips a paused record, so both its position and the delay time it has already waited
  // are kept.
  r->paused = true;
}

void TweenHandle::Play() const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || RejectNested(r, "Play")) return;
  r->paused = false;
}

void TweenHandle::Restart() const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || RejectNested(r, "Restart")) return;
  TweenManager::Busy busy(*mgr_);
  mgr_->RestartRecord(index_);
}

float TweenHandle::Elapsed() const {
  const TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || !r->started) return 0.0f;
  if (r->Finished()) return r->FullDuration();
  // With a 2 s loop, one loop completed and pos at 0.5, this gives 2.5 s.
  return static_cast<float>(r->completedLoops) * r->duration + r->pos;
}

float TweenHandle::Duration() const {
  const TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  // Until Startup converts it, the field of a speed-based tween holds a speed and not a length, so
  // 0 is returned.
  return r && !r->speedBased ? r->duration : 0.0f;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr) {
    // MoveSequence maps time to its children without consulting the ease, so setting one here
    // would have no effect.
    if (r->kind == TweenKind::Sequence) {
      Log::Warning("tween: a sequence's timeline is linear; ease its children instead");
      return *this;
    }
    r->ease = ease;
    r->customEase = false;
  }
  return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease, float amplitude, float period) const {
  if (TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr) {
    if (r->kind == TweenKind::Sequence) {
      Log::Warning("tween: a sequence's timeline is linear; ease its children instead");
      return *this;
    }
    r->ease = ease;
    r->customEase = true;
    r->easeAmplitude = amplitude;
    r->easePeriod = period;
  }
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || RejectNested(r, "SetDelay") || r->started) return *this;
  r->delay = seconds > 0 ? seconds : 0.0f;
  // The time already waited is not cleared: after 1 s of waiting, SetDelay(3) leaves 2 s to go.
  r->delayDone = false;
  return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r || RejectNested(r, "SetLoops")) return *this;
  // Other code tests loops < 0 for endless, so negatives collapse to -1, and 0 becomes a single
  // run.
  r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  r->loopType = type;
  return *this;
}

TweenHandle TweenHandle::SetUpdate(bool realTime) const {
  // Update picks the clock for top-level records only; a nested tween gets its time from its
  // sequence, whatever this flag says.
  if (TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr) r->realTime = realTime;
  return *this;
}

TweenHandle TweenHandle::SetTarget(const void* target) const {
  if (TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr) r->target = target;
  return *this;
}

TweenHandle TweenHandle::SetId(int id) const {
  if (TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr) {
    r->intId = id;
    // The number and string ids have separate flags, so a tween can carry both and be found by
    // either KillById.
    r->hasIntId = true;
  }
  return *this;
}

TweenHandle TweenHandle::SetId(std::string_view id) const {
  if (TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr) {
    r->strId.assign(id);
    r->hasStrId = true;
  }
  return *this;
}

TweenHandle TweenHandle::SetSpeedBased(bool speedBased) const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  // Startup turns the speed into seconds, so switching the meaning of duration after that would
  // misread it.
  if (!r || RejectNested(r, "SetSpeedBased") || r->started) return *this;
  if (r->kind != TweenKind::Value && r->kind != TweenKind::Path) {
    Log::Warning("tween: only value and path tweens can be speed-based");
    return *this;
  }
  r->speedBased = speedBased;
  return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
  if (TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr) r->autoKill = autoKill;
  return *this;
}

TweenHandle TweenHandle::SetCallback(Slot slot, TweenCallback&& fn) const {
  TweenRecord* r = mgr_ ? mgr_->Find(index_, generation_) : nullptr;
  if (!r) return *this;
  // A callback may replace its own slot while it runs; Fire then keeps the new one.
  switch (slot) {
    case Slot::Start: r->onStart = std::move(fn); break;
    case Slot::Update: r->onUpdate = std::move(fn); break;
    case Slot::StepComplete: r->onStepComplete = std::move(fn); break;
    case Slot::Complete: r->onComplete = std::move(fn); break;
    case Slot::Kill: r->onKill = std::move(fn); break;
  }
  return *this;
}

}  // namespace vt
