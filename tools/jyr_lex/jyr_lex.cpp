// jyr-lex FILE: prints the token stream of a JavaScript file as the script lexer reads it, one
// token per line ("Kind start end"), then the first diagnostic, if any ("error: message start end").
// --module reads the file as a module. The exit status is 0 without a diagnostic, 1 with one, 2
// when the file cannot be read.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

int main(int argc, char** argv) {
  const char* path = nullptr;
  jyr_span::SourceType type = jyr_span::SourceType::script();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0) {
      type = jyr_span::SourceType::module();
    } else if (!path) {
      path = argv[i];
    } else {
      path = nullptr;
      break;
    }
  }
  if (!path) {
    std::fprintf(stderr, "usage: jyr-lex [--module] FILE\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "jyr-lex: cannot read %s\n", path);
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  jyr_allocator::Allocator alloc;
  jyr_parser::TokenStream out = jyr_parser::tokenize(alloc, text, type);
  std::string buf;
  buf.reserve(out.tokens.size() * 24);
  for (const auto& t : out.tokens) {
    buf.append(jyr_syntax::kind_name(t.kind));
    buf.push_back(' ');
    buf.append(std::to_string(t.start));
    buf.push_back(' ');
    buf.append(std::to_string(t.end));
    buf.push_back('\n');
  }
  std::fwrite(buf.data(), 1, buf.size(), stdout);
  if (out.errors.empty()) return 0;
  const auto& first = out.errors.front();
  std::string line = "error: " + first.display();
  if (first.labels() && !first.labels()->empty()) {
    const auto& l = first.labels()->front();
    line += " " + std::to_string(l.offset) + " " + std::to_string(l.offset + l.length);
  }
  std::printf("%s\n", line.c_str());
  return 1;
}
