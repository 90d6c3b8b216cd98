#pragma once
// The script-visible ArrayBuffer: the constructor with isView, and ArrayBuffer.prototype's
// getters, slice and resize. transfer and transferToFixedLength are not supported (script can
// never detach a buffer): they always throw an Error. Resizable buffers reserve lazily: the
// maximum meets only the 2^31 allocation cap, and each growth is checked and charged at resize.

#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"

namespace vemla::array_buffer_objects {

// The this value as an ArrayBuffer, else TypeError "Expected this to be ArrayBuffer".
JsResult<ArrayBuffer> require_array_buffer(Agent& agent, Value v);

JsResult<Value> constructor(Agent& agent, Value this_value, std::span<const Value> arguments,
                            std::optional<Object> new_target, GcScope& gc);
JsResult<Value> is_view(Agent& agent, Value this_value, std::span<const Value> arguments,
                        std::optional<Object> new_target, GcScope& gc);
JsResult<Value> get_byte_length(Agent& agent, Value this_value, std::span<const Value> arguments,
                                std::optional<Object> new_target, GcScope& gc);
JsResult<Value> get_detached(Agent& agent, Value this_value, std::span<const Value> arguments,
                             std::optional<Object> new_target, GcScope& gc);
JsResult<Value> get_max_byte_length(Agent& agent, Value this_value, std::span<const Value> arguments,
                                    std::optional<Object> new_target, GcScope& gc);
JsResult<Value> get_resizable(Agent& agent, Value this_value, std::span<const Value> arguments,
                              std::optional<Object> new_target, GcScope& gc);
JsResult<Value> resize(Agent& agent, Value this_value, std::span<const Value> arguments,
                       std::optional<Object> new_target, GcScope& gc);
JsResult<Value> slice(Agent& agent, Value this_value, std::span<const Value> arguments,
                      std::optional<Object> new_target, GcScope& gc);
JsResult<Value> transfer(Agent& agent, Value this_value, std::span<const Value> arguments,
                         std::optional<Object> new_target, GcScope& gc);
JsResult<Value> transfer_to_fixed_length(Agent& agent, Value this_value, std::span<const Value> arguments,
                                         std::optional<Object> new_target, GcScope& gc);

}  // namespace vemla::array_buffer_objects
