// DataBlock over the metered allocator.
#include "vemla-safe/vemla_vm/ecmascript/types/spec/data_block.h"

#include <cstring>

#include "vemla-safe/vemla_meter/meter.h"

namespace vemla {

namespace meter = zw::vemla_meter;

DataBlock& DataBlock::operator=(DataBlock&& other) noexcept {
  if (this == &other) return *this;
  release();
  data_ = other.data_;
  length_ = other.length_;
  present_ = other.present_;
  other.data_ = nullptr;
  other.length_ = 0;
  other.present_ = false;
  return *this;
}

std::optional<DataBlock> DataBlock::allocate_zeroed(uint64_t size) {
  DataBlock b;
  b.present_ = true;
  if (size == 0) return b;
  if (size > SIZE_MAX / 2) return std::nullopt;
  void* p = meter::Metered::alloc_zeroed(static_cast<size_t>(size), kAlign);
  if (p == nullptr) return std::nullopt;
  b.data_ = static_cast<uint8_t*>(p);
  b.length_ = size;
  return b;
}

bool DataBlock::realloc(uint64_t new_length) {
  // 1. A block without storage because it is detached stays so.
  if (!present_) return true;
  // 5. Equal lengths: nothing changes.
  if (new_length == length_) return true;
  // 2. Length 0: the storage goes; the block stays present.
  if (new_length == 0) {
    meter::Metered::dealloc(data_, static_cast<size_t>(length_), kAlign);
    data_ = nullptr;
    length_ = 0;
    return true;
  }
  if (new_length > SIZE_MAX / 2) return false;
  // 3-4. Reallocate to exactly the new length; growth zeroes only the added tail.
  void* p = data_ == nullptr ? meter::Metered::alloc_zeroed(static_cast<size_t>(new_length), kAlign)
                             : meter::Metered::realloc(data_, kAlign, static_cast<size_t>(length_),
                                                       static_cast<size_t>(new_length));
  if (p == nullptr) return false;
  uint8_t* bytes = static_cast<uint8_t*>(p);
  if (data_ != nullptr && new_length > length_) {
    std::memset(bytes + length_, 0, static_cast<size_t>(new_length - length_));
  }
  data_ = bytes;
  length_ = new_length;
  return true;
}

void DataBlock::release() {
  if (data_ != nullptr) meter::Metered::dealloc(data_, static_cast<size_t>(length_), kAlign);
  data_ = nullptr;
  length_ = 0;
  present_ = false;
}

}  // namespace vemla
