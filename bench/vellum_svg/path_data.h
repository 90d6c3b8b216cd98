#pragma once
// The path data of the parsing benchmark: a deterministic mix of absolute and relative moves,
// lines, curves, smooth curves and arcs, about `bytes` long. path_parser_peer.mjs builds the
// same text with the same generator.
#include <cstdint>
#include <string>

inline std::string bench_path_data(size_t bytes) {
  uint32_t seed = 12345;
  auto next = [&]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 1000;
  };
  auto num = [&]() {
    const uint32_t v = next();
    return std::to_string(v / 10) + "." + std::to_string(v % 10);
  };
  std::string s = "M0 0";
  while (s.size() < bytes) {
    switch (next() % 6) {
      case 0: s += " L" + num() + " " + num(); break;
      case 1: s += " l" + num() + "," + num(); break;
      case 2: s += " C" + num() + " " + num() + " " + num() + " " + num() + " " + num() + " " + num(); break;
      case 3: s += " s" + num() + " " + num() + " " + num() + " " + num(); break;
      case 4: s += " A" + num() + " " + num() + " 0 0 1 " + num() + " " + num(); break;
      default: s += " q" + num() + " " + num() + " " + num() + " " + num(); break;
    }
  }
  return s;
}
