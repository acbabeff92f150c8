#pragma once
// A move-only callable with inline storage. Tweens keep their getters, setters and callbacks in
// it so that starting a tween and running it never touch the heap for ordinary captures (a few
// pointers, a std::function). Callables larger than the buffer still work; they live on the heap.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace vt {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

namespace detail {
template <class T> struct IsStdFunction : std::false_type {};
template <class S> struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  InplaceFunction() noexcept = default;
  InplaceFunction(std::nullptr_t) noexcept {}

  template <class F, class D = std::decay_t<F>,
            std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>, int> = 0>
  InplaceFunction(F&& f) {
    Emplace(std::forward<F>(f));
  }

  InplaceFunction(InplaceFunction&& other) noexcept { TakeFrom(other); }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  InplaceFunction(const InplaceFunction&) = delete;
  InplaceFunction& operator=(const InplaceFunction&) = delete;
  ~InplaceFunction() { Reset(); }

  // Replaces the stored callable. An empty std::function or a null pointer leaves this empty.
  template <class F>
  void Emplace(F&& f) {
    using D = std::decay_t<F>;
    Reset();
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IsStdFunction<D>::value) {
      if (!f) return;
    }
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
      ops_ = &kHeapOps<D>;
    }
  }

  void Reset() noexcept {
    if (ops_) {
      ops_->destroy(buf_);
      ops_ = nullptr;
    }
  }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  // True when the callable sits in the inline buffer (no heap block behind it).
  bool IsInline() const noexcept { return ops_ != nullptr && ops_->isInline; }

  // Calling an empty function is a programming error; callers check first.
  R operator()(Args... args) const { return ops_->invoke(buf_, std::forward<Args>(args)...); }

  template <class F>
  static constexpr bool FitsInline() { return kFitsInline<std::decay_t<F>>; }

 private:
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*relocate)(void* dst, void* src) noexcept;
    void (*destroy)(void*) noexcept;
    bool isInline;
  };

  template <class D>
  static constexpr bool kFitsInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<D>;

  template <class D>
  static R InvokeInline(void* p, Args&&... args) {
    return std::invoke(*static_cast<D*>(p), std::forward<Args>(args)...);
  }
  template <class D>
  static void RelocateInline(void* dst, void* src) noexcept {
    D* s = static_cast<D*>(src);
    ::new (dst) D(std::move(*s));
    s->~D();
  }
  template <class D>
  static void DestroyInline(void* p) noexcept {
    static_cast<D*>(p)->~D();
  }
  template <class D>
  static R InvokeHeap(void* p, Args&&... args) {
    return std::invoke(**static_cast<D**>(p), std::forward<Args>(args)...);
  }
  static void RelocateHeap(void* dst, void* src) noexcept { *static_cast<void**>(dst) = *static_cast<void**>(src); }
  template <class D>
  static void DestroyHeap(void* p) noexcept {
    delete *static_cast<D**>(p);
  }

  template <class D>
  static constexpr Ops kInlineOps{&InvokeInline<D>, &RelocateInline<D>, &DestroyInline<D>, true};
  template <class D>
  static constexpr Ops kHeapOps{&InvokeHeap<D>, &RelocateHeap, &DestroyHeap<D>, false};

  void TakeFrom(InplaceFunction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->relocate(buf_, other.buf_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  static_assert(Capacity >= sizeof(void*), "the buffer must hold at least a pointer");
  alignas(std::max_align_t) mutable unsigned char buf_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace vt
