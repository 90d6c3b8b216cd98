#include "vemla-safe/jyr/jyr_regular_expression/prescan.h"

#include <unordered_map>

namespace jyr_regular_expression {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;

// One node of a name's trie of paths. Positions index the occurrence list; kNone is "none".
// Children of one node lie in one alternative; those of the most recent disjunction (group) are
// tracked apart from the older ones, because a new path only ever continues into the most recent
// group of an alternative or into a newer one.
struct TrieNode {
  uint32_t min_end = kNone;      // an occurrence whose path ends here
  uint32_t min_through = kNone;  // any occurrence whose path ends here or passes through
  uint32_t recent_disjunction = kNone;
  uint32_t min_recent = kNone;  // occurrences below children of the most recent disjunction
  uint32_t min_older = kNone;   // occurrences below children of older disjunctions
};

struct ChildKey {
  uint32_t parent;
  uint32_t disjunction;
  uint32_t alternative;
  friend bool operator==(const ChildKey&, const ChildKey&) = default;
};
struct ChildKeyHash {
  size_t operator()(const ChildKey& k) const {
    uint64_t h = (uint64_t{k.parent} * 0x9E3779B97F4A7C15ull) ^ (uint64_t{k.disjunction} << 21) ^ k.alternative;
    h ^= h >> 29;
    return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
  }
};

struct PathStep {
  uint32_t disjunction;
  uint32_t alternative;
};

uint32_t min_of(uint32_t a, uint32_t b) { return a < b ? a : b; }

class NameTable {
 public:
  // Records an occurrence with its path; returns the position of the earliest conflicting earlier
  // occurrence, or kNone after recording it.
  uint32_t record(std::string_view name, NameSpan span, const PathStep* path, size_t path_length,
                  std::vector<std::string_view>& names) {
    auto it = roots_.find(name);
    if (it != roots_.end()) {
      const uint32_t conflict = find_conflict(it->second, path, path_length);
      if (conflict != kNone) return conflict;
    } else {
      it = roots_.emplace(name, new_node()).first;
      names.push_back(name);
    }
    insert(it->second, path, path_length, static_cast<uint32_t>(occurrences_.size()));
    occurrences_.push_back(span);
    return kNone;
  }
  NameSpan occurrence(uint32_t position) const { return occurrences_[position]; }

 private:
  uint32_t new_node() {
    nodes_.emplace_back();
    return static_cast<uint32_t>(nodes_.size() - 1);
  }

  uint32_t find_conflict(uint32_t root, const PathStep* path, size_t path_length) const {
    uint32_t best = kNone;
    uint32_t node = root;
    for (size_t i = 0; i < path_length; ++i) {
      const PathStep& step = path[i];
      const TrieNode& n = nodes_[node];
      // A path that ends here is a prefix of the new one.
      best = min_of(best, n.min_end);
      // Paths that leave this alternative through another group share no disjunction with the
      // new one at this level; those through the same group in another alternative are apart.
      if (n.recent_disjunction != kNone) {
        best = min_of(best, n.min_older);
        if (step.disjunction != n.recent_disjunction) best = min_of(best, n.min_recent);
      }
      auto child = children_.find(ChildKey{node, step.disjunction, step.alternative});
      if (child == children_.end()) return best;
      node = child->second;
    }
    // Equal paths, and paths that the new one is a prefix of.
    return min_of(best, nodes_[node].min_through);
  }

  void insert(uint32_t root, const PathStep* path, size_t path_length, uint32_t position) {
    uint32_t node = root;
    nodes_[node].min_through = min_of(nodes_[node].min_through, position);
    for (size_t i = 0; i < path_length; ++i) {
      const PathStep& step = path[i];
      TrieNode& n = nodes_[node];
      if (n.recent_disjunction == kNone || step.disjunction > n.recent_disjunction) {
        n.min_older = min_of(n.min_older, n.min_recent);
        n.recent_disjunction = step.disjunction;
        n.min_recent = position;
      } else if (step.disjunction == n.recent_disjunction) {
        n.min_recent = min_of(n.min_recent, position);
      } else {
        n.min_older = min_of(n.min_older, position);
      }
      const ChildKey key{node, step.disjunction, step.alternative};
      auto child = children_.find(key);
      uint32_t next;
      if (child == children_.end()) {
        next = new_node();
        children_.emplace(key, next);
      } else {
        next = child->second;
      }
      node = next;
      nodes_[node].min_through = min_of(nodes_[node].min_through, position);
    }
    nodes_[node].min_end = min_of(nodes_[node].min_end, position);
  }

  std::unordered_map<std::string_view, uint32_t> roots_;
  std::unordered_map<ChildKey, uint32_t, ChildKeyHash> children_;
  std::vector<TrieNode> nodes_;
  std::vector<NameSpan> occurrences_;
};

}  // namespace

PrescanResult prescan_groups(Reader& reader) {
  PrescanResult result;
  NameTable table;
  // The containing alternatives of the current position: one step per open group, the top first.
  std::vector<PathStep> path{{0, 0}};
  uint32_t disjunctions = 1;
  bool in_class = false;
  bool escape = false;
  while (!reader.at_end()) {
    const uint32_t c = reader.peek();
    if (in_class) {
      if (escape) escape = false;
      else if (c == '\\') escape = true;
      else if (c == ']') in_class = false;
      reader.advance();
      continue;
    }
    if (escape) {
      escape = false;
      reader.advance();
      continue;
    }
    switch (c) {
      case '\\': escape = true; break;
      case '[': in_class = true; break;
      case '|': ++path.back().alternative; break;
      case ')':
        if (path.size() > 1) path.pop_back();
        break;
      case '(': {
        reader.advance();
        // The group's path is that of the alternative it opens in; past the deepest nesting the
        // grammar accepts, the pass ends (the grammar refuses the pattern), so paths stay short.
        const size_t group_path_length = path.size();
        if (group_path_length > kMaxPatternNesting) return result;
        path.push_back({disjunctions++, 0});
        const uint32_t c1 = reader.peek(), c2 = reader.peek2(), c3 = reader.peek_at(2);
        if (c1 == '?' && (c2 == ':' || c2 == '=' || c2 == '!')) {
          reader.advance();
          reader.advance();
          continue;
        }
        if (c1 == '?' && c2 == '<' && (c3 == '=' || c3 == '!')) {
          reader.advance();
          reader.advance();
          reader.advance();
          continue;
        }
        if (c1 == '?' && c2 == '<') {
          ++result.capture_count;
          reader.advance();
          reader.advance();
          const uint32_t name_start = reader.offset();
          // The name runs to the first ">"; without one the pass ends (the grammar reports it).
          const auto& units = reader.units();
          size_t i = reader.index();
          while (i < units.size() && units[i].value != '>') ++i;
          if (i == units.size()) return result;
          while (reader.index() < i) reader.advance();
          const NameSpan span{name_start, reader.offset()};
          reader.advance();  // ">"
          const uint32_t conflict =
              table.record(reader.slice(span.start, span.end), span, path.data(), group_path_length, result.names);
          if (conflict != kNone) {
            result.conflict.emplace(table.occurrence(conflict), span);
            return result;
          }
          continue;
        }
        if (c1 != '?') ++result.capture_count;
        continue;
      }
      default: break;
    }
    reader.advance();
  }
  return result;
}

}  // namespace jyr_regular_expression
