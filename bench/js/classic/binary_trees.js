// Binary trees: many short-lived perfect trees and one long-lived one, each walked to count its
// nodes (ES5). Our own program of the classic benchmark's algorithm; it measures allocation and
// collection.
function Node(left, right) { this.left = left; this.right = right; }
function make(depth) {
  return depth === 0 ? new Node(null, null) : new Node(make(depth - 1), make(depth - 1));
}
function check(node) {
  return node.left === null ? 1 : 1 + check(node.left) + check(node.right);
}
var maxDepth = 12, minDepth = 4;
var total = check(make(maxDepth + 1));
var longLived = make(maxDepth);
for (var depth = minDepth; depth <= maxDepth; depth += 2) {
  var iterations = 1 << (maxDepth - depth + minDepth);
  var sum = 0;
  for (var i = 0; i < iterations; i++) sum += check(make(depth));
  total += sum;
}
total += check(longLived);
if (total !== 674478) throw new Error("binary_trees: " + total);
