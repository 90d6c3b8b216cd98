// jyr-parse [--module] [--dump] FILE: parses a script (or a module) and prints "OK" or the first
// diagnostic's message; --dump prints the syntax tree as S-expressions instead of "OK".
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/dump.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"

int main(int argc, char** argv) {
  bool module = false, dump = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0) module = true;
    else if (std::strcmp(argv[i], "--dump") == 0) dump = true;
    else path = argv[i];
  }
  if (!path) {
    std::fprintf(stderr, "usage: jyr-parse [--module] [--dump] FILE\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "jyr-parse: cannot read %s\n", path);
    return 2;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  jyr_allocator::Allocator alloc;
  jyr_parser::ParseResult r = jyr_parser::parse(
      alloc, text, module ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
  if (!r.errors.empty()) {
    std::printf("%s\n", std::string(r.errors[0].message()).c_str());
    return 1;
  }
  if (dump) std::printf("%s\n", jyr_parser::dump_program(*r.program).c_str());
  else std::printf("OK\n");
  return 0;
}
