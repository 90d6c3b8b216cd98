// html5-tokens: prints the tokens of HTML in the html5lib tokenizer test format (a JSON array;
// consecutive characters merged).
//
//   html5-tokens [--state NAME] [--last-start-tag TAG] [FILE]
//
// NAME is one of "Data state", "PLAINTEXT state", "RCDATA state", "RAWTEXT state",
// "Script data state", "CDATA section state".

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "vellum/html5/test_format.h"
#include "vellum/html5/tokenizer.h"

using namespace vellum::html5;

int main(int argc, char** argv) {
  uint32_t state = tok_state::Data;
  TagId last = tag::none;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--state") == 0 && i + 1 < argc) {
      std::string s = argv[++i];
      if (s == "PLAINTEXT state") state = tok_state::Plaintext;
      else if (s == "RCDATA state") state = tok_state::Rcdata;
      else if (s == "RAWTEXT state") state = tok_state::Rawtext;
      else if (s == "Script data state") state = tok_state::ScriptData;
      else if (s == "CDATA section state") state = tok_state::CdataSection;
      else if (s != "Data state") {
        std::fprintf(stderr, "html5-tokens: unknown state %s\n", s.c_str());
        return 2;
      }
    } else if (std::strcmp(argv[i], "--last-start-tag") == 0 && i + 1 < argc) {
      last = html5_tagn_enum(argv[++i]);
    } else {
      path = argv[i];
    }
  }
  std::string input;
  if (path != nullptr) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "html5-tokens: cannot read %s\n", path);
      return 1;
    }
    input.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  } else {
    input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  write_tokens_json(input, state, last,
                    [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); });
  std::fputc('\n', stdout);
  return 0;
}
