#include "vemla-safe/kallix/optimizer.h"

namespace kallix {
namespace {

class Optimizer {
 public:
  Optimizer(ir::Regex& tree, CompileBudget* budget) : tree_(tree), budget_(budget) {}
  bool ok = true;

  ir::Node* run(ir::Node* n) {
    if (!ok || (budget_ && !budget_->charge(1))) {
      ok = false;
      return n;
    }
    using ir::Kind;
    for (ir::Node*& k : n->kids) k = run(k);
    switch (n->kind) {
      case Kind::Cat: {
        std::vector<ir::Node*> flat;
        flat.reserve(n->kids.size());
        for (ir::Node* k : n->kids) {
          if (k->kind == Kind::Empty) continue;
          if (k->kind == Kind::Cat) flat.insert(flat.end(), k->kids.begin(), k->kids.end());
          else flat.push_back(k);
        }
        if (flat.empty()) return tree_.make(Kind::Empty);
        if (flat.size() == 1) return flat[0];
        n->kids = std::move(flat);
        return n;
      }
      case Kind::Alt: {
        std::vector<ir::Node*> flat;
        flat.reserve(n->kids.size());
        for (ir::Node* k : n->kids) {
          if (k->kind == Kind::Alt) flat.insert(flat.end(), k->kids.begin(), k->kids.end());
          else flat.push_back(k);
        }
        n->kids = std::move(flat);
        return n;
      }
      case Kind::Loop:
        if (n->min == 1 && n->max == 1) return n->kids[0];
        if (n->max == 0) return tree_.make(Kind::Empty);
        return n;
      default:
        return n;
    }
  }

 private:
  ir::Regex& tree_;
  CompileBudget* budget_;
};

}  // namespace

ir::Node* optimize(ir::Regex& tree, ir::Node* root, CompileBudget* budget, bool& ok) {
  Optimizer o(tree, budget);
  ir::Node* r = o.run(root);
  ok = o.ok;
  return r;
}

}  // namespace kallix
