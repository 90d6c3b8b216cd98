// brontal side by side with node's BigInt on the same operands: multiplication (n × n bits),
// division (2n by n bits), decimal text (n bits) and parsing it back, from 1,000 bits to the
// largest a script can reach (BigInts stop at 2^20 bits, so a product of two 2^19-bit numbers and
// a 2^20-bit dividend are the largest operations there) and on to 2^21-bit operands, whose
// products of 2^22 bits the library's own callers can still ask for. Operands go to a file that node_bigint.mjs times in node; the
// rounds alternate between node and brontal and each figure is the median of its rounds.
// usage: brontal_node_compare [--rounds N] [--node PATH]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/brontal/convert.h"

#include "random_operands.h"

namespace {

using brontal::BigUint;
using brontal::Digit;
using Clock = std::chrono::steady_clock;

using brontal_bench::random_bits;

struct Operands {
  uint64_t bits;
  BigUint a, b, a2;
  std::string text;
};

// Microseconds per call, doubling the repetitions until a batch lasts 30 ms.
template <typename F>
double time_us(F&& run) {
  for (long reps = 1;; reps *= 2) {
    auto t0 = Clock::now();
    for (long i = 0; i < reps; ++i) run();
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (us >= 30000 || reps >= (1L << 24)) return us / static_cast<double>(reps);
  }
}

constexpr int kOps = 4;
const char* const kOpNames[kOps] = {"mul", "div", "decimal", "parse"};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  std::string node = "node";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--node") == 0 && i + 1 < argc) {
      node = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: brontal_node_compare [--rounds N] [--node PATH]\n");
      return 0;
    } else {
      std::fprintf(stderr, "usage: brontal_node_compare [--rounds N] [--node PATH]\n");
      return 2;
    }
  }
  const uint64_t sizes[] = {1000, 10000, 100000, 524288, 1000000, 2097152};
  std::vector<Operands> ops;
  for (uint64_t bits : sizes) {
    Operands o{bits, random_bits(bits, 1), random_bits(bits, 2), random_bits(2 * bits, 3), {}};
    o.text = o.a.to_string();
    ops.push_back(std::move(o));
  }
  char path[] = "/tmp/brontal_operands_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    std::perror("brontal_node_compare: mkstemp");
    return 1;
  }
  FILE* f = fdopen(fd, "w");
  for (const Operands& o : ops) {
    std::fprintf(f, "%llu %s %s %s\n", static_cast<unsigned long long>(o.bits), (*brontal::radix_text(o.a, 16)).c_str(),
                 (*brontal::radix_text(o.b, 16)).c_str(), (*brontal::radix_text(o.a2, 16)).c_str());
  }
  std::fclose(f);

  // times[engine][size][op] over rounds.
  std::map<uint64_t, std::vector<double>> node_times[kOps], own_times[kOps];
  std::string script = std::string(ZW_SOURCE_DIR) + "/bench/brontal/node_bigint.mjs";
  for (int r = 0; r < rounds; ++r) {
    std::string cmd = node + " " + script + " " + path;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
      std::fprintf(stderr, "brontal_node_compare: cannot run %s\n", node.c_str());
      std::remove(path);
      return 1;
    }
    unsigned long long bits;
    double t[kOps];
    while (std::fscanf(p, "%llu %lf %lf %lf %lf", &bits, &t[0], &t[1], &t[2], &t[3]) == 5) {
      for (int k = 0; k < kOps; ++k) node_times[k][bits].push_back(t[k]);
    }
    if (pclose(p) != 0) {
      std::fprintf(stderr, "brontal_node_compare: node failed (is it installed?)\n");
      std::remove(path);
      return 1;
    }
    for (const Operands& o : ops) {
      own_times[0][o.bits].push_back(time_us([&] { (void)brontal::mul(o.a, o.b); }));
      own_times[1][o.bits].push_back(time_us([&] { (void)brontal::div_rem_ref(o.a2, o.b); }));
      own_times[2][o.bits].push_back(time_us([&] { (void)o.a.to_string(); }));
      own_times[3][o.bits].push_back(time_us([&] { (void)BigUint::from_str_radix(o.text, 10); }));
    }
  }
  std::remove(path);

  std::printf("microseconds per operation, median of %d rounds; ratio = node / brontal (above 1: brontal faster)\n",
              rounds);
  std::printf("%-8s %10s %14s %14s %8s\n", "op", "bits", "brontal", "node", "ratio");
  for (int k = 0; k < kOps; ++k) {
    for (uint64_t bits : sizes) {
      if (node_times[k][bits].empty()) continue;
      double own = median(own_times[k][bits]);
      double peer = median(node_times[k][bits]);
      std::printf("%-8s %10llu %14.3f %14.3f %8.2f\n", kOpNames[k], static_cast<unsigned long long>(bits), own, peer,
                  peer / own);
    }
  }
  return 0;
}
