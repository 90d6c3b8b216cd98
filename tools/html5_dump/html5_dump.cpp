// html5-dump: parses HTML and prints the tree in the html5lib tree-construction format.
//
//   html5-dump [--fragment CONTEXT] [FILE]     (standard input without FILE)
//
// CONTEXT is a tag name, optionally prefixed by "svg " or "math " (for example "svg path").

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <fstream>
#include <string>

#include "vellum/html5/parser.h"
#include "vellum/html5/test_format.h"

using namespace vellum::html5;

int main(int argc, char** argv) {
  ParseOptions opts;
  bool fragment = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fragment") == 0 && i + 1 < argc) {
      std::string ctx = argv[++i];
      fragment = true;
      if (ctx.rfind("svg ", 0) == 0) {
        opts.context_namespace = kNsSvg;
        ctx = ctx.substr(4);
      } else if (ctx.rfind("math ", 0) == 0) {
        opts.context_namespace = kNsMathml;
        ctx = ctx.substr(5);
      }
      opts.context_tag = html5_tagn_enum(ctx);
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs("usage: html5-dump [--fragment CONTEXT] [FILE]\n", stdout);
      return 0;
    } else {
      path = argv[i];
    }
  }
  std::string input;
  if (path != nullptr) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "html5-dump: cannot read %s\n", path);
      return 1;
    }
    input.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  } else {
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  ParseOutput out = html5_parse_with_options(opts, input);
  write_tree(out, input, fragment,
             [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); });
  if (out.limit_hit) std::fputs("# a parse limit was reached\n", stderr);
  return 0;
}
