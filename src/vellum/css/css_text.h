#pragma once
// The text of a CSS token: UTF-8 bytes kept inside the token when they are short, on the heap
// otherwise. A style sheet is mostly short names, numbers with their units and one-character
// source texts, so with the texts inline a token needs no allocation of its own and tokenizing
// allocates only the token vector.
//
// Layout: `Size` bytes. Up to `Size - 1` bytes live inline, followed by their length in the last
// byte; a longer text is a heap block (pointer, size, capacity: 24 bytes at the front) and the
// last byte says so. A
// moved-from text is empty. Not NUL-terminated: read it through data() and size() or as a
// std::string_view.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vellum {

template <size_t Size>
class InlineText {
  static_assert(Size >= 32 && Size <= 128, "an inline text holds a heap record and a length");

 public:
  // The longest text held inside the object.
  static constexpr size_t kInlineCapacity = Size - 1;

  InlineText() noexcept { set_tag(0); }
  InlineText(std::string_view s) { init(s.data(), s.size()); }  // NOLINT: implicit on purpose
  InlineText(const char* s) : InlineText(std::string_view(s)) {}
  InlineText(const std::string& s) : InlineText(std::string_view(s)) {}
  InlineText(const InlineText& o) { init(o.data(), o.size()); }
  InlineText(InlineText&& o) noexcept {
    std::memcpy(raw_, o.raw_, Size);
    o.set_tag(0);
  }
  ~InlineText() { release(); }

  InlineText& operator=(const InlineText& o) {
    if (this != &o) assign(o.data(), o.size());
    return *this;
  }
  InlineText& operator=(InlineText&& o) noexcept {
    if (this != &o) {
      release();
      std::memcpy(raw_, o.raw_, Size);
      o.set_tag(0);
    }
    return *this;
  }
  InlineText& operator=(std::string_view s) { return assign(s.data(), s.size()); }
  InlineText& operator=(const std::string& s) { return assign(s.data(), s.size()); }
  InlineText& operator=(const char* s) { return *this = std::string_view(s); }

  bool on_heap() const { return tag() == kHeapTag; }
  size_t size() const { return on_heap() ? heap().size : tag(); }
  size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  // Bytes that fit without a new allocation.
  size_t capacity() const { return on_heap() ? heap().cap : kInlineCapacity; }
  const char* data() const { return on_heap() ? heap().ptr : raw_; }
  char* data() { return on_heap() ? heap().ptr : raw_; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  char* begin() { return data(); }
  char* end() { return data() + size(); }
  char operator[](size_t i) const { return data()[i]; }
  char& operator[](size_t i) { return data()[i]; }
  char front() const { return data()[0]; }
  char back() const { return data()[size() - 1]; }

  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  std::string str() const { return std::string(data(), size()); }
  std::string_view substr(size_t pos, size_t n = std::string_view::npos) const {
    return view().substr(pos, n);
  }

  void clear() { set_size(0); }
  void pop_back() { set_size(size() - 1); }
  void reserve(size_t n) {
    if (n > capacity()) grow(n);
  }
  void push_back(char c) {
    const size_t n = size();
    if (n == capacity()) grow(n + 1);
    data()[n] = c;
    set_size(n + 1);
  }
  // `s` may point into this text itself: a new block holds the old bytes at the same offsets.
  InlineText& append(const char* s, size_t n) {
    const size_t old = size();
    if (old + n > capacity()) {
      const char* before = data();
      const auto at = reinterpret_cast<uintptr_t>(s);
      const auto from = reinterpret_cast<uintptr_t>(before);
      const bool own = at >= from && at < from + old;
      const size_t offset = own ? at - from : 0;
      grow(old + n);
      if (own) s = data() + offset;
    }
    if (n != 0) std::memmove(data() + old, s, n);
    set_size(old + n);
    return *this;
  }
  InlineText& append(std::string_view s) { return append(s.data(), s.size()); }
  InlineText& append(const std::string& s) { return append(s.data(), s.size()); }
  InlineText& operator+=(std::string_view s) { return append(s); }
  InlineText& operator+=(char c) {
    push_back(c);
    return *this;
  }
  InlineText& assign(const char* s, size_t n) {
    set_size(0);
    return append(s, n);
  }
  InlineText& assign(std::string_view s) { return assign(s.data(), s.size()); }
  // `n` bytes of `s` from `pos` (clipped to its end), as std::string::assign does.
  InlineText& assign(std::string_view s, size_t pos, size_t n) { return assign(s.substr(pos, n)); }

  friend bool operator==(const InlineText& a, const InlineText& b) { return a.view() == b.view(); }
  friend bool operator==(const InlineText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const InlineText& a, const char* b) { return a.view() == b; }
  friend bool operator==(const InlineText& a, const std::string& b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const InlineText& a, const InlineText& b) {
    return a.view().compare(b.view()) <=> 0;
  }
  friend std::strong_ordering operator<=>(const InlineText& a, std::string_view b) {
    return a.view().compare(b) <=> 0;
  }

  friend std::string operator+(const InlineText& a, const InlineText& b) { return cat(a, b); }
  friend std::string operator+(const InlineText& a, std::string_view b) { return cat(a, b); }
  friend std::string operator+(std::string_view a, const InlineText& b) { return cat(a, b); }
  friend std::string operator+(const InlineText& a, const char* b) { return cat(a, b); }
  friend std::string operator+(const char* a, const InlineText& b) { return cat(a, b); }
  friend std::string operator+(const InlineText& a, const std::string& b) { return cat(a, b); }
  friend std::string operator+(const std::string& a, const InlineText& b) { return cat(a, b); }
  friend std::string operator+(const InlineText& a, char b) { return cat(a, std::string_view(&b, 1)); }
  friend std::string operator+(char a, const InlineText& b) { return cat(std::string_view(&a, 1), b); }
  friend std::string& operator+=(std::string& a, const InlineText& b) {
    return a.append(b.data(), b.size());
  }

 private:
  static constexpr uint8_t kHeapTag = 0xFF;
  static_assert(Size - 1 < kHeapTag, "inline lengths stay below the heap tag");
  static_assert(Size % 8 == 0, "a whole number of words");
  struct Heap {
    char* ptr;
    size_t size;
    size_t cap;
  };
  static_assert(sizeof(Heap) < Size, "the heap record leaves the tag byte free");

  static std::string cat(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
  }

  void init(const char* s, size_t n) {
    set_tag(0);
    append(s, n);
  }
  void release() {
    if (on_heap()) delete[] heap().ptr;
  }
  void set_size(size_t n) {
    if (on_heap()) {
      Heap h = heap();
      h.size = n;
      set_heap(h);
    } else {
      set_tag(static_cast<uint8_t>(n));
    }
  }
  // Room for at least `need` bytes, at least doubling a heap block.
  void grow(size_t need) {
    const size_t n = size();
    size_t cap = on_heap() ? heap().cap * 2 : kInlineCapacity * 2;
    if (cap < need) cap = need;
    char* p = new char[cap];
    if (n != 0) std::memcpy(p, data(), n);
    release();
    set_heap(Heap{p, n, cap});
    set_tag(kHeapTag);
  }

  Heap heap() const {
    Heap h;
    std::memcpy(&h, raw_, sizeof h);
    return h;
  }
  void set_heap(const Heap& h) { std::memcpy(raw_, &h, sizeof h); }
  uint8_t tag() const { return static_cast<uint8_t>(raw_[Size - 1]); }
  void set_tag(uint8_t t) { raw_[Size - 1] = static_cast<char>(t); }

  // Inline bytes first, the tag (inline length or kHeapTag) last; a heap record overlays the
  // first 16 bytes.
  alignas(8) char raw_[Size];
};

// The text of tokens: 32 bytes, 31 of them inline. On a framework-size sheet 4 of 666,000 token
// texts are longer; 48-byte texts keep no more of them inline and cost a third more token memory,
// while 23 inline bytes would send 600 to the heap.
inline constexpr size_t kCssTextSize = 32;
using CssText = InlineText<kCssTextSize>;

}  // namespace vellum
