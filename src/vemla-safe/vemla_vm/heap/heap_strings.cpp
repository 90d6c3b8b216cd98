// Heap string allocation and interning: every creation path looks the content up in the string
// table first and answers the existing heap string when there is one.

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

namespace {

constexpr uint64_t kRecordCharge = 64;
constexpr uint64_t kTableSlotCharge = 4;
// A right part at least this long joins by its kept hash (a power of X, a few multiplications)
// instead of hashing its bytes again.
constexpr uint64_t kRehashBelow = 256;

// The string-table hash of a string in the table, for a rebuild of the table: read in line, as a
// record there keeps its hash (every way in sets it first).
uint64_t entry_table_hash(const Heap& heap, uint32_t id) {
  const HeapString h = HeapString::from_id(id);
  const uint64_t x = heap.string(h).cached_hash();
  return hashing::string_table_hash(x != StringRecord::kNoHash ? x : heap.string_hash(h),
                                    heap.text_hasher().string_table_key());
}

}  // namespace

std::string_view Heap::string_bytes(const Value& v) const {
  if (v.tag() == ValueTag::SmallString) {
    // The payload bytes follow the tag byte in the word.
    const char* p = reinterpret_cast<const char*>(&v) + 1;
    return std::string_view(p, v.small_string_value().len());
  }
  ZW_ASSERT(v.tag() == ValueTag::String, "string value expected");
  return string(HeapString::from_id(v.heap_id())).as_bytes();
}

uint64_t Heap::string_hash(HeapString h) const {
  const StringRecord& r = string(h);
  uint64_t x = r.cached_hash();
  if (x == StringRecord::kNoHash) {
    x = text_hash(r.as_bytes());
    r.set_hash(x);
  }
  return x;
}

Heap::FoundString Heap::find_equal_string(std::string_view bytes) const {
  const uint64_t h = text_hash(bytes);
  const uint64_t th = hashing::string_table_hash(h, text_hasher_.string_table_key());
  if (string_table_.len() == 0) return {HeapString(), h, th};
  auto slot = string_table_.find(th, [&](uint32_t id) { return strings_[id - 1].eq_bytes(bytes); });
  if (!slot) return {HeapString(), h, th};
  return {stamp(HeapString::from_id(string_table_.slot(*slot))), h, th};
}

std::optional<Heap::FoundString> Heap::find_equal_string_polled(std::string_view bytes, const CopyPoll& keep_going) const {
  // The text hash is a polynomial, so hashing chunk after chunk from the running value is the
  // hash of the whole.
  uint64_t h = 0;
  for (uint64_t at = 0; at < bytes.size(); at += kCopyChunkBytes) {
    if (at > 0 && !keep_going()) return std::nullopt;
    h = hashing::hash_text(text_hasher_, h, bytes.substr(at, kCopyChunkBytes));
  }
  const uint64_t th = hashing::string_table_hash(h, text_hasher_.string_table_key());
  if (string_table_.len() == 0) return FoundString{HeapString(), h, th};
  // A poll runs no script, so the candidate's bytes stay where they are while it is compared.
  bool stopped = false;
  auto slot = string_table_.find(th, [&](uint32_t id) {
    const StringRecord& r = strings_[id - 1];
    if (stopped || r.len() != bytes.size()) return false;
    const std::string_view text = r.peek_bytes();
    for (uint64_t at = 0; at < bytes.size(); at += kCopyChunkBytes) {
      if (at > 0 && !keep_going()) {
        stopped = true;
        return false;
      }
      const uint64_t n = std::min<uint64_t>(kCopyChunkBytes, bytes.size() - at);
      if (std::memcmp(text.data() + at, bytes.data() + at, n) != 0) return false;
    }
    return true;
  });
  if (stopped) return std::nullopt;
  if (!slot) return FoundString{HeapString(), h, th};
  return FoundString{stamp(HeapString::from_id(string_table_.slot(*slot))), h, th};
}

HeapString Heap::push_string(StringRecord&& record) {
  ZW_ASSERT(strings_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  grow([&] { strings_.push_back(std::move(record)); });
  return stamp(HeapString::from_index(strings_.size() - 1));
}

HeapString Heap::push_owned_copy(std::string_view bytes, const FoundString& f, bool charge) {
  if (bytes.size() > kMaxStringBytes) vemla::engine_fault("String is too long.");
  if (charge) {
    heap_bytes_add(kRecordCharge);
    string_bytes_add(bytes.size());
  }
  ZW_ASSERT(strings_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  // The record is made in its place with the copy, not moved there.
  grow([&] { strings_.emplace_back_made([&] { return StringRecord::owned_copy(bytes, f.hash); }); });
  const HeapString h = stamp(HeapString::from_index(strings_.size() - 1));
  heap_bytes_add(kTableSlotCharge);
  enter_in_table_at(h, f.table_hash);
  return h;
}

void Heap::reserve_strings(uint64_t more) {
  if (string_table_.growth_left() >= more) return;
  const uint64_t target = uint64_t{string_table_.len()} + more;
  grow([&] { string_table_.reserve_rehash(target, [&](uint32_t id) { return entry_table_hash(*this, id); }); });
}

void Heap::enter_in_table(HeapString h, uint64_t text_hash) {
  enter_in_table_at(h, hashing::string_table_hash(text_hash, text_hasher_.string_table_key()));
}

void Heap::enter_in_table_at(HeapString h, uint64_t table_hash) {
  if (string_table_.growth_left() == 0) {
    grow([&] {
      string_table_.reserve([&](uint32_t id) { return entry_table_hash(*this, id); });
    });
  }
  string_table_.insert_unique(table_hash, h.id());
}

HeapString Heap::create_string(StringRecord&& record) {
  // The hash is computed now if missing, and kept: a record's hash never depends on whether it
  // was cached before.
  if (record.cached_hash() == StringRecord::kNoHash) record.set_hash(text_hash(record.as_bytes()));
  const uint64_t x = record.cached_hash();
  return create_string_at(std::move(record), hashing::string_table_hash(x, text_hasher_.string_table_key()));
}

HeapString Heap::create_string_at(StringRecord&& record, uint64_t table_hash) {
  heap_bytes_add(kRecordCharge);
  string_bytes_add(record.form() == StringRecord::Form::Built ? 40 : record.len());
  HeapString h = push_string(std::move(record));
  heap_bytes_add(kTableSlotCharge);
  enter_in_table_at(h, table_hash);
  return h;
}

HeapString Heap::intern_string_record(StringRecord&& record) {
  if (record.cached_hash() == StringRecord::kNoHash) record.set_hash(text_hash(record.as_bytes()));
  uint64_t x = record.cached_hash();
  HeapString h = push_string(std::move(record));
  enter_in_table(h, x);
  return h;
}

HeapString Heap::alloc_string_record(std::string_view bytes) {
  heap_bytes_add(kRecordCharge);
  string_bytes_add(bytes.size());
  HeapString h = push_string(StringRecord::owned(std::string(bytes)));
  heap_bytes_add(kTableSlotCharge);
  return h;
}

// Out of line: the joins and cuts that call it answer most calls from their memos first, and
// keep that path free of this one's registers.
[[gnu::noinline]] HeapString Heap::alloc_str(std::string_view bytes) {
  FoundString f = find_equal_string(bytes);
  if (f.string) return f.string;
  return push_owned_copy(bytes, f, true);
}

HeapString Heap::alloc_owned(std::string bytes) {
  FoundString f = find_equal_string(bytes);
  if (f.string) return f.string;
  if (bytes.size() > kMaxStringBytes) vemla::engine_fault("String is too long.");
  return create_string_at(StringRecord::owned(std::move(bytes), f.hash), f.table_hash);
}

std::optional<HeapString> Heap::alloc_owned_polled(std::string bytes, const CopyPoll& keep_going) {
  std::optional<FoundString> f = find_equal_string_polled(bytes, keep_going);
  if (!f) return std::nullopt;
  if (f->string) return f->string;
  if (bytes.size() > kMaxStringBytes) vemla::engine_fault("String is too long.");
  return create_string_at(StringRecord::owned(std::move(bytes), f->hash), f->table_hash);
}

HeapString Heap::alloc_static(std::string_view text) {
  FoundString f = find_equal_string(text);
  if (f.string) return f.string;
  return create_string_at(StringRecord::static_text(text, f.hash), f.table_hash);
}

HeapString Heap::from_str_interned(std::string_view bytes) {
  FoundString f = find_equal_string(bytes);
  if (f.string) return f.string;
  // Charged only the table slot.
  return push_owned_copy(bytes, f, false);
}

HeapString Heap::alloc_substring(HeapString s, uint64_t byte_start, uint64_t byte_end) {
  Wtf8Str text = string(s).as_wtf8().slice(byte_start, byte_end);
  return alloc_str(text.bytes());
}

HeapString Heap::alloc_substring_text_past_first(uint32_t* set, std::string_view bytes, uint64_t utf16_units) {
  if (const uint32_t id = set[1]; id != 0 && id <= strings_.size() && strings_[id - 1].has_bytes(bytes)) {
    std::swap(set[0], set[1]);
    return stamp(HeapString::from_id(set[0]));
  }
  const HeapString h = alloc_str(bytes);
  string(h).note_utf16_len(utf16_units);
  set[1] = set[0];
  set[0] = h.id();
  return h;
}

HeapString Heap::alloc_concatenation(std::string buffer) {
  FoundString f = find_equal_string(buffer);
  if (f.string) return f.string;
  if (buffer.size() > kMaxStringBytes) vemla::engine_fault("String is too long.");
  return create_string_at(StringRecord::concatenated(std::move(buffer), f.hash), f.table_hash);
}

HeapString Heap::alloc_joined(Value left, Value right, uint64_t threshold) {
  std::optional<HeapString> s = alloc_joined_polled(left, right, threshold, CopyPoll());
  if (!s) vemla::engine_fault("a copy without a poll stopped");
  return *s;
}

namespace {

// Appends `bytes` to `out` (whose capacity holds them) in chunks, asking `keep_going` before each
// chunk but the very first of the whole copy (`first`); false when it said stop. With `units`,
// adds the chunks' UTF-16 lengths to it (a unit count is a sum over bytes, so chunk seams inside
// a code point change nothing).
bool append_in_chunks(std::string& out, std::string_view bytes, const Heap::CopyPoll& keep_going, bool& first,
                      uint64_t* units) {
  while (!bytes.empty()) {
    if (!first && keep_going && !keep_going()) return false;
    first = false;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes.size(), Heap::kCopyChunkBytes));
    out.append(bytes.substr(0, n));
    if (units) *units += wtf8::utf16_count(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

std::optional<uint64_t> Heap::known_utf16_len(Value v) const {
  if (v.tag() == ValueTag::SmallString) return wtf8::utf16_count(string_bytes(v));
  return string(HeapString::from_id(v.heap_id())).known_utf16_len();
}

std::optional<HeapString> Heap::alloc_joined_polled(Value left, Value right, uint64_t threshold,
                                                    const CopyPoll& keep_going) {
  std::string_view a = string_bytes(left);
  if (left.tag() == ValueTag::SmallString && right.tag() == ValueTag::SmallString && threshold > 2 * SmallString::kMaxLen) {
    // Two inline parts ('item' + i): at most 14 bytes, hashed and compared once as one text.
    const std::string_view b = string_bytes(right);
    char both[2 * SmallString::kMaxLen];
    std::memcpy(both, a.data(), a.size());
    std::memcpy(both + a.size(), b.data(), b.size());
    return alloc_str(std::string_view(both, a.size() + b.size()));
  }
  uint64_t ha = left.tag() == ValueTag::String ? string_hash(HeapString::from_id(left.heap_id())) : text_hash(a);
  std::string_view b = string_bytes(right);
  uint64_t h;
  if (right.tag() == ValueTag::SmallString || b.size() < kRehashBelow) {
    h = hashing::hash_text(text_hasher_, ha, b);
  } else {
    uint64_t hb = string_hash(HeapString::from_id(right.heap_id()));
    h = hashing::add_mod(hb, hashing::mul_mod(ha, text_hasher_.power(b.size())));
  }
  const uint64_t table_hash = hashing::string_table_hash(h, text_hasher_.string_table_key());
  auto slot = string_table_.find(table_hash, [&](uint32_t id) { return strings_[id - 1].eq_joined(a, b); });
  if (slot) return stamp(HeapString::from_id(string_table_.slot(*slot)));
  uint64_t total = a.size() + b.size();
  if (total > kMaxStringBytes) vemla::engine_fault("String is too long.");
  std::string joined;
  grow([&] { joined.reserve(total); });
  // The copy polls between chunks; a stop drops the partial text with `joined`. A polled copy
  // is a long one: its UTF-16 length is the parts' (no surrogate half meets at the seam), known
  // or counted chunk by chunk with the copy, so reading the result's length later scans nothing.
  const std::optional<uint64_t> la = keep_going ? known_utf16_len(left) : std::nullopt;
  const std::optional<uint64_t> lb = keep_going ? known_utf16_len(right) : std::nullopt;
  uint64_t ua = la.value_or(0), ub = lb.value_or(0);
  bool first = true;
  if (!append_in_chunks(joined, a, keep_going, first, keep_going && !la ? &ua : nullptr) ||
      !append_in_chunks(joined, b, keep_going, first, keep_going && !lb ? &ub : nullptr)) {
    return std::nullopt;
  }
  StringRecord r = total < threshold ? StringRecord::owned(std::move(joined), h)
                                     : StringRecord::concatenated(std::move(joined), h);
  const HeapString made = create_string_at(std::move(r), table_hash);
  if (keep_going) string(made).note_utf16_len(ua + ub);
  return made;
}

StringRecord Heap::extend_text(const StringRecord& base, std::string_view bytes, bool append, uint64_t hash,
                               uint64_t power) {
  uint64_t base_len = base.len();
  uint64_t total = base_len + bytes.size();
  ZW_ASSERT(total >= base_len, "extended string length overflowed");
  if (total > kMaxStringBytes) vemla::engine_fault("String is too long.");
  uint64_t base_units;
  if (base.form() == StringRecord::Form::Built) {
    base_units = base.built_text()->utf16_len;
  } else if (base.index_map_computed()) {
    base_units = base.utf16_len();
  } else {
    base_units = wtf8::utf16_count(base.peek_bytes());
  }
  uint64_t units = base_units + wtf8::utf16_count(bytes);

  BuiltText out;
  out.len = total;
  out.utf16_len = units;
  out.len_power = power;
  const BuiltText* bt = base.built_text();
  int64_t joined_start = 0;
  if (bt && bt->buffer->covers(bt->start, bt->len)) {
    // In place: the base's window is the whole growable buffer.
    if (append) {
      bt->buffer->append(bytes);
      out.start = bt->start;
    } else {
      bt->buffer->prepend(bytes);
      out.start = bt->start - static_cast<int64_t>(bytes.size());
    }
    out.buffer = bt->buffer;
  } else if (bt && bt->extension_matches(bytes, append, &joined_start)) {
    out.buffer = bt->buffer;
    out.start = joined_start;
  } else {
    std::string_view base_bytes = base.peek_bytes();
    TextBuffer* fresh = append ? TextBuffer::create(text_budget_.get(), base_bytes, bytes)
                               : TextBuffer::create(text_budget_.get(), bytes, base_bytes);
    out.buffer = TextBufferRef(fresh);
    out.start = 0;
  }
  return StringRecord::built(std::move(out), hash);
}

HeapString Heap::alloc_appended(HeapString base, Value appended) {
  std::string_view x = string_bytes(appended);
  uint64_t n = x.size();
  const bool by_kept_hash = appended.tag() == ValueTag::String && n >= kRehashBelow;
  const StringRecord& rb = string(base);
  const bool base_power = rb.form() == StringRecord::Form::Built && rb.built_text()->len_power != 0;
  const uint64_t xn = by_kept_hash || base_power ? text_hasher_.power(n) : 0;
  uint64_t power = base_power ? hashing::mul_mod(rb.built_text()->len_power, xn) : 0;
  uint64_t hbase = string_hash(base);
  uint64_t h;
  if (by_kept_hash) {
    // A long heap string's kept hash: hash(base ++ x) = hash(base) X^|x| + hash(x).
    h = hashing::add_mod(hashing::mul_mod(hbase, xn), string_hash(HeapString::from_id(appended.heap_id())));
  } else {
    h = hashing::hash_text(text_hasher_, hbase, x);
  }
  std::optional<StringRecord> r;
  grow([&] { r.emplace(extend_text(string(base), x, true, h, power)); });
  return intern_new_string(std::move(*r));
}

std::optional<Heap::InPlaceAppend> Heap::in_place_append(const Value& base, const Value& piece) const {
  if (base.tag() != ValueTag::String) return std::nullopt;
  const HeapString h = HeapString::from_id(base.heap_id());
  const StringRecord& rb = string(h);
  const BuiltText* bt = rb.built_text();
  // A record without its hash would have it counted from its bytes, which freezes the buffer.
  if (bt == nullptr || rb.cached_hash() == StringRecord::kNoHash || !bt->buffer->covers(bt->start, bt->len)) {
    return std::nullopt;
  }
  uint64_t inline_text = 0;
  const char* heap_text = nullptr;
  std::string_view x;
  uint64_t units;
  uint64_t piece_hash = StringRecord::kNoHash;
  if (piece.tag() == ValueTag::SmallString) {
    inline_text = piece.small_string_value().payload();
    x = std::string_view(reinterpret_cast<const char*>(&inline_text), piece.small_string_value().len());
    const uint64_t text = inline_text & ((uint64_t{1} << (8 * x.size())) - 1);
    units = (text & 0x8080808080808080ull) == 0 ? x.size() : wtf8::utf16_count(x);
  } else {
    // A Built piece's read would freeze its buffer (base's own, for s += s). The piece's kept
    // hash spares hashing its bytes again.
    const StringRecord& rp = string(HeapString::from_id(piece.heap_id()));
    if (rp.form() == StringRecord::Form::Built || rp.len() >= kRehashBelow) return std::nullopt;
    x = rp.as_bytes();
    heap_text = x.data();
    units = rp.index_map_computed() ? rp.utf16_len() : wtf8::utf16_count(x);
    piece_hash = rp.cached_hash();
  }
  if (x.empty() || static_cast<uint8_t>(x[0]) >= 0x80) return std::nullopt;
  const TextBuffer& b = *bt->buffer.get();
  const uint64_t need = bt->len + x.size();
  return InPlaceAppend{h, inline_text, heap_text, x.size(), bt->len, units, b.capacity() >= need ? 0 : b.grown_capacity(need),
                       piece_hash};
}

HeapString Heap::append_in_place(const InPlaceAppend& a) {
  // Records never move while others are pushed, so `bt` stays valid throughout.
  const StringRecord& rb = string(a.base);
  const BuiltText& bt = *rb.built_text();
  const std::string_view x = a.bytes();
  const uint64_t n = x.size();
  const bool by_kept_hash = a.piece_hash != StringRecord::kNoHash;
  const uint64_t xn = bt.len_power != 0 || by_kept_hash ? text_hasher_.power(n) : 0;
  const uint64_t power = bt.len_power != 0 ? hashing::mul_mod(bt.len_power, xn) : 0;
  // hash(base ++ x) = hash(base) X^|x| + hash(x).
  const uint64_t h = by_kept_hash ? hashing::add_mod(hashing::mul_mod(rb.cached_hash(), xn), a.piece_hash)
                                  : hashing::hash_text(text_hasher_, rb.cached_hash(), x);
  // An equal string made before is the answer, and the buffer stays as it is.
  const std::string_view base_bytes = bt.peek();
  const uint64_t table_hash = hashing::string_table_hash(h, text_hasher_.string_table_key());
  auto slot = string_table_.find(table_hash, [&](uint32_t id) { return strings_[id - 1].eq_joined(base_bytes, x); });
  if (slot) return stamp(HeapString::from_id(string_table_.slot(*slot)));
  const uint64_t total = bt.len + n;
  if (total > kMaxStringBytes) vemla::engine_fault("String is too long.");
  const uint64_t units = bt.utf16_len + a.units;
  grow([&] { bt.buffer->append(x); });
  heap_bytes_add(kRecordCharge);
  string_bytes_add(40);
  ZW_ASSERT(strings_.size() < UINT32_MAX - 1, "heap vector full: a record kind holds fewer than 2^32 - 1 records");
  grow([&] {
    strings_.emplace_back_made([&] {
      BuiltText out;
      out.buffer = bt.buffer;
      out.start = bt.start;
      out.len = total;
      out.utf16_len = units;
      out.len_power = power;
      return StringRecord::built(std::move(out), h);
    });
  });
  const HeapString made = stamp(HeapString::from_index(strings_.size() - 1));
  heap_bytes_add(kTableSlotCharge);
  enter_in_table_at(made, table_hash);
  return made;
}

HeapString Heap::join_ascii_pieces(SmallString a, SmallString b) {
  const uint64_t pa = a.payload(), pb = b.payload();
  PieceJoin& memo = piece_joins_[((pa * 0x9E3779B97F4A7C15ull) ^ (pb * 0xC2B2AE3D27D4EB4Full)) >> (64 - kPieceJoinBits)];
  // Records keep their places and the table its entries until a collection, so the string found
  // or made last time is the one alloc_str would answer.
  if (memo.left == pa && memo.right == pb && memo.gc == gc_count_) return stamp(HeapString::from_id(memo.id));
  const size_t na = a.len(), nb = b.len();
  const uint64_t ta = pa & ((uint64_t{1} << (8 * na)) - 1);
  const uint64_t tb = pb & ((uint64_t{1} << (8 * nb)) - 1);
  char both[2 * SmallString::kMaxLen + 1];
  std::memcpy(both, &ta, 8);
  std::memcpy(both + na, &tb, 8);
  const HeapString h = alloc_str(std::string_view(both, na + nb));
  memo = PieceJoin{pa, pb, gc_count_, h.id()};
  return h;
}

HeapString Heap::join_short(Value left, Value right, uint64_t threshold) {
  // Records keep their places and the table its entries until a collection, which empties the
  // memo, so the string remembered is the one alloc_joined would answer again.
  const HeapString h = alloc_joined(left, right, threshold);
  if (short_joins_ && short_join_bits_ < kShortJoinMaxBits && short_join_stores_ >= (uint64_t{4} << short_join_bits_)) {
    short_joins_.reset();
    ++short_join_bits_;
  }
  if (!short_joins_) {
    // Without room for the memo the join is only not remembered.
    short_joins_.reset(new (std::nothrow) ShortJoin[size_t{1} << short_join_bits_]());
    short_join_stores_ = 0;
    if (!short_joins_) return h;
  }
  ++short_join_stores_;
  short_joins_[short_join_slot(left, right)] = ShortJoin{left.raw(), right.raw(), h.id()};
  return h;
}

HeapString Heap::alloc_prepended(Value prepended, HeapString base) {
  std::string_view x = string_bytes(prepended);
  uint64_t n = x.size();
  uint64_t hx = prepended.tag() == ValueTag::String ? string_hash(HeapString::from_id(prepended.heap_id())) : text_hash(x);
  const StringRecord& rb = string(base);
  uint64_t e = rb.form() == StringRecord::Form::Built && rb.built_text()->len_power != 0
                   ? rb.built_text()->len_power
                   : text_hasher_.power(rb.len());
  uint64_t hbase = string_hash(base);
  uint64_t h = hashing::add_mod(hbase, hashing::mul_mod(e, hx));
  uint64_t power = hashing::mul_mod(e, text_hasher_.power(n));
  std::optional<StringRecord> r;
  grow([&] { r.emplace(extend_text(string(base), x, false, h, power)); });
  return intern_new_string(std::move(*r));
}

HeapString Heap::intern_new_string(StringRecord&& record) {
  if (record.cached_hash() == StringRecord::kNoHash) record.set_hash(text_hash(record.as_bytes()));
  uint64_t x = record.cached_hash();
  const uint64_t table_hash = hashing::string_table_hash(x, text_hasher_.string_table_key());
  auto slot = string_table_.find(table_hash, [&](uint32_t id) { return StringRecord::text_eq(strings_[id - 1], record); });
  if (slot) return stamp(HeapString::from_id(string_table_.slot(*slot)));
  return create_string_at(std::move(record), table_hash);
}

}  // namespace vemla
