#pragma once
// The tween service. One instance belongs to the frame loop, which calls Update once per frame
// with the frame's scaled and unscaled time; tests may own their own. Tweens are pooled records
// addressed by TweenHandle; a tween created now starts moving on the next Update.
//
// Memory: records, their callables (inline up to 48 bytes of capture) and their tables are reused,
// so Update never allocates and starting a tween allocates only while the pool grows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenRandom.h"
#include "engine/tween/TweenTypes.h"

namespace vt {

namespace detail {
struct TweenRecord;
enum class TweenKind : std::uint8_t;
}  // namespace detail

class TweenManager {
 public:
  TweenManager();
  // Drops every tween without calling any callback (their owners may already be gone).
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every playing tween: scaled tweens by `scaledDt`, real-time ones (SetUpdate(true)) by
  // `unscaledDt`. Negative steps count as 0; at a time scale of 0 scaled tweens simply stand still.
  void Update(float scaledDt, float unscaledDt);

  // Animates from the getter's value (read when the tween starts, after its delay) to `endValue`
  // over `duration` seconds, passing each new value to the setter.
  template <class G, class S> TweenHandle To(G&& getter, S&& setter, float endValue, float duration) {
    return MakeTo<float>(std::forward<G>(getter), std::forward<S>(setter), endValue, duration);
  }
  template <class G, class S> TweenHandle To(G&& getter, S&& setter, Vec2 endValue, float duration) {
    return MakeTo<Vec2>(std::forward<G>(getter), std::forward<S>(setter), endValue, duration);
  }
  template <class G, class S> TweenHandle To(G&& getter, S&& setter, Vec3 endValue, float duration) {
    return MakeTo<Vec3>(std::forward<G>(getter), std::forward<S>(setter), endValue, duration);
  }
  template <class G, class S> TweenHandle To(G&& getter, S&& setter, Color endValue, float duration) {
    return MakeTo<Color>(std::forward<G>(getter), std::forward<S>(setter), endValue, duration);
  }
  // Animates the variable at `value` directly; the pointer also becomes the tween's target.
  template <TweenValueType T> TweenHandle To(T* value, std::type_identity_t<T> endValue, float duration) {
    return MakeTo<T>([value] { return *value; }, [value](const T& v) { *value = v; }, endValue, duration)
        .SetTarget(value);
  }

  // Shakes a position (Vec2 or Vec3, from the getter) around where it was when the shake started
  // and returns it there exactly. `vibrato` direction changes per second, each heading within
  // `randomness` degrees (0..180) of the opposite of the previous one; with `fadeOut` the reach
  // falls linearly to nothing. Offsets stay within `strength` on every axis (for eases that stay in
  // 0..1); a float strength shakes x and y only. Randomness comes from the manager's seed.
  template <class G, class S>
  TweenHandle ShakePosition(G&& getter, S&& setter, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true) {
    using P = PositionOf<G>;
    return CreateShake(TweenValue<P>::kDims, strength, duration, vibrato, randomness, fadeOut,
                       WrapGetter<P>(std::forward<G>(getter)), WrapSetter<P>(std::forward<S>(setter)));
  }
  template <class G, class S>
  TweenHandle ShakePosition(G&& getter, S&& setter, float duration, float strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true) {
    return ShakePosition(std::forward<G>(getter), std::forward<S>(setter), duration, Vec3{strength, strength, 0.0f},
                         vibrato, randomness, fadeOut);
  }

  // Moves a position (Vec2 or Vec3) from where it is when the tween starts through `waypoints`.
  // The ease works on the distance travelled, so the speed along the path is even (arc-length
  // table, finer with a higher `resolution`). For a Vec2 position the z of the
  // waypoints is ignored.
  template <class G, class S>
  TweenHandle PathTween(G&& getter, S&& setter, const std::vector<Vec3>& waypoints, float duration,
                        PathType type = PathType::Linear, int resolution = 10) {
    using P = PositionOf<G>;
    return CreatePath(TweenValue<P>::kDims, waypoints, duration, type, resolution,
                      WrapGetter<P>(std::forward<G>(getter)), WrapSetter<P>(std::forward<S>(setter)));
  }

  // An empty sequence, to be filled before its first update.
  Sequence CreateSequence();

  // Kill every top-level tween or sequence with that target / id (tweens nested in a sequence go
  // with their sequence). Each returns how many were killed.
  int KillAll(const void* target, bool complete = false);
  int KillAll();
  int KillById(int id, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  // Completes (and so, with auto-kill, kills) every top-level tween with that target.
  int CompleteAll(const void* target);
  // Some top-level tween with that target is alive and not finished.
  bool IsTweening(const void* target) const;

  // Reseeds the generator behind shakes.
  void SetSeed(std::uint32_t seed) { rng_.Seed(seed); }

  // Top-level tweens and sequences alive / alive and playing.
  std::size_t ActiveCount() const;
  std::size_t PlayingCount() const;
  // Records allocated so far (alive, nested, dead and free).
  std::size_t PoolCapacity() const { return capacity_; }
  // Grows the pool to at least `records`, so that later starts do not allocate.
  void Reserve(std::size_t records);

 private:
  friend class TweenHandle;
  friend class Sequence;
  using Getter = InplaceFunction<void(float*)>;
  using Setter = InplaceFunction<void(const float*)>;
  using CallbackSlot = TweenCallback detail::TweenRecord::*;
  // Counts nested entry into the manager; the last one out releases what was killed meanwhile, so
  // no record is recycled while a caller further up the stack may still be looking at it.
  struct Busy {
    explicit Busy(TweenManager& m) : mgr(m) { ++mgr.busy_; }
    ~Busy() {
      if (--mgr.busy_ == 0 && mgr.pendingDead_ > 0) mgr.Compact();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenManager& mgr;
  };
  enum class AddMode : std::uint8_t { Append, Join, Insert };

  template <class G>
  using PositionOf = std::decay_t<std::invoke_result_t<std::decay_t<G>&>>;

  template <class T, class G> static Getter WrapGetter(G&& getter) {
    static_assert(std::is_invocable_v<std::decay_t<G>&>, "a tween getter takes no arguments");
    static_assert(std::is_convertible_v<std::invoke_result_t<std::decay_t<G>&>, T>,
                  "a tween getter returns the animated type (float, Vec2, Vec3 or Color)");
    return Getter([fn = std::forward<G>(getter)](float* out) mutable { TweenValue<T>::Pack(static_cast<T>(fn()), out); });
  }
  template <class T, class S> static Setter WrapSetter(S&& setter) {
    static_assert(std::is_invocable_v<std::decay_t<S>&, T>, "a tween setter takes the animated type");
    return Setter([fn = std::forward<S>(setter)](const float* in) mutable { fn(TweenValue<T>::Unpack(in)); });
  }
  template <class T, class G, class S>
  TweenHandle MakeTo(G&& getter, S&& setter, const T& endValue, float duration) {
    float end[4] = {};
    TweenValue<T>::Pack(endValue, end);
    return CreateValue(TweenValue<T>::kDims, end, duration, WrapGetter<T>(std::forward<G>(getter)),
                       WrapSetter<T>(std::forward<S>(setter)));
  }

  TweenHandle CreateValue(int dims, const float* end, float duration, Getter&& get, Setter&& set);
  TweenHandle CreateShake(int dims, Vec3 strength, float duration, int vibrato, float randomness, bool fadeOut,
                          Getter&& get, Setter&& set);
  TweenHandle CreatePath(int dims, const std::vector<Vec3>& waypoints, float duration, PathType type, int resolution,
                         Getter&& get, Setter&& set);

  // Pool.
  detail::TweenRecord& Rec(std::uint32_t index) const;
  detail::TweenRecord* Find(std::uint32_t index, std::uint32_t generation) const;
  std::uint32_t Allocate(detail::TweenKind kind, bool topLevel);
  void Grow();
  void Compact();
  void Release(std::uint32_t index);
  TweenHandle HandleOf(std::uint32_t index) const;

  // Playback.
  bool Same(std::uint32_t index, std::uint32_t epoch) const;
  void Startup(std::uint32_t index);
  void Advance(std::uint32_t index, float dt);
  void MoveTo(std::uint32_t index, int loops, float pos);
  void MoveSequence(std::uint32_t index, int loops, float pos);
  void DriveItems(std::uint32_t seq, float from, float to);
  void StepItems(std::uint32_t seq, float at, bool forward);
  void RenderChild(std::uint32_t child, float local);
  void RewindItems(std::uint32_t seq, bool applyValues);
  void ApplyValue(std::uint32_t index);
  void Fire(std::uint32_t index, CallbackSlot slot);

  // Control.
  void KillRecord(std::uint32_t index, bool complete);
  // Kills the live root tweens `match` accepts; returns how many.
  template <class Match>
  int KillWhere(bool complete, Match match);
  void KillChildren(std::uint32_t seq);
  void CompleteRecord(std::uint32_t index);
  void CompleteAndMaybeKill(std::uint32_t index);
  void RestartRecord(std::uint32_t index);
  bool AddToSequence(std::uint32_t seq, std::uint32_t seqGeneration, TweenHandle child, AddMode mode, float at);
  bool AddIntervalToSequence(std::uint32_t seq, std::uint32_t seqGeneration, float seconds);
  bool AddCallbackToSequence(std::uint32_t seq, std::uint32_t seqGeneration, float at, TweenCallback&& fn);
  void InsertItem(std::uint32_t seq, std::uint32_t child, float start, bool moveJoinPoint);
  const detail::TweenRecord* Root(const detail::TweenRecord& r) const;

  static constexpr std::uint32_t kChunkShift = 6;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkShift;

  std::vector<std::unique_ptr<detail::TweenRecord[]>> chunks_;
  std::vector<std::uint32_t> active_;  // top-level records in creation order (may hold stale entries)
  std::size_t capacity_ = 0;
  // Free records, one list per kind they last served, so a reused shake, path or sequence finds
  // its tables already sized; kFreshList holds records never used.
  static constexpr int kFreshList = 5;
  std::uint32_t freeHeads_[kFreshList + 1];
  std::size_t pendingDead_ = 0;
  int busy_ = 0;
  int silent_ = 0;
  bool updating_ = false;
  bool compacting_ = false;
  detail::TweenRandom rng_;
};

}  // namespace vt
