#pragma once
// Test helpers: parse and analyse a source text, and small questions about the result.

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/stack_thread.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"

namespace jyr_semantic::testing {

struct Analysis {
  std::string source;
  jyr_allocator::Allocator alloc;
  jyr_parser::ParseResult parsed;
  Stats counted;
  SemanticBuildResult result;

  const Scoping& scoping() const { return result.semantic.scoping; }
  const AstNodes& nodes() const { return result.semantic.nodes; }
  // The first parse or analysis message, or "".
  std::string first_error() const {
    if (!parsed.errors.empty()) return std::string(parsed.errors[0].message());
    if (!result.errors.empty()) return std::string(result.errors[0].message());
    return "";
  }
  // Symbols with the given name, in id order.
  std::vector<SymbolId> symbols_named(std::string_view name) const {
    std::vector<SymbolId> out;
    for (SymbolId s = 0; s < scoping().symbols_len(); ++s) {
      if (scoping().symbol_name(s) == name) out.push_back(s);
    }
    return out;
  }
  // References to the given name, in id order.
  std::vector<ReferenceId> references_named(std::string_view name) const {
    std::vector<ReferenceId> out;
    for (ReferenceId r = 0; r < scoping().references_len(); ++r) {
      const auto& ident = nodes().get_node(scoping().get_reference(r).node_id).as<jyr_ast::IdentifierReference>();
      if (ident.name.text == name) out.push_back(r);
    }
    return out;
  }
};

// The native-stack budget the embedding gives a script thread of 8 MiB.
inline constexpr uintptr_t kScriptThreadStackBudget = 4718592;

// Runs `body` on a thread with an 8 MiB stack (a script thread's size) and waits for it.
inline void on_script_thread(const std::function<void()>& body) {
  if (!zw::run_on_stack(8u * 1024 * 1024, body)) body();
}

// Parses and analyses `source`. A `stack_limit` bases the walks' stack budget at this call with
// that limit (the default budget otherwise).
inline std::unique_ptr<Analysis> analyse(std::string_view source, bool module = false,
                                         InterruptCheck interrupt = nullptr, uintptr_t stack_limit = 0) {
  auto a = std::make_unique<Analysis>();
  a->source = std::string(source);
  const jyr_span::SourceType type = module ? jyr_span::SourceType::module() : jyr_span::SourceType::script();
  a->parsed = jyr_parser::parse(a->alloc, a->source, type);
  if (!a->parsed.errors.empty()) return a;
  const zw::StackBudget budget =
      stack_limit ? zw::StackBudget::here(stack_limit) : zw::StackBudget::here();
  a->counted = Stats::count(*a->parsed.program, budget);
  SemanticBuilder builder;
  builder.stack_budget = budget;
  builder.check_syntax_error = true;
  builder.interrupt_check = std::move(interrupt);
  a->result = std::move(builder).build(*a->parsed.program);
  return a;
}

// The counts a built analysis holds (binding identifiers stand for the symbols: the pre-count's
// symbol figure is their number).
inline Stats built_counts(const Analysis& a) {
  Stats s;
  s.nodes = a.nodes().size();
  s.scopes = a.scoping().scopes_len();
  s.symbols = a.scoping().symbols_len();
  s.references = a.scoping().references_len();
  return s;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An expectations file: lines "<key> <outcome> # <reason>" ('#' lines are comments). Answers key ->
// outcome; `problems` collects the lines without a reason and a missing file.
inline std::map<std::string, std::string> read_expectations(const std::filesystem::path& path,
                                                            std::vector<std::string>& problems) {
  std::map<std::string, std::string> out;
  std::ifstream in(path);
  if (!in.good()) problems.push_back("missing " + path.string());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t sp = line.find(' ');
    const size_t hash = line.find(" # ");
    if (sp == std::string::npos || hash == std::string::npos || hash < sp) {
      problems.push_back("an expectation without a reason: " + line);
      continue;
    }
    out[line.substr(0, sp)] = line.substr(sp + 1, hash - sp - 1);
  }
  return out;
}

}  // namespace jyr_semantic::testing
