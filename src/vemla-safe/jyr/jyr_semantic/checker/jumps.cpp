// Early errors of labels, break and continue. The check context holds the loops, switches and
// labels open in the innermost function, arrow or static block, so no check climbs the tree.
#include "vemla-safe/jyr/jyr_semantic/checker/checks.h"
#include "vemla-safe/jyr/jyr_semantic/diagnostics.h"

namespace jyr_semantic::checker {

using namespace jyr_ast;

namespace {

const LabeledStatement& labeled(const SemanticBuilder& b, NodeId id) { return b.nodes().get_node(id).as<LabeledStatement>(); }

// The innermost label of the current frame with that text (skipping the `skip` innermost ones),
// or kNoId.
NodeId find_label(const SemanticBuilder& b, std::string_view name, uint32_t skip) {
  const std::vector<NodeId>& labels = b.context().labels();
  const uint32_t base = b.context().jump().labels_base;
  for (size_t i = labels.size(); i-- > base;) {
    if (skip) {
      --skip;
      continue;
    }
    if (labeled(b, labels[i]).label.name.text == name) return labels[i];
  }
  return kNoId;
}

// The labels of the current frame, nearest first: the candidates of an undefined label.
std::vector<std::string_view> function_label_names(const SemanticBuilder& b) {
  std::vector<std::string_view> out;
  const std::vector<NodeId>& labels = b.context().labels();
  for (size_t i = labels.size(); i-- > b.context().jump().labels_base;) out.push_back(labeled(b, labels[i]).label.name.text);
  return out;
}

bool is_loop(const Statement& s) {
  switch (s.tag) {
    case stmt::DoWhileStatement:
    case stmt::WhileStatement:
    case stmt::ForStatement:
    case stmt::ForInStatement:
    case stmt::ForOfStatement: return true;
    default: return false;
  }
}

// A labeled break or continue whose label the current frame does not hold: across a function
// boundary when a frame lies around it, else undefined.
void report_missing_label(SemanticBuilder& b, const LabelIdentifier& label) {
  if (!b.context().at_program_level()) {
    b.report_error(jump_target_across_function(label.span));
    return;
  }
  const std::vector<std::string_view> candidates = function_label_names(b);
  b.report_error(undefined_label(closest_name(b, label.name.text, candidates), label.span));
}

}  // namespace

void check_break_statement(SemanticBuilder& b, const BreakStatement& statement) {
  const JumpFrame& frame = b.context().jump();
  if (!statement.has_label) {
    if (frame.loops == 0 && frame.switches == 0) b.report_error(illegal_break(statement.span));
    return;
  }
  if (find_label(b, statement.label.name.text, 0) != kNoId) return;
  report_missing_label(b, statement.label);
}

void check_continue_statement(SemanticBuilder& b, const ContinueStatement& statement) {
  const JumpFrame& frame = b.context().jump();
  if (!statement.has_label) {
    if (frame.loops == 0) b.report_error(illegal_continue(statement.span));
    return;
  }
  const NodeId target = find_label(b, statement.label.name.text, 0);
  if (target == kNoId) {
    report_missing_label(b, statement.label);
    return;
  }
  // The label must name a loop, possibly through further labels («a: b: while (1) continue a;»).
  const Statement* body = &labeled(b, target).body;
  while (body->tag == stmt::LabeledStatement) body = &body->as<LabeledStatement>()->body;
  if (!is_loop(*body)) {
    b.report_error(continue_target_not_loop(labeled(b, target).label.span, statement.label.span));
  }
}

void check_labeled_statement(SemanticBuilder& b, const LabeledStatement& statement) {
  // The statement's own label is the innermost open one.
  const NodeId earlier = find_label(b, statement.label.name.text, 1);
  if (earlier == kNoId) return;
  b.report_error(label_redeclared(statement.label.name.text, labeled(b, earlier).label.span, statement.label.span));
}

}  // namespace jyr_semantic::checker
