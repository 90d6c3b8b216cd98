// jyr-check [--module] [--scopes] FILE: parses a script (or a module), runs the semantic analysis
// and prints "OK" or the first diagnostic's message; --scopes prints the analysis tables instead
// of "OK".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/jyr/jyr_semantic/dump.h"

namespace {

constexpr const char* kUsage =
    "usage: jyr-check [--module] [--scopes] FILE\n"
    "  Parses FILE as a script (or a module with --module), analyses its scopes, symbols and\n"
    "  references, and prints OK or the first diagnostic's message.\n"
    "  --scopes  print the scope, symbol and reference tables instead of OK\n";

}  // namespace

int main(int argc, char** argv) {
  bool module = false, scopes = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--module") == 0) {
      module = true;
    } else if (std::strcmp(argv[i], "--scopes") == 0) {
      scopes = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "jyr-check: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    } else if (path) {
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      path = argv[i];
    }
  }
  if (!path) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "jyr-check: cannot read %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "jyr-check: cannot read %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  jyr_allocator::Allocator alloc;
  const jyr_span::SourceType type = module ? jyr_span::SourceType::module() : jyr_span::SourceType::script();
  jyr_parser::ParseResult parsed = jyr_parser::parse(alloc, text, type);
  if (!parsed.errors.empty()) {
    std::printf("%s\n", std::string(parsed.errors[0].message()).c_str());
    return 1;
  }
  const jyr_semantic::Stats counted = jyr_semantic::Stats::count(*parsed.program);
  jyr_semantic::SemanticBuilder builder;
  builder.check_syntax_error = true;
  jyr_semantic::SemanticBuildResult result = std::move(builder).build(*parsed.program);
  if (!result.errors.empty()) {
    std::printf("%s\n", std::string(result.errors[0].message()).c_str());
    return 1;
  }
  if (scopes) std::fputs(jyr_semantic::dump_semantic(result.semantic, counted).c_str(), stdout);
  else std::printf("OK\n");
  return 0;
}
