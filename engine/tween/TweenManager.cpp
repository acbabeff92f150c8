/*
 * Owns the tween records and moves them through time. Records live in chunks, are reached by
 * index, and return to free lists when Compact runs; a kill only marks them dead and changes their
 * generation, so old handles stop matching. Update walks the top-level records, uses up their
 * delay and calls Advance, which works out a loop count and position for MoveTo. Sequences pass
 * that position on to their children through DriveItems, StepItems and RenderChild, which ends in
 * MoveTo again. Callbacks, getters and setters can change a record mid-step, so the code compares
 * its epoch afterwards and stops if it moved on.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenMotion.h"
#include "engine/tween/TweenRecord.h"

namespace vt {

using detail::kNoTween;
using detail::SequenceItem;
using detail::TweenKind;
using detail::TweenLife;
using detail::TweenRecord;

namespace {

// A tween with a tiny duration and infinite loops could otherwise cross millions of loops in one
// step, each with its own callback.
constexpr int kMaxLoopsPerStep = 4096;

// Zero is skipped on wrap-around, because Find treats generation 0 as a handle that refers to
// nothing.
std::uint32_t NextGeneration(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

// The test is written so that NaN, like a negative value, becomes 0.
float Sanitize(float seconds) { return seconds > 0 ? seconds : 0.0f; }

// Time fraction of the current loop, mirrored on the way back of a yoyo.
float Fraction(const TweenRecord& r) {
  // A yoyo with an even number of loops finishes back at its start: 2 loops end at 0, 3 loops end
  // at 1.
  if (r.Finished()) return (r.loopType == LoopType::Yoyo && r.loops % 2 == 0) ? 0.0f : 1.0f;
  float f = r.duration > 0 ? std::clamp(r.pos / r.duration, 0.0f, 1.0f) : 1.0f;
  // On the way back, pos 0.5 in a 2 s loop gives 0.25, which is mirrored to 0.75.
  if (r.loopType == LoopType::Yoyo && r.completedLoops % 2 == 1) f = 1.0f - f;
  return f;
}

// Where a child is on its own timeline, 0..FullDuration.
float LocalTime(const TweenRecord& c) {
  if (c.Finished()) return c.FullDuration();
  return static_cast<float>(c.completedLoops) * c.duration + c.pos;
}

}  // namespace

TweenManager::TweenManager() {
  for (std::uint32_t& head : freeHeads_) head = kNoTween;
}

TweenManager::~TweenManager() = default;

// ---------------------------------------------------------------------------------------------
// Pool

TweenRecord& TweenManager::Rec(std::uint32_t index) const {
  // Chunks are separate allocations, so growing the pool moves the chunk pointers but not the
  // records. Methods here depend on that when they hold a TweenRecord reference across a callback
  // that may create tweens. The mask needs kChunkSize to be a power of two that matches
  // kChunkShift.
  return chunks_[index >> kChunkShift][index & (kChunkSize - 1)];
}

TweenRecord* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index >= capacity_ || generation == 0) return nullptr;
  TweenRecord& r = Rec(index);
  // A killed record stays in memory until it is released, so its life is checked as well as its
  // generation.
  return (r.life == TweenLife::Alive && r.generation == generation) ? &r : nullptr;
}

void TweenManager::Grow() {
  const auto base = static_cast<std::uint32_t>(capacity_);
  chunks_.push_back(std::make_unique<TweenRecord[]>(kChunkSize));
  capacity_ += kChunkSize;
  // Lowest index first, so a fresh pool hands out records in order.
  for (std::uint32_t k = kChunkSize; k-- > 0;) {
    TweenRecord& r = Rec(base + k);
    r.nextFree = freeHeads_[kFreshList];
    freeHeads_[kFreshList] = base + k;
  }
}

void TweenManager::Reserve(std::size_t records) {
  while (capacity_ < records) Grow();
  if (active_.capacity() < records) active_.reserve(records);
}

// Looks first in the free list of the same kind, then among records not used before, then in the
// lists of the other kinds, and grows the pool when they are all empty. Records that are not top
// level stay out of active_, so Update does not meet them.
std::uint32_t TweenManager::Allocate(TweenKind kind, bool topLevel) {
  std::uint32_t* list = &freeHeads_[static_cast<int>(kind)];
  if (*list == kNoTween) list = &freeHeads_[kFreshList];
  for (int k = 0; *list == kNoTween && k < kFreshList; ++k) list = &freeHeads_[k];
  if (*list == kNoTween) {
    Grow();
    list = &freeHeads_[kFreshList];
  }
  const std::uint32_t index = *list;
  TweenRecord& r = Rec(index);
  *list = r.nextFree;
  r.nextFree = kNoTween;
  r.life = TweenLife::Alive;
  r.kind = kind;
  if (topLevel) active_.push_back(index);
  return index;
}

void TweenManager::Release(std::uint32_t index) {
  TweenRecord& r = Rec(index);
  // The kind picks the free list, so it is read before the record is reset.
  const int list = static_cast<int>(r.kind);
  r.ResetForReuse();
  r.nextFree = freeHeads_[list];
  freeHeads_[list] = index;
}

// Squeezes dead and nested records out of active_ in place, keeping the order of the rest, and
// then releases the dead ones. Positions in active_ shift and indices become reusable, so this
// must not run while a loop is still walking active_ or a method still uses a dead record.
void TweenManager::Compact() {
  if (compacting_) return;
  compacting_ = true;
  std::size_t w = 0;
  for (const std::uint32_t index : active_) {
    const TweenRecord& r = Rec(index);
    if (r.life == TweenLife::Alive && r.parent == kNoTween) active_[w++] = index;
  }
  active_.resize(w);
  pendingDead_ = 0;
  // Highest index first, so each free list hands out low indices first again.
  for (std::uint32_t index = static_cast<std::uint32_t>(capacity_); index-- > 0;) {
    if (Rec(index).life == TweenLife::Dead) Release(index);
  }
  compacting_ = false;
}

TweenHandle TweenManager::HandleOf(std::uint32_t index) const {
  return TweenHandle(const_cast<TweenManager*>(this), index, Rec(index).generation);
}

const TweenRecord* TweenManager::Root(const TweenRecord& r) const {
  const TweenRecord* p = &r;
  while (p->parent != kNoTween) p = &Rec(p->parent);
  return p;
}

// ---------------------------------------------------------------------------------------------
// Creation

TweenHandle TweenManager::CreateValue(int dims, const float* end, float duration, Getter&& get, Setter&& set) {
  const std::uint32_t index = Allocate(TweenKind::Value, true);
  TweenRecord& r = Rec(index);
  r.dims = static_cast<std::uint8_t>(dims);
  // `end` must hold at least `dims` floats. The start values are not read here but in Startup, so
  // they reflect the moment the tween begins.
  for (int k = 0; k < dims; ++k) r.to[k] = end[k];
  r.duration = Sanitize(duration);
  r.get = std::move(get);
  r.set = std::move(set);
  return HandleOf(index);
}

TweenHandle TweenManager::CreateShake(int dims, Vec3 strength, float duration, int vibrato, float randomness,
                                      bool fadeOut, Getter&& get, Setter&& set) {
  const std::uint32_t index = Allocate(TweenKind::Shake, true);
  TweenRecord& r = Rec(index);
  r.dims = static_cast<std::uint8_t>(dims);
  // A shake has no end value, so `to` carries its strength per axis, with the sign dropped.
  r.to[0] = std::fabs(strength.x);
  r.to[1] = std::fabs(strength.y);
  r.to[2] = dims > 2 ? std::fabs(strength.z) : 0.0f;
  r.duration = Sanitize(duration);
  r.vibrato = std::max(0, vibrato);
  r.randomness = randomness;
  r.fadeOut = fadeOut;
  r.get = std::move(get);
  r.set = std::move(set);
  return HandleOf(index);
}

TweenHandle TweenManager::CreatePath(int dims, const std::vector<Vec3>& waypoints, float duration, PathType type,
                                     int resolution, Getter&& get, Setter&& set) {
  const std::uint32_t index = Allocate(TweenKind::Path, true);
  TweenRecord& r = Rec(index);
  r.dims = static_cast<std::uint8_t>(dims);
  r.duration = Sanitize(duration);
  r.pathType = type;
  // At least 1 and at most 1000, so 0 becomes 1 and 5000 becomes 1000.
  r.resolution = std::clamp(resolution, 1, 1000);
  // Slot 0 is the start, filled in when the tween starts.
  r.points.resize(waypoints.size() + 1);
  for (std::size_t k = 0; k < waypoints.size(); ++k) {
    Vec3 p = waypoints[k];
    // A path with fewer than three dimensions is kept flat, matching the start point, whose z
    // Startup clears.
    if (dims < 3) p.z = 0;
    r.points[k + 1] = p;
  }
  r.get = std::move(get);
  r.set = std::move(set);
  return HandleOf(index);
}

Sequence TweenManager::CreateSequence() {
  const std::uint32_t index = Allocate(TweenKind::Sequence, true);
  TweenRecord& r = Rec(index);
  r.ease = Ease::Linear;
  return Sequence(this, index, r.generation);
}

void TweenManager::InsertItem(std::uint32_t seq, std::uint32_t child, float start, bool moveJoinPoint) {
  TweenRecord& s = Rec(seq);
  const TweenRecord& c = Rec(child);
  // The span is fixed at this moment, so the child's length has to be final before it is inserted.
  const SequenceItem item{start, c.FullDuration(), child};
  // Stable by start time: children sharing a start keep the order they were added in.
  const auto at = std::upper_bound(s.items.begin(), s.items.end(), start,
                                   [](float t, const SequenceItem& it) { return t < it.start; });
  s.items.insert(at, item);
  if (moveJoinPoint) s.lastInsert = start;
  // The sequence grows only if the child ends later: with a duration of 3, a child at 1 lasting 1
  // leaves it at 3, while one at 2.5 lasting 1 makes it 3.5.
  s.duration = std::max(s.duration, start + item.span);
}

// Checks both records before changing either, then places the child and hands control of it to the
// sequence. From then on the child has a parent, so Update and the filtered operations pass over
// it even while its index is still in active_.
bool TweenManager::AddToSequence(std::uint32_t seq, std::uint32_t seqGeneration, TweenHandle child, AddMode mode,
                                 float at) {
  TweenRecord* s = Find(seq, seqGeneration);
  if (!s) return false;
  if (s->started || s->delayElapsed > 0 || s->parent != kNoTween) {
    Log::Warning("tween: a sequence cannot grow once it has started or been nested");
    return false;
  }
  // The manager is compared first, because an index from another manager could match an unrelated
  // record here.
  TweenRecord* c = child.mgr_ == this ? Find(child.index_, child.generation_) : nullptr;
  if (!c) {
    Log::Warning("tween: sequence given a tween that is gone or belongs to another manager");
    return false;
  }
  // Longer cycles are already ruled out: a sequence that has a parent was refused above, so it
  // cannot take in the one that contains it.
  if (child.index_ == seq) {
    Log::Warning("tween: a sequence cannot contain itself");
    return false;
  }
  if (c->parent != kNoTween || c->started || c->delayElapsed > 0) {
    Log::Warning("tween: only a fresh tween that is not in another sequence can join a sequence");
    return false;
  }
  // An endless child would have no finite span to place on the timeline.
  if (c->loops < 0) {
    Log::Warning("tween: infinite loops inside a sequence run once");
    c->loops = 1;
  }
  // The span is needed now, but a speed-based length is not known until the child starts.
  if (c->speedBased) {
    Log::Warning("tween: speed-based tweens cannot be nested; the speed is taken as seconds");
    c->speedBased = false;
  }
  float base = s->duration;
  if (mode == AddMode::Join) base = s->lastInsert;
  if (mode == AddMode::Insert) base = Sanitize(at);
  // The delay becomes part of the start time and is then cleared so it isn't waited twice.
  // Appending a child with a 0.5 s delay to a 2 s sequence starts it at 2.5, and a later Join
  // lines up with 2.5 too.
  const float start = base + c->delay;
  c->parent = seq;
  c->delay = 0;
  c->delayElapsed = 0;
  c->delayDone = true;
  // A nested tween can't be resumed through its handle, and its own flag would not be consulted
  // anyway.
  c->paused = false;
  InsertItem(seq, child.index_, start, true);
  return true;
}

bool TweenManager::AddIntervalToSequence(std::uint32_t seq, std::uint32_t seqGeneration, float seconds) {
  TweenRecord* s = Find(seq, seqGeneration);
  if (!s) return false;
  if (s->started || s->delayElapsed > 0 || s->parent != kNoTween) {
    Log::Warning("tween: a sequence cannot grow once it has started or been nested");
    return false;
  }
  // The join point moves to where the gap begins: after a 1 s interval on a 2 s sequence, Join
  // starts at 2 and Append at 3.
  s->lastInsert = s->duration;
  s->duration += Sanitize(seconds);
  return true;
}

bool TweenManager::AddCallbackToSequence(std::uint32_t seq, std::uint32_t seqGeneration, float at, TweenCallback&& fn) {
  TweenRecord* s = Find(seq, seqGeneration);
  if (!s) return false;
  if (s->started || s->delayElapsed > 0 || s->parent != kNoTween) {
    Log::Warning("tween: a sequence cannot grow once it has started or been nested");
    return false;
  }
  // A negative time means the current end of the sequence.
  const float start = at < 0 ? s->duration : at;
  const std::uint32_t index = Allocate(TweenKind::Callback, false);
  TweenRecord& c = Rec(index);
  c.parent = seq;
  c.delayDone = true;
  // The function is stored as the record's onComplete, so reaching its time on the timeline
  // completes it and fires it like the end of a tween. The join point is left alone, so a Join
  // after it still lines up with the last tween or interval.
  c.onComplete = std::move(fn);
  InsertItem(seq, index, start, false);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Playback

bool TweenManager::Same(std::uint32_t index, std::uint32_t epoch) const {
  const TweenRecord& r = Rec(index);
  return r.life == TweenLife::Alive && r.epoch == epoch;
}

void TweenManager::Fire(std::uint32_t index, CallbackSlot slot) {
  // MoveSequence raises silent_ while it rebuilds a state, so that replayed children do not call
  // their callbacks again.
  if (silent_ > 0) return;
  TweenRecord& r = Rec(index);
  if (!(r.*slot)) return;
  // Run a moved-out copy so the callback may replace itself (or the record's other callbacks)
  // without destroying the code that is running.
  TweenCallback fn = std::move(r.*slot);
  fn();
  // If the callback stored a new function in its slot, that one stays and the old one is dropped.
  if (!(r.*slot)) r.*slot = std::move(fn);
}

void TweenManager::Startup(std::uint32_t index) {
  TweenRecord& r = Rec(index);
  const std::uint32_t epoch = r.epoch;
  // Set before the getter and onStart run, so a call made from inside them does not start the
  // tween a second time. Restarting leaves it set, so the start values are read once and then
  // kept.
  r.started = true;
  r.delayDone = true;
  if (r.kind == TweenKind::Value || r.kind == TweenKind::Shake || r.kind == TweenKind::Path) {
    if (r.get) r.get(r.from);
    // The getter is caller code and may have killed or restarted this tween.
    if (!Same(index, epoch)) return;
    if (r.dims < 3) r.from[2] = 0;
  }
  float distance = 0;
  switch (r.kind) {
    case TweenKind::Value: {
      float sum = 0;
      for (int k = 0; k < r.dims; ++k) sum += (r.to[k] - r.from[k]) * (r.to[k] - r.from[k]);
      distance = std::sqrt(sum);
      break;
    }
    case TweenKind::Shake:
      BuildShake(r, rng_);
      break;
    case TweenKind::Path:
      r.points[0] = Vec3{r.from[0], r.from[1], r.from[2]};
      BuildPath(r);
      distance = r.pathLength;
      break;
    default:
      break;
  }
  if (r.speedBased && (r.kind == TweenKind::Value || r.kind == TweenKind::Path)) {
    const float speed = r.duration;
    // A distance of 10 at a speed of 4 lasts 2.5 s. The flag is cleared next, because duration now
    // holds seconds. A speed of 0 gives a duration of 0, which ends a finite tween in its first
    // step.
    r.duration = speed > 0 ? distance / speed : 0.0f;
    r.speedBased = false;
  }
  Fire(index, &TweenRecord::onStart);
}

void TweenManager::ApplyValue(std::uint32_t index) {
  TweenRecord& r = Rec(index);
  if (!r.set) return;
  float out[4] = {};
  const float f = Fraction(r);
  switch (r.kind) {
    case TweenKind::Value: {
      const float e = r.Eased(f);
      // This form gives exactly the end value at e = 1 for finite inputs, where from + (to - from)
      // * e could be off by rounding. An e outside 0..1 overshoots.
      for (int k = 0; k < r.dims; ++k) out[k] = r.from[k] * (1.0f - e) + r.to[k] * e;
      break;
    }
    case TweenKind::Shake:
      // A shake gets the plain fraction; the ease is not applied to it here.
      SampleShake(r, f, out);
      break;
    case TweenKind::Path:
      SamplePath(r, r.Eased(f), out);
      break;
    default:
      return;
  }
  r.set(out);
}

// Turns a time step into a target loop count and position. With a 2 s loop, pos 1.5 and a step of
// 3, pos becomes 4.5: two loops are crossed and 0.5 is left over. With loops set to 2 from the
// start, the same step would instead finish the tween.
void TweenManager::Advance(std::uint32_t index, float dt) {
  TweenRecord& r = Rec(index);
  const std::uint32_t epoch = r.epoch;
  if (!r.started) {
    Startup(index);
    if (!Same(index, epoch)) return;
  }
  int loops = r.completedLoops;
  float pos = r.pos + dt;
  if (r.duration <= 0) {
    // Nothing to interpolate: one loop per step, or straight to the end.
    loops = r.loops < 0 ? loops + 1 : r.loops;
    pos = 0;
  } else if (pos >= r.duration) {
    const float crossed = std::floor(pos / r.duration);
    // Compared as floats, because a huge step could give a count too large for an int.
    if (r.loops >= 0 && static_cast<float>(loops) + crossed >= static_cast<float>(r.loops)) {
      loops = r.loops;
      pos = 0;
    } else {
      // Limited before the cast for the same reason. Loops beyond the limit are dropped, but fmod
      // still keeps the place within the loop.
      const int step = static_cast<int>(std::min(crossed, static_cast<float>(kMaxLoopsPerStep)));
      loops += step;
      pos = std::fmod(pos, r.duration);
      if (!(pos < r.duration) || pos < 0) pos = 0;
    }
  }
  // Keep the loop count bounded for endless tweens; an even shift keeps the yoyo direction.
  if (r.loops < 0 && loops > (1 << 30)) {
    loops -= 1 << 30;
    // Both counts shift together, so the number of loops crossed in this step comes out the same.
    r.completedLoops -= 1 << 30;
  }
  MoveTo(index, loops, pos);
}

void TweenManager::MoveTo(std::uint32_t index, int loops, float pos) {
  TweenRecord& r = Rec(index);
  if (r.kind == TweenKind::Sequence) {
    MoveSequence(index, loops, pos);
    return;
  }
  const std::uint32_t epoch = r.epoch;
  const bool wasComplete = r.complete;
  const int fromLoops = r.completedLoops;
  // The new state is stored before the setter and callbacks run, so a handle read from inside them
  // shows the new position.
  r.completedLoops = loops;
  r.pos = pos;
  r.complete = r.Finished();
  if (r.kind != TweenKind::Callback) {
    ApplyValue(index);
    if (!Same(index, epoch)) return;
  }
  Fire(index, &TweenRecord::onUpdate);
  if (!Same(index, epoch)) return;
  // The last loop reports onComplete instead of onStepComplete. Going from 0 to the end of 3 loops
  // gives min(3, 2) - 0 = 2 step callbacks. Moving backwards gives zero or less, so none fire.
  const int crossed = std::min(loops, r.loops < 0 ? loops : r.loops - 1) - fromLoops;
  for (int k = 0; k < crossed; ++k) {
    Fire(index, &TweenRecord::onStepComplete);
    if (!Same(index, epoch)) return;
  }
  if (r.complete && !wasComplete) Fire(index, &TweenRecord::onComplete);
}

// Plays the timeline from the stored position to the target one pass at a time. For a 2 s sequence
// going from pass 0 at 1.5 to pass 1 at 0.5, it drives 1.5 to 2, rewinds the children, fires
// onStepComplete and then drives 0 to 0.5. Odd passes of a yoyo run from d down to 0.
void TweenManager::MoveSequence(std::uint32_t index, int loops, float pos) {
  TweenRecord& r = Rec(index);
  const std::uint32_t epoch = r.epoch;
  const bool wasComplete = r.complete;
  const float d = r.duration;
  auto forwardPass = [&r](int pass) { return !(r.loopType == LoopType::Yoyo && pass % 2 == 1); };
  auto local = [&](int pass, float p) { return forwardPass(pass) ? p : d - p; };

  const bool backward = loops < r.completedLoops || (loops == r.completedLoops && pos < r.pos);
  if (backward) {
    // Only a sequence nested in a yoyo runs backwards.
    if (loops == r.completedLoops && !r.complete) {
      DriveItems(index, local(loops, r.pos), local(loops, pos));
    } else {
      // Crossing passes backwards: rebuild the target state quietly from the start of that pass.
      ++silent_;
      RewindItems(index, true);
      // Setters still run during the rebuild, so the values end up right while callbacks stay
      // quiet.
      if (Same(index, epoch)) DriveItems(index, 0.0f, local(loops, pos));
      --silent_;
    }
    if (!Same(index, epoch)) return;
    r.completedLoops = loops;
    r.pos = pos;
    r.complete = false;
    Fire(index, &TweenRecord::onUpdate);
    return;
  }

  while (true) {
    const int pass = r.completedLoops;
    if (pass == loops) {
      // An empty timeline has already played this pass in full at its end.
      if (d > 0) DriveItems(index, local(pass, r.pos), local(pass, pos));
      if (!Same(index, epoch)) return;
      r.pos = pos;
      break;
    }
    DriveItems(index, local(pass, r.pos), local(pass, d));
    if (!Same(index, epoch)) return;
    r.completedLoops = pass + 1;
    r.pos = 0;
    // Leaving before the rewind keeps the children at their final state and skips onStepComplete
    // for the last pass.
    if (r.Finished()) break;
    // A restart rewinds every child; a yoyo turning forward again only resets their progress.
    if (r.loopType == LoopType::Restart) {
      RewindItems(index, true);
    } else if (forwardPass(pass + 1)) {
      // The way back has already restored the values. Clearing the progress matters because
      // StepItems skips completed children, and callbacks passed on the way out would otherwise
      // not fire again.
      RewindItems(index, false);
    }
    if (!Same(index, epoch)) return;
    Fire(index, &TweenRecord::onStepComplete);
    if (!Same(index, epoch)) return;
  }
  r.complete = r.Finished();
  Fire(index, &TweenRecord::onUpdate);
  if (!Same(index, epoch)) return;
  if (r.complete && !wasComplete) Fire(index, &TweenRecord::onComplete);
}

void TweenManager::DriveItems(std::uint32_t seq, float from, float to) {
  const std::uint32_t epoch = Rec(seq).epoch;
  const bool forward = to >= from;
  float p = from;
  // Step from one child boundary to the next so that everything ending or starting inside a large
  // step happens in time order.
  do {
    // Finds the nearest start or end strictly beyond p. With children at 0..1 and 1..2, driving
    // from 0.5 to 2 stops at 1, where the first ends and the second starts, and then at 2.
    float b = to;
    for (const SequenceItem& it : Rec(seq).items) {
      const float s = it.start;
      const float e = it.start + it.span;
      if (forward) {
        if (s > p && s < b) b = s;
        if (e > p && e < b) b = e;
      } else {
        if (s < p && s > b) b = s;
        if (e < p && e > b) b = e;
      }
    }
    StepItems(seq, b, forward);
    if (!Same(seq, epoch)) return;
    p = b;
  } while (p != to);
}

void TweenManager::StepItems(std::uint32_t seq, float at, bool forward) {
  TweenRecord& s = Rec(seq);
  const std::uint32_t epoch = s.epoch;
  const std::size_t n = s.items.size();
  if (forward) {
    for (std::size_t k = 0; k < n; ++k) {
      const SequenceItem it = s.items[k];
      // Items are sorted by start, so the ones after this have not been reached either.
      if (at < it.start) break;
      const TweenRecord& c = Rec(it.child);
      if (c.complete) continue;
      const float target = std::min(at - it.start, it.span);
      // Leaves a child alone if it is already at or past this time, but lets one that has reached
      // its span through so it can be marked complete.
      if (c.started && it.span > 0 && target < it.span && target <= LocalTime(c)) continue;
      RenderChild(it.child, target);
      if (!Same(seq, epoch)) return;
    }
  } else {
    // Last to first, so when several children drive one value, the earliest one writes last and
    // wins.
    for (std::size_t k = n; k-- > 0;) {
      const SequenceItem it = s.items[k];
      const TweenRecord& c = Rec(it.child);
      if (!c.started) continue;
      // Children that start later than `at` clamp to 0 and return to their start.
      const float target = std::clamp(at - it.start, 0.0f, it.span);
      if (target >= LocalTime(c)) continue;
      RenderChild(it.child, target);
      if (!Same(seq, epoch)) return;
    }
  }
}

// Splits a time on the child's own timeline into loops and a position. For a 2 s child with 3
// loops, 4.5 becomes loop 2 at 0.5; 6 or more becomes 3 loops at 0, which is finished. A child
// without length goes straight to finished.
void TweenManager::RenderChild(std::uint32_t child, float local) {
  TweenRecord& c = Rec(child);
  const std::uint32_t epoch = c.epoch;
  if (!c.started) {
    Startup(child);
    if (!Same(child, epoch)) return;
  }
  int loops = c.loops;
  float pos = 0;
  if (local < c.FullDuration() && c.duration > 0) {
    loops = std::min(c.loops, static_cast<int>(std::floor(local / c.duration)));
    pos = local - static_cast<float>(loops) * c.duration;
    // Rounding in the division can reach the full loop count just before the end; that counts as
    // finished.
    if (loops >= c.loops) {
      loops = c.loops;
      pos = 0;
    }
  }
  MoveTo(child, loops, pos);
}

void TweenManager::RewindItems(std::uint32_t seq, bool applyValues) {
  TweenRecord& s = Rec(seq);
  const std::uint32_t epoch = s.epoch;
  // Backwards, so that when several children drive one value the earliest one's start wins.
  for (std::size_t k = s.items.size(); k-- > 0;) {
    const std::uint32_t child = s.items[k].child;
    TweenRecord& c = Rec(child);
    // A child that has not started has not written its value, so there is nothing to put back.
    if (!c.started) continue;
    // Stops a step on this child that may still be running further up the call stack. The started
    // flag stays set, so the start value is not read again and onStart does not repeat.
    ++c.epoch;
    c.completedLoops = 0;
    c.pos = 0;
    c.complete = false;
    if (c.kind == TweenKind::Sequence) {
      RewindItems(child, applyValues);
    } else if (applyValues) {
      ApplyValue(child);
    }
    if (!Same(seq, epoch)) return;
  }
}

// ---------------------------------------------------------------------------------------------
// Control

void TweenManager::KillChildren(std::uint32_t seq) {
  const std::size_t n = Rec(seq).items.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t child = Rec(seq).items[k].child;
    TweenRecord& c = Rec(child);
    if (c.life != TweenLife::Alive) continue;
    // Grandchildren go first, so their onKill runs before that of the sequence holding them.
    if (c.kind == TweenKind::Sequence) KillChildren(child);
    c.killing = true;
    ++c.epoch;
    c.life = TweenLife::Dead;
    // Changed before onKill fires, so handles to the child already read as inactive inside the
    // callback.
    c.generation = NextGeneration(c.generation);
    ++pendingDead_;
    Fire(child, &TweenRecord::onKill);
  }
}

void TweenManager::KillRecord(std::uint32_t index, bool complete) {
  TweenRecord& r = Rec(index);
  if (r.life != TweenLife::Alive || r.killing) return;
  // Set before completing, because onComplete may call Kill on the same tween. That inner call
  // returns at the check above, and onKill fires once.
  r.killing = true;
  if (complete && !r.complete) {
    CompleteRecord(index);
    if (r.life != TweenLife::Alive) return;
  }
  // Makes an Advance or MoveTo still running on this record stop at its next Same check.
  ++r.epoch;
  if (r.kind == TweenKind::Sequence) KillChildren(index);
  r.life = TweenLife::Dead;
  r.generation = NextGeneration(r.generation);
  ++pendingDead_;
  Fire(index, &TweenRecord::onKill);
}

void TweenManager::CompleteRecord(std::uint32_t index) {
  TweenRecord& r = Rec(index);
  if (r.life != TweenLife::Alive || r.complete) return;
  // Raised on entry so that an outer step on this tween gives way to the completion, then
  // remembered to notice changes made by onStart.
  const std::uint32_t epoch = ++r.epoch;
  r.delayDone = true;
  if (!r.started) {
    Startup(index);
    if (!Same(index, epoch)) return;
  }
  // An endless tween gets an end at the close of its current loop: with 5 loops completed, loops
  // becomes 6.
  if (r.loops < 0) r.loops = r.completedLoops + 1;
  MoveTo(index, r.loops, 0.0f);
}

void TweenManager::CompleteAndMaybeKill(std::uint32_t index) {
  TweenRecord& r = Rec(index);
  CompleteRecord(index);
  // Checked again because a callback may have killed or restarted the tween during completion.
  if (r.life == TweenLife::Alive && r.complete && r.autoKill) KillRecord(index, false);
}

void TweenManager::RestartRecord(std::uint32_t index) {
  TweenRecord& r = Rec(index);
  ++r.epoch;
  r.delayElapsed = 0;
  r.delayDone = false;
  r.paused = false;
  // Before the start, no value has been written, so resetting the delay is enough.
  if (!r.started) return;
  r.completedLoops = 0;
  r.pos = 0;
  r.complete = false;
  if (r.kind == TweenKind::Sequence) {
    RewindItems(index, true);
  } else {
    // Writes the start state back through the setter without firing onUpdate.
    ApplyValue(index);
  }
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
  if (updating_) {
    Log::Error("tween: Update called from inside a tween callback; ignored");
    return;
  }
  Busy busy(*this);
  struct Updating {
    explicit Updating(bool& f) : flag(f) { flag = true; }
    ~Updating() { flag = false; }
    bool& flag;
  } updating(updating_);
  const float scaled = Sanitize(scaledDt);
  const float unscaled = Sanitize(unscaledDt);
  // Tweens created by callbacks during this update start on the next one.
  const std::size_t n = active_.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t index = active_[k];
    TweenRecord& r = Rec(index);
    if (r.life != TweenLife::Alive || r.parent != kNoTween || r.paused || r.complete || r.killing) continue;
    float dt = r.realTime ? unscaled : scaled;
    // With a time scale of 0, scaled tweens stay put and get no onUpdate, while real-time ones go
    // on.
    if (dt <= 0) continue;
    if (!r.delayDone) {
      r.delayElapsed += dt;
      if (r.delayElapsed < r.delay) continue;
      // Time beyond the delay goes to the tween: with a 1 s delay, 0.75 waited and a step of 0.5,
      // it advances by 0.25.
      dt = r.delayElapsed - r.delay;
      r.delayDone = true;
    }
    Advance(index, dt);
    // Tested after the callbacks have run, so a tween restarted from its own onComplete is no
    // longer complete and survives.
    if (r.life == TweenLife::Alive && r.complete && r.autoKill) KillRecord(index, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Filtered operations

template <class Match>
int TweenManager::KillWhere(bool complete, Match match) {
  Busy busy(*this);
  int count = 0;
  // The count is taken first, so tweens created by callbacks during the kill are left alone.
  const std::size_t n = active_.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t index = active_[k];
    const TweenRecord& r = Rec(index);
    // Nested tweens are passed over even if they match, since they live and die with their
    // sequence. The result counts top-level tweens only.
    if (r.life != TweenLife::Alive || r.parent != kNoTween || r.killing || !match(r)) continue;
    KillRecord(index, complete);
    ++count;
  }
  return count;
}

int TweenManager::KillAll(const void* target, bool complete) {
  return KillWhere(complete, [target](const TweenRecord& r) { return r.target == target; });
}

int TweenManager::KillAll() {
  return KillWhere(false, [](const TweenRecord&) { return true; });
}

int TweenManager::KillById(int id, bool complete) {
  return KillWhere(complete, [id](const TweenRecord& r) { return r.hasIntId && r.intId == id; });
}

int TweenManager::KillById(std::string_view id, bool complete) {
  return KillWhere(complete, [id](const TweenRecord& r) { return r.hasStrId && r.strId == id; });
}

int TweenManager::CompleteAll(const void* target) {
  Busy busy(*this);
  int count = 0;
  const std::size_t n = active_.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t index = active_[k];
    const TweenRecord& r = Rec(index);
    // Paused tweens and those still in their delay are completed too; ones already finished are
    // neither touched nor counted.
    if (r.life != TweenLife::Alive || r.parent != kNoTween || r.killing || r.complete || r.target != target) continue;
    CompleteAndMaybeKill(index);
    ++count;
  }
  return count;
}

bool TweenManager::IsTweening(const void* target) const {
  for (const std::uint32_t index : active_) {
    const TweenRecord& r = Rec(index);
    // Paused and delayed tweens count. A target set on a tween inside a sequence is not found; it
    // has to be set on the sequence.
    if (r.life == TweenLife::Alive && r.parent == kNoTween && !r.complete && r.target == target) return true;
  }
  return false;
}

std::size_t TweenManager::ActiveCount() const {
  std::size_t count = 0;
  for (const std::uint32_t index : active_) {
    const TweenRecord& r = Rec(index);
    // Dead and nested records can remain in active_ until it is compacted, so its size can't serve
    // as the count. Finished tweens with auto-kill off are included.
    if (r.life == TweenLife::Alive && r.parent == kNoTween) ++count;
  }
  return count;
}

std::size_t TweenManager::PlayingCount() const {
  std::size_t count = 0;
  for (const std::uint32_t index : active_) {
    const TweenRecord& r = Rec(index);
    // Tweens waiting out their delay count as playing, as they do in TweenHandle::IsPlaying.
    if (r.life == TweenLife::Alive && r.parent == kNoTween && !r.paused && !r.complete) ++count;
  }
  return count;
}

}  // namespace vt
