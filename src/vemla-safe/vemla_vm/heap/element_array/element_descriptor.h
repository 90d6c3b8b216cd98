#pragma once
// Element descriptors: the attributes of an element or property value that is not plain data
// (writable, enumerable and configurable), kept beside the value slots of its vector. A data
// element keeps its value in the slot; an accessor keeps its functions here.
//
// ElementDescriptorMap maps element positions of one vector to descriptors: a list searched in
// order while it holds at most 8 entries, then a hash table keyed per map. It never turns back
// into a list.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"

namespace vemla {

// The property groups of descriptor kinds, four kinds each (by the attribute offset below):
// X(name, functions held).
#define VEMLA_ELEMENT_DESCRIPTOR_GROUPS(X) \
  X(WritableData, 0)                       \
  X(ReadOnlyData, 0)                       \
  X(EmptyAccessor, 0)                      \
  X(Getter, 1)                             \
  X(Setter, 1)                             \
  X(GetterSetter, 2)

enum class ElementDescriptorGroup : uint8_t {
#define VEMLA_DESCRIPTOR_GROUP_ENUM(name, functions) name,
  VEMLA_ELEMENT_DESCRIPTOR_GROUPS(VEMLA_DESCRIPTOR_GROUP_ENUM)
#undef VEMLA_DESCRIPTOR_GROUP_ENUM
};
const char* element_descriptor_group_name(ElementDescriptorGroup g);

// The fields of a property descriptor that a descriptor is made from: get and set each absent,
// present as undefined or present with a function (a function value); writable absent, false or
// true; an absent enumerable or configurable counts as false.
struct DescriptorFields {
  std::optional<Value> get;
  std::optional<Value> set;
  std::optional<bool> writable;
  bool enumerable = false;
  bool configurable = false;
};

class ElementDescriptor {
 public:
  // Kinds 0..23: group * 4 + offset, offset 0 enumerable and configurable, 1 enumerable only,
  // 2 configurable only, 3 neither.
  static constexpr uint8_t kKindCount = 24;

  static ElementDescriptor make(ElementDescriptorGroup group, bool enumerable, bool configurable, Value first = {},
                                Value second = {});
  // The descriptor of the fields, or none for a plain data element.
  static std::optional<ElementDescriptor> of_property_descriptor(const DescriptorFields& d);
  // A descriptor of kind `kind` without functions (data kinds, empty accessors).
  static ElementDescriptor of_kind(uint8_t kind) {
    ElementDescriptor d;
    d.kind_ = kind;
    return d;
  }
  // The same functions under kind `kind` of the same group (other enumerable or configurable bits).
  ElementDescriptor with_kind(uint8_t kind) const {
    ElementDescriptor d = *this;
    d.kind_ = kind;
    return d;
  }
  // Kind predicates for kinds read from a shape's attribute list (0: plain writable data).
  static constexpr bool kind_is_accessor(uint8_t kind) { return kind >= 8; }
  // A getter, setter or both: the functions live beside the object, not in the shape.
  static constexpr bool kind_has_functions(uint8_t kind) { return kind >= 12; }
  // Read-only data or an accessor: a value may not be written into the slot directly.
  static constexpr bool kind_blocks_write(uint8_t kind) { return kind >= 4; }

  uint8_t kind() const { return kind_; }
  ElementDescriptorGroup group() const { return static_cast<ElementDescriptorGroup>(kind_ / 4); }
  bool enumerable() const { return (kind_ % 4) < 2; }
  bool configurable() const { return (kind_ % 4) % 2 == 0; }
  bool is_data() const { return kind_ < 8; }
  bool is_accessor() const { return kind_ >= 8; }
  bool is_writable_data() const { return kind_ < 4; }
  // Read-only data or an accessor: a value may not be written into the slot directly.
  bool blocks_write() const { return kind_ >= 4; }
  std::optional<Value> getter_function() const;
  std::optional<Value> setter_function() const;

  // Collector support: the function values held (none, one or two).
  template <typename F>
  void for_each_function(F&& f) {
    ElementDescriptorGroup g = group();
    if (g == ElementDescriptorGroup::Getter || g == ElementDescriptorGroup::Setter) f(first_);
    if (g == ElementDescriptorGroup::GetterSetter) {
      f(first_);
      f(second_);
    }
  }

  friend bool operator==(const ElementDescriptor& a, const ElementDescriptor& b) {
    return a.kind_ == b.kind_ && a.first_ == b.first_ && a.second_ == b.second_;
  }

 private:
  uint8_t kind_ = 0;
  Value first_;
  Value second_;
};

class ElementDescriptorMap {
 public:
  static constexpr uint32_t kListLimit = 8;
  using Entry = std::pair<uint32_t, ElementDescriptor>;

  ElementDescriptorMap() = default;
  // Below 9 the list form with room for n (nothing allocated for 0); else the table form.
  static ElementDescriptorMap with_capacity(uint32_t n);
  ElementDescriptorMap(const ElementDescriptorMap& other);
  ElementDescriptorMap& operator=(const ElementDescriptorMap& other);
  ElementDescriptorMap(ElementDescriptorMap&&) noexcept = default;
  ElementDescriptorMap& operator=(ElementDescriptorMap&&) noexcept = default;

  bool is_table() const { return table_form_; }
  uint32_t len() const { return table_form_ ? table_.len() : static_cast<uint32_t>(list_.size()); }

  // The descriptor replaced, or none.
  std::optional<ElementDescriptor> insert(uint32_t index, ElementDescriptor d);
  std::optional<ElementDescriptor> remove(uint32_t index);
  const ElementDescriptor* get(uint32_t index) const;
  ElementDescriptor* get_mut(uint32_t index);
  bool contains_key(uint32_t index) const { return get(index) != nullptr; }
  // Room for n more entries (the list form reserves only while it stays a list).
  void reserve(uint32_t n);
  // Removes the entries above position k and returns them (list form: in stored order).
  std::vector<Entry> take_above(uint32_t k);

  // Calls f(index, descriptor&) for every entry (list: stored order; table: slot order).
  template <typename F>
  void for_each(F&& f) {
    if (!table_form_) {
      for (Entry& e : list_) f(e.first, e.second);
      return;
    }
    for (uint64_t i = 0; i < table_.slot_count(); ++i) {
      Slot& s = table_.slot(i);
      if (s.index != kNoIndex) f(s.index, s.descriptor);
    }
  }
  std::vector<Entry> entries() const;

 private:
  static constexpr uint32_t kNoIndex = UINT32_MAX;
  struct Slot {
    uint32_t index = kNoIndex;
    ElementDescriptor descriptor;
  };
  struct SlotTraits {
    using Slot = ElementDescriptorMap::Slot;
    static Slot empty() { return Slot{}; }
    static bool is_empty(const Slot& s) { return s.index == kNoIndex; }
  };
  uint64_t hash(uint32_t index) const { return hashing::hash_word(keys_, index); }
  std::optional<uint64_t> find(uint32_t index) const;
  void convert_to_table(uint32_t capacity);

  bool table_form_ = false;
  std::vector<Entry> list_;
  HandleTable<SlotTraits> table_;
  hashing::KeyPair keys_{};
};

}  // namespace vemla
