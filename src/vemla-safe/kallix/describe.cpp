/*
 * Compiles the pattern for its program and start hint, then parses it a second time, because a
 * compiled `Regex` keeps no tree to print. An error from either step becomes the whole output.
 */
#include "vemla-safe/kallix/describe.h"

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/optimizer.h"
#include "vemla-safe/kallix/parse.h"

namespace kallix {

std::string describe_compile(std::string_view pattern, uint8_t flag_byte) {
  auto re = Regex::from_code_points(pattern, flag_byte);
  if (!re) return "error: " + re.error().message + "\n";
  Flags flags = Flags::from_byte(flag_byte);
  auto parsed = parse::parse_pattern(parse::decode_pattern(pattern, flags.unicode), flags, nullptr);
  if (!parsed) return "error: " + parsed.error().message + "\n";
  ir::Regex& tree = *parsed->tree;
  // Done before the first dump, so both printed trees show lookbehind bodies in matching order.
  if (parsed->has_lookbehind) ir::reverse_cats(tree.root);
  std::string out = "-- parsed\n" + ir::dump(tree.root, tree.group_names);
  // Rewrites the tree in place, so the parsed form must already be dumped.
  optimizer::optimize(tree, nullptr);
  out += "-- optimized\n" + ir::dump(tree.root, tree.group_names);
  const Program& p = re->program();
  out += "-- program (" + std::to_string(re->groups()) + " groups, " + std::to_string(re->loops()) + " loops)\n";
  out += p.listing();
  out += "-- start hint: " + p.start_hint.debug() + (p.leading_run ? " (leading run)" : "") + "\n";
  return out;
}

}  // namespace kallix
