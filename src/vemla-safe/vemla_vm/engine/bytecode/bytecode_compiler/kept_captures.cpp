#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/kept_captures.h"

#include <algorithm>
#include <array>

#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
namespace sf = jyr_syntax::scope_flags;
namespace yf = jyr_syntax::symbol_flags;
using jyr_ast::AstKind;
using jyr_syntax::kNoId;

namespace {

// The node kinds the walk of loop_references acts on (the cases of its switch; keep the two in
// step): every other node is passed over without dispatching on its kind.
constexpr std::array<bool, 256> kWalkedKinds = [] {
  std::array<bool, 256> t{};
  for (AstKind k : {AstKind::Function, AstKind::ArrowFunctionExpression, AstKind::Class, AstKind::ForStatement,
                    AstKind::ForInStatement, AstKind::ForOfStatement, AstKind::WhileStatement,
                    AstKind::DoWhileStatement, AstKind::IdentifierReference})
    t[static_cast<uint8_t>(k)] = true;
  return t;
}();

}  // namespace

std::vector<uint32_t> loop_references(const jyr_semantic::AstNodes& nodes, const SubtreeIndex& subtrees,
                                      const ast::FunctionBody& body) {
  std::vector<uint32_t> references;
  const uint32_t root = node_id_of(body);
  loop_references_in(nodes, subtrees, root, subtrees.end(root), references);
  return references;
}

void loop_references_in(const jyr_semantic::AstNodes& nodes, const SubtreeIndex& subtrees, uint32_t begin,
                        uint32_t end, std::vector<uint32_t>& references) {
  references.clear();
  if (begin >= end) return;
  zw::SmallVector<uint32_t, 8> loop_ends;  // the ends of the loops around the position
  const uint32_t root = begin;
  // The range's tags, read in place: the stretch up to the next loop end is passed over by kind
  // alone; an entry is read only for a node acted on.
  const jyr_semantic::NodeTag* const tags = nodes.tags_from(root);
  const jyr_semantic::AstNode* const entries = &nodes.get_node(root);
  for (uint32_t n = root, stop = end; n < stop; ++n) {
    while (!loop_ends.empty() && n >= loop_ends.back()) loop_ends.pop_back();
    const uint32_t next = loop_ends.empty() || loop_ends.back() > stop ? stop : loop_ends.back();
    while (n < next && !kWalkedKinds[static_cast<uint8_t>(tags[n - root].kind)]) ++n;
    // At a loop's end: its entry is dropped first.
    if (n == next) {
      --n;
      continue;
    }
    const jyr_semantic::AstNode& node = entries[n - root];
    switch (tags[n - root].kind) {
      case AstKind::Function:
      case AstKind::ArrowFunctionExpression:
      case AstKind::Class: n = subtrees.end(n) - 1; break;
      case AstKind::ForStatement:
      case AstKind::ForInStatement:
      case AstKind::ForOfStatement:
      case AstKind::WhileStatement:
      case AstKind::DoWhileStatement: loop_ends.push_back(subtrees.end(n)); break;
      case AstKind::IdentifierReference:
        if (!loop_ends.empty()) {
          auto r = jyr_syntax::from_cell(node.as<ast::IdentifierReference>().reference_id);
          if (r) references.push_back(*r);
        }
        break;
      default: break;
    }
  }
}

namespace {

bool never_written(const jyr_semantic::Scoping& scoping, uint32_t symbol) {
  return !scoping.any_resolved_reference(
      symbol, [&](uint32_t r) { return (scoping.get_reference(r).flags & jyr_syntax::reference_flags::Write) != 0; });
}

bool never_written_remembered(const jyr_semantic::Scoping& scoping, uint32_t symbol, std::vector<uint8_t>* memo) {
  if (!memo || symbol >= memo->size()) return never_written(scoping, symbol);
  uint8_t& known = (*memo)[symbol];
  if (known == 0) known = never_written(scoping, symbol) ? 2 : 1;
  return known == 2;
}

// `path_known`: the declaring scope is known to enclose the function, and no scope holds an eval
// or a with.
bool qualifies(uint32_t function_scope, uint32_t symbol, uint32_t declaring, bool path_known,
               const jyr_semantic::Scoping& scoping, const jyr_semantic::AstNodes& nodes,
               std::vector<uint8_t>* never_written_memo) {
  // The path from the function's scope up to (not including) the declaring scope: no eval, no
  // with, and the declaring scope must enclose the function.
  for (uint32_t s = function_scope; !path_known;) {
    if (scoping.scope_flags(s) & (sf::DirectEval | sf::With)) return false;
    const uint32_t parent = scoping.scope_parent_id(s);
    if (parent == kNoId) return false;
    if (parent == declaring) break;
    s = parent;
  }
  if (scoping.scope_flags(declaring) & (sf::Top | sf::DirectEval)) return false;
  if (!never_written_remembered(scoping, symbol, never_written_memo)) return false;
  const uint32_t flags = scoping.symbol_flags(symbol);
  // A function declaration is a function binding whatever flags its block gave it.
  const bool function = (flags & yf::Function) || nodes.kind(scoping.symbol_declaration(symbol)) == AstKind::Function;
  if ((flags & (yf::BlockScopedVariable | yf::Class)) && !function) return true;
  if (function && !(scoping.scope_flags(declaring) & sf::Function)) return false;
  uint32_t e = declaring;
  while (e != kNoId && !(scoping.scope_flags(e) & sf::Function)) e = scoping.scope_parent_id(e);
  if (e == kNoId) return false;
  const jyr_semantic::AstNode& opener = nodes.get_node(scoping.scope_node_id(e));
  if (opener.kind == AstKind::Function) {
    const auto& f = opener.as<ast::Function>();
    return !f.generator && !f.async;
  }
  if (opener.kind == AstKind::ArrowFunctionExpression) return !opener.as<ast::ArrowFunctionExpression>().async;
  return false;
}

}  // namespace

zw::SmallVector<uint32_t, kMaxKeptCaptures> find_kept_captures(uint32_t function_scope,
                                                                std::span<const uint32_t> references,
                                                                const jyr_semantic::Scoping& scoping,
                                                                const jyr_semantic::AstNodes& nodes,
                                                                std::vector<uint8_t>* never_written,
                                                                const ScopeRanges* ranges) {
  zw::SmallVector<uint32_t, kMaxKeptCaptures> kept;
  // Symbols already refused: a name read many times in a loop is judged once (up to a bound, so
  // the search stays short however many names a loop reads).
  constexpr size_t kRefusedKept = 64;
  zw::SmallVector<uint32_t, 16> refused;
  for (uint32_t r : references) {
    if (kept.size() == kMaxKeptCaptures) break;
    const uint32_t symbol = scoping.get_reference(r).symbol_id;
    if (symbol == kNoId) continue;
    const uint32_t declaring = scoping.symbol_scope_id(symbol);
    // Most names a loop reads are the function's own or its blocks': with the ranges, one compare
    // refuses them, before any search of the lists.
    bool path_known = false;
    if (ranges) {
      if (const std::optional<bool> inside = ranges->contains_if_made(declaring, function_scope)) {
        if (!*inside || declaring == function_scope) continue;
        path_known = true;
      }
    }
    if (std::find(kept.begin(), kept.end(), symbol) != kept.end()) continue;
    if (std::find(refused.begin(), refused.end(), symbol) != refused.end()) continue;
    if (qualifies(function_scope, symbol, declaring, path_known, scoping, nodes, never_written))
      kept.push_back(symbol);
    else if (refused.size() < kRefusedKept)
      refused.push_back(symbol);
  }
  return kept;
}

}  // namespace vemla::bytecode
