#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"

#include "base/fatal.h"

namespace vemla {

const char* element_descriptor_group_name(ElementDescriptorGroup g) {
  switch (g) {
#define VEMLA_DESCRIPTOR_GROUP_NAME(name, functions) \
  case ElementDescriptorGroup::name: return #name;
    VEMLA_ELEMENT_DESCRIPTOR_GROUPS(VEMLA_DESCRIPTOR_GROUP_NAME)
#undef VEMLA_DESCRIPTOR_GROUP_NAME
  }
  return "unknown descriptor group";
}

ElementDescriptor ElementDescriptor::make(ElementDescriptorGroup group, bool enumerable, bool configurable,
                                          Value first, Value second) {
  ElementDescriptor d;
  d.kind_ = static_cast<uint8_t>(static_cast<uint8_t>(group) * 4 + (enumerable ? 0 : 2) + (configurable ? 0 : 1));
  d.first_ = first;
  d.second_ = second;
  return d;
}

std::optional<ElementDescriptor> ElementDescriptor::of_property_descriptor(const DescriptorFields& d) {
  using G = ElementDescriptorGroup;
  if (!d.get && !d.set) {
    if (d.writable == true) {
      if (d.enumerable && d.configurable) return std::nullopt;
      return make(G::WritableData, d.enumerable, d.configurable);
    }
    return make(G::ReadOnlyData, d.enumerable, d.configurable);
  }
  auto function_of = [](const std::optional<Value>& v) -> Value {
    return v && !v->is_undefined() ? *v : Value();
  };
  Value getter = function_of(d.get);
  Value setter = function_of(d.set);
  if (getter.is_some() && setter.is_some()) return make(G::GetterSetter, d.enumerable, d.configurable, getter, setter);
  if (getter.is_some()) return make(G::Getter, d.enumerable, d.configurable, getter);
  if (setter.is_some()) return make(G::Setter, d.enumerable, d.configurable, setter);
  return make(G::EmptyAccessor, d.enumerable, d.configurable);
}

std::optional<Value> ElementDescriptor::getter_function() const {
  ElementDescriptorGroup g = group();
  if (g == ElementDescriptorGroup::Getter || g == ElementDescriptorGroup::GetterSetter) return first_;
  return std::nullopt;
}

std::optional<Value> ElementDescriptor::setter_function() const {
  ElementDescriptorGroup g = group();
  if (g == ElementDescriptorGroup::Setter) return first_;
  if (g == ElementDescriptorGroup::GetterSetter) return second_;
  return std::nullopt;
}

ElementDescriptorMap ElementDescriptorMap::with_capacity(uint32_t n) {
  ElementDescriptorMap m;
  if (n <= kListLimit) {
    m.list_.reserve(n);
  } else {
    m.convert_to_table(n);
  }
  return m;
}

ElementDescriptorMap::ElementDescriptorMap(const ElementDescriptorMap& other)
    : table_form_(other.table_form_), list_(other.list_), keys_(other.keys_) {
  if (!table_form_) return;
  table_ = HandleTable<SlotTraits>::with_capacity(other.table_.len());
  for (uint64_t i = 0; i < other.table_.slot_count(); ++i) {
    const Slot& s = other.table_.slot(i);
    if (s.index != kNoIndex) table_.insert_unique(hash(s.index), s);
  }
}

ElementDescriptorMap& ElementDescriptorMap::operator=(const ElementDescriptorMap& other) {
  if (this != &other) *this = ElementDescriptorMap(other);
  return *this;
}

void ElementDescriptorMap::convert_to_table(uint32_t capacity) {
  keys_ = hashing::next_handle_keys();
  table_ = HandleTable<SlotTraits>::with_capacity(capacity);
  for (const Entry& e : list_) table_.insert_unique(hash(e.first), Slot{e.first, e.second});
  list_ = std::vector<Entry>();
  table_form_ = true;
}

std::optional<uint64_t> ElementDescriptorMap::find(uint32_t index) const {
  if (table_.len() == 0) return std::nullopt;
  return table_.find(hash(index), [&](const Slot& s) { return s.index == index; });
}

std::optional<ElementDescriptor> ElementDescriptorMap::insert(uint32_t index, ElementDescriptor d) {
  ZW_ASSERT(index != kNoIndex, "an element descriptor at the position that marks empty slots");
  if (!table_form_) {
    for (Entry& e : list_) {
      if (e.first == index) return std::exchange(e.second, d);
    }
    if (list_.size() < kListLimit) {
      list_.emplace_back(index, d);
      return std::nullopt;
    }
    convert_to_table(kListLimit + 1);
  }
  if (auto at = find(index)) return std::exchange(table_.slot(*at).descriptor, d);
  if (table_.growth_left() == 0) table_.reserve([&](const Slot& s) { return hash(s.index); });
  table_.insert_unique(hash(index), Slot{index, d});
  return std::nullopt;
}

std::optional<ElementDescriptor> ElementDescriptorMap::remove(uint32_t index) {
  if (!table_form_) {
    for (auto it = list_.begin(); it != list_.end(); ++it) {
      if (it->first == index) {
        ElementDescriptor d = it->second;
        list_.erase(it);
        return d;
      }
    }
    return std::nullopt;
  }
  auto at = find(index);
  if (!at) return std::nullopt;
  return table_.erase(*at).descriptor;
}

const ElementDescriptor* ElementDescriptorMap::get(uint32_t index) const {
  if (!table_form_) {
    for (const Entry& e : list_) {
      if (e.first == index) return &e.second;
    }
    return nullptr;
  }
  auto at = find(index);
  return at ? &table_.slot(*at).descriptor : nullptr;
}

ElementDescriptor* ElementDescriptorMap::get_mut(uint32_t index) {
  return const_cast<ElementDescriptor*>(static_cast<const ElementDescriptorMap*>(this)->get(index));
}

void ElementDescriptorMap::reserve(uint32_t n) {
  uint64_t want = uint64_t{len()} + n;
  ZW_ASSERT(want <= UINT32_MAX, "element descriptor count overflowed");
  if (!table_form_) {
    if (want <= kListLimit && list_.capacity() < want) list_.reserve(want);
    return;
  }
  if (table_.growth_left() < n) {
    table_.reserve_rehash(want, [&](const Slot& s) { return hash(s.index); });
  }
}

std::vector<ElementDescriptorMap::Entry> ElementDescriptorMap::take_above(uint32_t k) {
  std::vector<Entry> out;
  if (!table_form_) {
    size_t kept = 0;
    for (Entry& e : list_) {
      if (e.first > k) {
        out.push_back(e);
      } else {
        list_[kept++] = e;
      }
    }
    list_.resize(kept);
    return out;
  }
  for (uint64_t i = 0; i < table_.slot_count(); ++i) {
    uint32_t index = table_.slot(i).index;
    if (index != kNoIndex && index > k) out.emplace_back(index, table_.erase(i).descriptor);
  }
  return out;
}

std::vector<ElementDescriptorMap::Entry> ElementDescriptorMap::entries() const {
  if (!table_form_) return list_;
  std::vector<Entry> out;
  out.reserve(table_.len());
  for (uint64_t i = 0; i < table_.slot_count(); ++i) {
    const Slot& s = table_.slot(i);
    if (s.index != kNoIndex) out.emplace_back(s.index, s.descriptor);
  }
  return out;
}

}  // namespace vemla
