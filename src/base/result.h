#pragma once
// The project's result type: a fallible operation returns either its value or its error.
// No exceptions cross module boundaries and no operation reports failure by a sentinel.
//
//   Result<Frame, std::string> next(uint32_t bound);
//   if (!r) return Err(r.error());
//   use(*r);
//
// Err(e) converts to any Result<T, E> whose E is constructible from e; Ok(v) (or a plain v)
// converts to the value side. Result<void, E> holds no value.

#include <new>
#include <type_traits>
#include <utility>

#include "base/fatal.h"

namespace zw {

template <typename E>
struct ErrValue {
  E error;
};

template <typename E>
ErrValue<std::decay_t<E>> Err(E&& e) {
  return {std::forward<E>(e)};
}
inline ErrValue<const char*> Err(const char* e) { return {e}; }

template <typename T, typename E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  template <typename U = T,
            typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                        !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& v) : ok_(true) {  // NOLINT: implicit by design
    new (&value_) T(std::forward<U>(v));
  }
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F&&>>>
  Result(ErrValue<F>&& e) : ok_(false) {  // NOLINT
    new (&error_) E(std::move(e.error));
  }
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, const F&>>>
  Result(const ErrValue<F>& e) : ok_(false) {  // NOLINT
    new (&error_) E(e.error);
  }
  Result(const Result& o) : ok_(o.ok_) {
    if (ok_) new (&value_) T(o.value_);
    else new (&error_) E(o.error_);
  }
  Result(Result&& o) noexcept(std::is_nothrow_move_constructible_v<T> &&
                              std::is_nothrow_move_constructible_v<E>)
      : ok_(o.ok_) {
    if (ok_) new (&value_) T(std::move(o.value_));
    else new (&error_) E(std::move(o.error_));
  }
  Result& operator=(const Result& o) {
    if (this != &o) { destroy(); ok_ = o.ok_; if (ok_) new (&value_) T(o.value_); else new (&error_) E(o.error_); }
    return *this;
  }
  Result& operator=(Result&& o) noexcept {
    if (this != &o) { destroy(); ok_ = o.ok_; if (ok_) new (&value_) T(std::move(o.value_)); else new (&error_) E(std::move(o.error_)); }
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }

  T& value() & { check_ok(); return value_; }
  const T& value() const& { check_ok(); return value_; }
  T&& value() && { check_ok(); return std::move(value_); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { check_err(); return error_; }
  const E& error() const& { check_err(); return error_; }
  E&& error() && { check_err(); return std::move(error_); }

  template <typename U>
  T value_or(U&& fallback) const& { return ok_ ? value_ : static_cast<T>(std::forward<U>(fallback)); }

 private:
  void check_ok() const { if (!ok_) fatal("Result: value() of an error"); }
  void check_err() const { if (ok_) fatal("Result: error() of a value"); }
  void destroy() {
    if (ok_) value_.~T();
    else error_.~E();
  }
  union {
    T value_;
    E error_;
  };
  bool ok_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Result() : ok_(true) {}
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F&&>>>
  Result(ErrValue<F>&& e) : ok_(false), error_(std::move(e.error)) {}  // NOLINT
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, const F&>>>
  Result(const ErrValue<F>& e) : ok_(false), error_(e.error) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const& { if (ok_) fatal("Result: error() of a value"); return error_; }
  E&& error() && { if (ok_) fatal("Result: error() of a value"); return std::move(error_); }

 private:
  bool ok_;
  E error_{};
};

// A successful Result<void, E>.
struct OkVoid {
  template <typename E>
  operator Result<void, E>() const { return Result<void, E>(); }  // NOLINT
};
inline constexpr OkVoid Ok() { return {}; }

}  // namespace zw
