#pragma once
// RecordVector: the growable vector of a heap record kind whose records are large or costly to
// move (strings). Records live in fixed chunks of 2^kChunkBits, so growing never relocates
// them: a reference to a record stays valid while more records are appended, and growth costs
// one chunk allocation instead of moving every record.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/fatal.h"

namespace vemla {

template <typename T, size_t kChunkBits = 10>
class RecordVector {
 public:
  static constexpr size_t kChunk = size_t{1} << kChunkBits;

  RecordVector() = default;
  RecordVector(const RecordVector&) = delete;
  RecordVector& operator=(const RecordVector&) = delete;
  ~RecordVector() {
    for (size_t i = 0; i < size_; ++i) (*this)[i].~T();
    for (T* c : chunks_) ::operator delete(static_cast<void*>(c));
  }

  size_t size() const { return size_; }
  T& operator[](size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  const T& operator[](size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }

  // Drops the records from position n on and releases the chunks that no longer hold any,
  // though it keeps empty chunks for `room` more records (at most those it has): a heap that
  // collects a cycle's records makes as many again, in chunks already allocated and touched.
  void truncate(size_t n, size_t room = 0) {
    if (n >= size_) return;
    for (size_t i = n; i < size_; ++i) (*this)[i].~T();
    size_ = n;
    const size_t keep = (n + room + kChunk - 1) >> kChunkBits;
    while (chunks_.size() > keep) {
      ::operator delete(static_cast<void*>(chunks_.back()));
      chunks_.pop_back();
    }
  }

  void reserve(size_t n) { chunks_.reserve((n + kChunk - 1) >> kChunkBits); }

  // Appends a record; on allocation failure throws std::bad_alloc with nothing changed.
  void push_back(T&& v) {
    make_room();
    new (&(*this)[size_]) T(std::move(v));
    ++size_;
  }
  // Appends the record `make()` returns, made in its place; on allocation failure throws
  // std::bad_alloc with nothing changed and `make` not called.
  template <typename F>
  void emplace_back_made(F&& make) {
    make_room();
    new (&(*this)[size_]) T(make());
    ++size_;
  }

 private:
  void make_room() {
    if ((size_ >> kChunkBits) == chunks_.size()) {
      chunks_.reserve(chunks_.size() + 1);
      chunks_.push_back(static_cast<T*>(::operator new(sizeof(T) * kChunk)));
    }
  }

  std::vector<T*> chunks_;
  size_t size_ = 0;
};

}  // namespace vemla
