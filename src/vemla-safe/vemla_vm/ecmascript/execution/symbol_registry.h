#pragma once
// The agent's GlobalSymbolRegistry (Symbol.for and Symbol.keyFor): one symbol per key string.
// Keys are strings (inline, or interned heap strings, so equal texts are one key word) and the
// symbols they name live as long as the agent; the collector marks both and rewrites them.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

class GlobalSymbolRegistry {
 public:
  // The symbol registered for `key` (a string value), or none.
  std::optional<Symbol> find(Value key) const {
    auto at = by_key_.find(key.raw());
    if (at == by_key_.end()) return std::nullopt;
    return Symbol::from_id(at->second);
  }
  // The key of a registered symbol, or none (Symbol.keyFor).
  std::optional<Value> key_for(Symbol s) const {
    auto at = by_symbol_.find(s.id());
    if (at == by_symbol_.end()) return std::nullopt;
    return Value::from_raw(at->second);
  }
  bool is_registered(Symbol s) const { return by_symbol_.contains(s.id()); }
  // Registers `symbol` under `key`; the key must be new.
  void add(Value key, Symbol symbol) {
    by_key_.emplace(key.raw(), symbol.id());
    by_symbol_.emplace(symbol.id(), key.raw());
  }
  size_t size() const { return by_key_.size(); }

  // The collector's view: every key and symbol, rewritten after compaction.
  template <typename F>
  void for_each(F&& f) const {
    for (const auto& [key, symbol] : by_key_) f(Value::from_raw(key), Symbol::from_id(symbol));
  }
  template <typename F>
  void rewrite(F&& f) {
    std::unordered_map<uint64_t, uint32_t> keys;
    std::unordered_map<uint32_t, uint64_t> symbols;
    keys.reserve(by_key_.size());
    symbols.reserve(by_key_.size());
    for (const auto& [key, symbol] : by_key_) {
      auto [k, s] = f(Value::from_raw(key), Symbol::from_id(symbol));
      keys.emplace(k.raw(), s.id());
      symbols.emplace(s.id(), k.raw());
    }
    by_key_.swap(keys);
    by_symbol_.swap(symbols);
  }

 private:
  std::unordered_map<uint64_t, uint32_t> by_key_;     // key string word -> symbol id
  std::unordered_map<uint32_t, uint64_t> by_symbol_;  // symbol id -> key string word
};

}  // namespace vemla
