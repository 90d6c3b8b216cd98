/*
 * Turns pattern text into a compiled regex. The text is decoded to code points, parsed into a
 * tree, optimized and emitted as a program, which a `Regex` then holds through a shared pointer.
 * An optional budget is passed through the stages, and running out of it ends the compilation with
 * an error.
 */
#include "vemla-safe/kallix/compile.h"

#include "vemla-safe/kallix/emit.h"
#include "vemla-safe/kallix/optimizer.h"

namespace kallix {

// Estimates nesting from the text alone, before any parsing. Parentheses inside a class don't
// count; brackets count only with `unicode_sets`, where "([[a]])" gives 3 and otherwise 1.
size_t pattern_nesting_depth(std::string_view pattern, bool unicode_sets) {
  size_t depth = 0, class_depth = 0, deepest = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (c == '(' && class_depth == 0) {
      ++depth;
    } else if (c == ')' && class_depth == 0) {
      if (depth > 0) --depth;
    } else if (c == '[') {
      if (unicode_sets) {
        ++depth;
        ++class_depth;
      } else {
        // Without class sets a "[" inside a class is a literal, so the depth is set to 1, not
        // raised.
        class_depth = 1;
      }
    } else if (c == ']' && class_depth > 0) {
      --class_depth;
      if (unicode_sets) --depth;
    }
    if (depth > deepest) deepest = depth;
  }
  return deepest;
}

zw::Result<Regex, parse::Error> Regex::compile(std::vector<uint32_t> units, Flags flags, CompileBudget* budget) {
  // The `true` marks a stop by the budget, unlike the nesting error in `from_code_points`, which
  // carries `false`.
  auto stopped = [budget] {
    bool memory = budget && budget->stop() == CompileStop::OutOfMemory;
    return zw::Err(parse::Error{memory ? "out of memory" : "interrupted", true});
  };
  const int64_t unit_bytes = static_cast<int64_t>(units.capacity() * sizeof(uint32_t));
  if (budget && !budget->charge_memory(unit_bytes)) return stopped();
  // Prescan, parse into the tree (the parser reports lookbehinds).
  auto parsed = parse::parse_pattern(units, flags, budget);
  // Assigning a new vector frees the storage, which `clear()` would keep, so the memory charge can
  // be returned. This happens before the error check, so a failed parse returns it too.
  units = std::vector<uint32_t>();
  if (budget) budget->charge_memory(-unit_bytes);
  if (!parsed) return zw::Err(parsed.error());
  parse::Parsed& p = *parsed;
  ir::Regex& tree = *p.tree;
  // Lookbehind bodies run right to left: reverse their concatenations.
  if (p.has_lookbehind) ir::reverse_cats(tree.root);
  if (!optimizer::optimize(tree, budget)) return stopped();
  auto c = std::make_shared<Compiled>();
  c->flags = flags;
  c->groups = p.groups;
  emit::Emitted info;
  if (!emit::emit(tree, flags, c->program, info, budget)) return stopped();
  c->loops = info.loops;
  c->group_names = std::make_shared<const std::vector<std::string>>(std::move(info.group_names));
  return Regex(std::move(c));
}

zw::Result<Regex, parse::Error> Regex::from_code_points(std::string_view wtf8, uint8_t flag_byte,
                                                        CompileBudget* budget) {
  Flags flags = Flags::from_byte(flag_byte);
  // Checked before parsing because nested classes make the parser recurse. A depth equal to the
  // limit passes.
  if (pattern_nesting_depth(wtf8, flags.unicode_sets) > kMaxNestingDepth) {
    return zw::Err(parse::Error{"regular expression is nested too deeply", false});
  }
  // 6400 bytes cost 100 units; fewer than 64 cost none.
  if (budget && !budget->charge(wtf8.size() / 64)) return zw::Err(parse::Error{"interrupted", true});
  return compile(parse::decode_pattern(wtf8, flags.unicode), flags, budget);
}

zw::Result<Regex, parse::Error> Regex::from_text(std::string_view utf8, CompileBudget* budget) {
  return compile(parse::decode_pattern(utf8, true), Flags{}, budget);
}

size_t Regex::byte_size() const {
  size_t n = sizeof(Compiled) + c_->program.byte_size();
  for (const auto& s : *c_->group_names) n += sizeof(s) + s.capacity();
  return n;
}

// Puts a backslash before each listed character: "a.b" becomes "a\.b". Those are all ASCII, so
// multi-byte UTF-8 sequences pass through unchanged.
std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '$': case '(': case ')': case '*': case '+': case '.': case '?': case '[': case '\\': case ']':
      case '^': case '{': case '|': case '}':
        out += '\\';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

}  // namespace kallix
