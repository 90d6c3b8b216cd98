#include "vemla-safe/kallix/compile.h"

#include "vemla-safe/kallix/emit.h"
#include "vemla-safe/kallix/optimizer.h"
#include "vemla-safe/kallix/start_hint.h"

namespace kallix {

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

zw::Result<Regex, parse::Error> Regex::compile(const std::vector<uint32_t>& units, Flags flags,
                                               CompileBudget* budget) {
  auto stopped = [] { return zw::Err(parse::Error{"interrupted", true}); };
  auto parsed = parse::parse_pattern(units, flags, budget);
  if (!parsed) return zw::Err(parsed.error());
  parse::Parsed& p = *parsed;
  bool ok = true;
  ir::Node* root = optimize(*p.tree, p.tree->root, budget, ok);
  if (!ok) return stopped();
  auto c = std::make_shared<Compiled>();
  c->flags = flags;
  c->groups = p.groups;
  c->loops = p.loops;
  c->group_names = std::make_shared<const std::vector<std::string>>(std::move(p.group_names));
  if (!emit_program(root, flags, c->program, budget)) return stopped();
  if (!compute_start_hint(root, c->program.hint, budget)) return stopped();
  return Regex(std::move(c));
}

zw::Result<Regex, parse::Error> Regex::from_code_points(std::string_view wtf8, uint8_t flag_byte,
                                                        CompileBudget* budget) {
  Flags flags = Flags::from_byte(flag_byte);
  if (pattern_nesting_depth(wtf8, flags.unicode_sets) > kMaxNestingDepth) {
    return zw::Err(parse::Error{"regular expression is nested too deeply", false});
  }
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
