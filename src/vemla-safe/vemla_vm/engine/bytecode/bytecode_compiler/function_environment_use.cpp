#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/function_environment_use.h"

#include <algorithm>
#include <array>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/small_vector.h"
#include "vemla-safe/jyr/jyr_syntax/scope_flags.h"

namespace vemla::bytecode {

namespace ast = jyr_ast;
using jyr_ast::AstKind;

uint32_t node_id_of(const ast::NodeHead& node) {
  auto id = jyr_syntax::from_cell(node.node_id);
  if (!id) engine_fault("function environment use: a syntax node without a node id");
  return *id;
}

void Finder::visit_formal_parameters(const ast::FormalParameters& parameters) { scan(node_id_of(parameters)); }
void Finder::visit_function_body(const ast::FunctionBody& body) { scan(node_id_of(body)); }
void Finder::visit_expression(const ast::Expression& e) {
  if (e) scan(node_id_of(*e.as<ast::NodeHead>()));
}

bool Finder::take_recorded(const ast::NodeHead& function, uint32_t scope) {
  namespace ff = jyr_semantic::function_fact;
  const auto id = jyr_syntax::from_cell(function.node_id);
  if (!id) return false;
  const jyr_semantic::FunctionFacts& facts = nodes_.function_facts();
  const jyr_semantic::FunctionFactsEntry* e = facts.find(*id, scope);
  if (!e || !e->complete()) return false;
  const uint16_t f = e->flags;
  use_.uses_this_environment = (f & ff::UsesThisEnvironment) != 0;
  use_.uses_super_property = (f & ff::UsesSuperProperty) != 0;
  use_.uses_arguments = (f & ff::UsesArguments) != 0;
  use_.arguments_captured = (f & ff::ArgumentsCaptured) != 0;
  use_.arguments_only_read = (f & ff::ArgumentsNotOnlyRead) == 0;
  saw_function_ = (f & ff::SawFunction) != 0;
  saw_declaration_ = (f & ff::SawDeclaration) != 0;
  for (const ast::VariableDeclaration* d : facts.var_declarations(*e)) var_declarations_.push_back(d);
  if (loop_references_)
    for (const jyr_semantic::ReferenceRange& r : facts.loop_references(*e))
      for (uint32_t reference = r.begin; reference != r.end; ++reference) loop_references_->push_back(reference);
  return true;
}

namespace {

// What the scan does at a node by its kind: pass over it (most kinds), act on it (the cases of its
// switch; keep the two in step), or act on it when the analysis flagged it. References and calls,
// which are many, are acted on only when flagged (a reference named `arguments`, a call of eval):
// the flags column tells, and only their kinds read it. Every other node is passed over without
// dispatching on the kind, a jump whose target changes from node to node.
enum : uint8_t { kPass = 0, kAct = 1, kActWhenFlagged = 2 };
constexpr uint8_t kScannedFlags = jyr_syntax::node_flags::ArgumentsName | jyr_syntax::node_flags::EvalCallee;
constexpr std::array<uint8_t, 256> kScannedKinds = [] {
  std::array<uint8_t, 256> t{};
  for (AstKind k : {AstKind::Function, AstKind::StaticBlock, AstKind::PropertyDefinition, AstKind::AccessorProperty,
                    AstKind::ArrowFunctionExpression, AstKind::ForStatement, AstKind::ForInStatement,
                    AstKind::ForOfStatement, AstKind::WhileStatement, AstKind::DoWhileStatement,
                    AstKind::MetaProperty, AstKind::Super, AstKind::VariableDeclaration, AstKind::Class,
                    AstKind::WithStatement})
    t[static_cast<uint8_t>(k)] = kAct;
  for (AstKind k : {AstKind::IdentifierReference, AstKind::CallExpression})
    t[static_cast<uint8_t>(k)] = kActWhenFlagged;
  return t;
}();
// `this` matters only inside nested arrows (the function's own `this` needs no environment).
constexpr std::array<uint8_t, 256> kArrowKinds = [] {
  std::array<uint8_t, 256> t = kScannedKinds;
  t[static_cast<uint8_t>(AstKind::ThisExpression)] = kAct;
  return t;
}();
// Inside a loop whose references are collected (never inside an arrow), every reference is acted
// on.
constexpr std::array<uint8_t, 256> kCollectingKinds = [] {
  std::array<uint8_t, 256> t = kScannedKinds;
  t[static_cast<uint8_t>(AstKind::IdentifierReference)] = kAct;
  return t;
}();

// The first node from `n` up to `next` that the scan acts on by `kinds`, or `next`.
// `tags` holds the tags of the nodes from `root` on, read in place.
inline uint32_t next_acted_on(const std::array<uint8_t, 256>& kinds, const jyr_semantic::NodeTag* tags,
                              uint32_t root, uint32_t n, uint32_t next) {
  const jyr_semantic::NodeTag* at = tags + (n - root);
  const jyr_semantic::NodeTag* const end = tags + (next - root);
  for (; at != end; ++at) {
    const uint8_t action = kinds[static_cast<uint8_t>(at->kind)];
    if (action == kPass) continue;
    if (action == kAct || (at->flags & kScannedFlags)) break;
  }
  return root + static_cast<uint32_t>(at - tags);
}

}  // namespace

void Finder::scan(uint32_t root) {
  const uint32_t stop = subtrees_.end(root);
  // The regions around the position, innermost last: nested arrows, the own loops whose
  // references are collected and the classes inside those loops (their code is not the
  // function's own). Subtrees nest, so the innermost region ends first.
  enum class Region : uint8_t { Arrow, Loop, Class };
  struct Open {
    uint32_t end;
    Region region;
  };
  zw::SmallVector<Open, 8> regions;
  uint32_t arrows = 0, loops = 0, classes = 0;  // the regions of each kind open
  zw::SmallVector<uint32_t, 8> skips;           // field initialisers still ahead (innermost last)
  uint32_t with_end = 0;  // the end of the outermost with statement around the position
  // The subtree's tags, read in place: the stretch up to the innermost region's end or the next
  // skipped initialiser is passed over by kind alone; an entry is read only for a node acted on.
  const jyr_semantic::NodeTag* const tags = nodes_.tags_from(root);
  const jyr_semantic::AstNode* const entries = &nodes_.get_node(root);
  for (uint32_t n = root; n < stop; ++n) {
    while (!regions.empty() && n >= regions.back().end) {
      switch (regions.back().region) {
        case Region::Arrow: --arrows; break;
        case Region::Loop: --loops; break;
        case Region::Class: --classes; break;
      }
      regions.pop_back();
    }
    if (!skips.empty() && n == skips.back()) {
      skips.pop_back();
      n = subtrees_.end(n) - 1;
      continue;
    }
    uint32_t next = regions.empty() ? stop : regions.back().end;
    if (!skips.empty() && skips.back() > n && skips.back() < next) next = skips.back();
    // Loops are collected only outside arrows and classes, so an open one means collecting unless
    // an arrow or class opened inside it.
    const bool collecting = loops != 0 && arrows == 0 && classes == 0;
    n = next_acted_on(collecting ? kCollectingKinds : arrows != 0 ? kArrowKinds : kScannedKinds, tags, root, n, next);
    // At an end or an initialiser: the checks above come first.
    if (n == next) {
      --n;
      continue;
    }
    const jyr_semantic::AstNode& node = entries[n - root];
    switch (tags[n - root].kind) {
      case AstKind::Function:
        saw_function_ = true;
        n = subtrees_.end(n) - 1;
        break;
      case AstKind::StaticBlock: n = subtrees_.end(n) - 1; break;
      case AstKind::VariableDeclaration: {
        saw_declaration_ = true;
        const auto& d = node.as<ast::VariableDeclaration>();
        if (arrows == 0 && d.kind == ast::VariableDeclarationKind::Var) var_declarations_.push_back(&d);
        break;
      }
      case AstKind::Class:
        saw_declaration_ = true;
        if (collecting) {
          regions.push_back({subtrees_.end(n), Region::Class});
          ++classes;
        }
        break;
      case AstKind::PropertyDefinition:
      case AstKind::AccessorProperty: {
        // The decorators and the key are walked; the initialiser runs in its own function.
        const ast::Expression& value = node.kind == AstKind::PropertyDefinition
                                           ? node.as<ast::PropertyDefinition>().value
                                           : node.as<ast::AccessorProperty>().value;
        if (value) skips.push_back(node_id_of(*value.as<ast::NodeHead>()));
        break;
      }
      case AstKind::ArrowFunctionExpression:
        regions.push_back({subtrees_.end(n), Region::Arrow});
        ++arrows;
        break;
      case AstKind::WithStatement: with_end = std::max(with_end, subtrees_.end(n)); break;
      case AstKind::ForStatement:
      case AstKind::ForInStatement:
      case AstKind::ForOfStatement:
      case AstKind::WhileStatement:
      case AstKind::DoWhileStatement:
        saw_loop_ = true;
        if (arrows == 0) {
          if (own_loops_.begin == own_loops_.end) own_loops_.begin = n;
          own_loops_.end = std::max(own_loops_.end, subtrees_.end(n));
          if (loop_references_ && classes == 0) {
            regions.push_back({subtrees_.end(n), Region::Loop});
            ++loops;
          }
        }
        break;
      // The two names are read from the flags column, not from the syntax nodes, most of which
      // this pass would otherwise fetch only to compare their names.
      case AstKind::IdentifierReference:
        if (tags[n - root].flags & jyr_syntax::node_flags::ArgumentsName) {
          use_.uses_arguments = true;
          // Inside a with statement the name is looked up through its object first: only a
          // binding in the environment is found when the object lacks it.
          if (arrows != 0 || n < with_end) use_.arguments_captured = true;
          if (use_.arguments_only_read && !read_through_member(n)) use_.arguments_only_read = false;
        }
        if (collecting) {
          if (const auto r = jyr_syntax::from_cell(node.as<ast::IdentifierReference>().reference_id))
            loop_references_->push_back(*r);
        }
        break;
      case AstKind::MetaProperty: {
        const auto& m = node.as<ast::MetaProperty>();
        if (m.meta.name.text == "new" && m.property.name.text == "target") use_.uses_this_environment = true;
        break;
      }
      case AstKind::Super:
        if (arrows == 0) use_.uses_super_property = true;
        else use_.uses_this_environment = true;
        break;
      case AstKind::ThisExpression:
        if (arrows != 0) use_.uses_this_environment = true;
        break;
      case AstKind::CallExpression:
        if (tags[n - root].flags & jyr_syntax::node_flags::EvalCallee) {
          use_.uses_arguments = true;
          use_.arguments_captured = true;
        }
        break;
      default: break;
    }
  }
}

bool Finder::read_through_member(uint32_t reference) const {
  return jyr_semantic::arguments_read_through_member(nodes_, reference);
}

bool parameters_create_closure(const jyr_semantic::AstNodes& nodes, const SubtreeIndex& subtrees,
                               const ast::FormalParameters& parameters) {
  const uint32_t root = node_id_of(parameters);
  const jyr_semantic::NodeTag* const tags = nodes.tags_from(root);
  for (uint32_t n = root, stop = subtrees.end(root); n < stop; ++n) {
    const AstKind k = tags[n - root].kind;
    if (k == AstKind::Function || k == AstKind::ArrowFunctionExpression || k == AstKind::Class) return true;
  }
  return false;
}

}  // namespace vemla::bytecode
