#pragma once
// Guarded<T>: one part of the hosted container behind a single-thread borrow cell. The cell is
// 0 while free, positive while read (readers may share it) and -1 while written. Taking a part
// that is already taken the other way is re-entrance through a painter into a part that its
// caller holds: a program fault, never reached by widget input, so it stops the process.

#include <cstdint>

#include "base/fatal.h"

namespace zwidget_document {

template <class T>
class Guarded {
 public:
  class Reader {
   public:
    explicit Reader(const Guarded& g) : g_(&g) {
      if (g_->state_ < 0) ::zw::fatal("a container part read while it is written");
      ++g_->state_;
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { --g_->state_; }
    const T& operator*() const { return g_->value_; }
    const T* operator->() const { return &g_->value_; }

   private:
    const Guarded* g_;
  };
  class Writer {
   public:
    explicit Writer(Guarded& g) : g_(&g) {
      if (g_->state_ != 0) ::zw::fatal("a container part written while it is taken");
      g_->state_ = -1;
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { g_->state_ = 0; }
    T& operator*() const { return g_->value_; }
    T* operator->() const { return &g_->value_; }

   private:
    Guarded* g_;
  };

  Reader read() const { return Reader(*this); }
  Writer write() { return Writer(*this); }
  bool taken() const { return state_ != 0; }

 private:
  T value_{};
  mutable int32_t state_ = 0;
};

}  // namespace zwidget_document
