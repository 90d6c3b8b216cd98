// Regular-expression compile and match times beside node --jitless (bench/kallix/node_peer.mjs),
// in one run: the inputs are written to a temporary folder, both sides run the same cases on
// them, and the table gives each side's time and the ratio ours / node's. Also: steps per
// second, the time of the script budget's 200,000,000 steps, and the delay from a poll's stop
// to the return.
//
//   kallix_bench [--no-peer] [--min-ms N]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/parse.h"

namespace {

using Clock = std::chrono::steady_clock;

// Linear congruential generator with a fixed seed, so each text function yields the same text on
// each run. The state stays below 139968, so the product stays under 2^32. From 42 the first state
// is (42 * 3877 + 29573) % 139968 = 52439, and next(10000) returns 2439.
struct Rng {
  uint32_t s = 42;
  uint32_t next(uint32_t n) {
    s = (s * 3877 + 29573) % 139968;
    return s % n;
  }
};

std::string fasta(size_t n) {
  Rng r;
  std::string out;
  const char acgt[] = "acgt";
  // Cumulative shares out of 10000: a draw of 2439 is below 3029 and gives 'a', a draw of 5008
  // gives 'g'. The last bound lies above any draw, which is what ends the search below.
  const uint32_t cut[] = {3029, 5008, 6983, 10000};
  while (out.size() < n) {
    for (int i = 0; i < 60 && out.size() < n; ++i) {
      uint32_t v = r.next(10000), k = 0;
      while (v >= cut[k]) ++k;
      out += acgt[k];
    }
    // Comes after a cut-off last line too, so the text can end one byte past n: for 1 << 20 it has
    // 17189 full lines, then 47 letters and this newline.
    out += '\n';
  }
  return out;
}

std::string words_text(size_t n, bool with_links) {
  Rng r;
  // "the" stands here twice and so is drawn more often. The draw below uses the literal 18, which
  // must follow the length of this list.
  const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "hello", "world",
                         "message", "widget", "sandbox", "regular", "expression", "match", "the", "a"};
  std::string out;
  while (out.size() < n) {
    uint32_t k = r.next(100);
    if (with_links && k < 3) out += "user" + std::to_string(r.next(1000)) + "@example.com";
    else if (with_links && k < 6) out += "https://example.org/path/" + std::to_string(r.next(100000)) + "?q=1";
    else out += words[r.next(18)];
    out += r.next(12) == 0 ? "\n" : " ";
  }
  return out;
}

std::string log_text(size_t n) {
  Rng r;
  const char* levels[] = {"INFO", "WARN", "ERROR", "DEBUG"};
  std::string out;
  // The longest line, with ERROR, a five-digit request and three-digit milliseconds, takes 57
  // bytes, so nothing is cut off.
  char buf[128];
  while (out.size() < n) {
    std::snprintf(buf, sizeof buf, "2026-12-%02u %02u:%02u:%02u %s request %u served in %u ms\n", 1 + r.next(28),
                  r.next(24), r.next(60), r.next(60), levels[r.next(4)], r.next(100000), r.next(900));
    out += buf;
  }
  return out;
}

// The size n counts UTF-8 bytes, so the matcher sees fewer UTF-16 units than that. There are no
// newlines, only spaces between words.
std::string non_ascii_text(size_t n) {
  Rng r;
  const char* words[] = {"привет", "мир", "Γειά", "σου", "κόσμε", "héllo", "wörld", "naïve", "façade", "日本語",
                         "テキスト", "word", "ascii", "straße"};
  std::string out;
  while (out.size() < n) {
    out += words[r.next(14)];
    out += " ";
  }
  return out;
}

std::string chat_text(size_t n) {
  Rng r;
  // Several entries are one emoji made of many code points (joined family, flag, keycap, skin
  // tone), which the \p{RGI_Emoji} case has to take as whole sequences.
  const char* parts[] = {"hi", "there", "👍", "😀", "👨‍👩‍👧", "🇫🇷", "#️⃣", "ok", "lol", "привет", "👋🏽", "café",
                         "नमस्ते", "مرحبا", "ok!", "🙂", "see", "you", "tomorrow", "❤️"};
  std::string out;
  while (out.size() < n) {
    out += parts[r.next(20)];
    out += r.next(8) == 0 ? "\n" : " ";
  }
  return out;
}

struct Case {
  // Key of the result maps and first field of the peer's output, so it must be unique, without
  // spaces and at most 127 characters long.
  std::string name;
  std::string kind;  // "exec" or "compile"
  std::string pattern;
  std::string flags;
  std::string input;  // file name for exec
};

uint8_t flag_byte(const std::string& f) { return kallix::Flags::byte_of_letters(f); }

// Escapes quotes, backslashes and newlines, so \d goes out as \\d. Other control characters pass
// unchanged, so a pattern must not hold them.
std::string json_escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    if (c == '\n') {
      o += "\\n";
      continue;
    }
    o += c;
  }
  return o;
}

// CPU time of the process in milliseconds (the machine may be shared; both sides measure CPU).
double cpu_ms() {
  timespec ts;
  // This clock sums the CPU time of all threads of this process and leaves out child processes.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs fn until at least min_ms of CPU time passed; returns CPU nanoseconds per call.
template <typename F>
double time_per_call(F fn, double min_ms) {
  // The loop body runs before the test, so n is at least 1 at the division, even with min_ms 0.
  // The calls see 0, 1, 2 and so on; 600 calls in 300 ms give 500,000 ns per call.
  size_t n = 0;
  double t0 = cpu_ms(), elapsed = 0;
  do {
    fn(n++);
    elapsed = cpu_ms() - t0;
  } while (elapsed < min_ms);
  return elapsed * 1e6 / static_cast<double>(n);
}

// Counts matches as a global search does, by restarting at the end of the last one. Positions are
// bytes of text when ascii is set, otherwise units of u16.
size_t count_matches(const kallix::Regex& re, const std::string& text, bool ascii, const std::vector<uint16_t>& u16) {
  size_t count = 0, start = 0, len = ascii ? text.size() : u16.size();
  // The end position itself is tried as well, since an empty match can lie there.
  while (start <= len) {
    // A new budget for each search, so the script limit holds per match and not for the whole
    // text.
    kallix::ExecBudget b = kallix::ExecBudget::script_default();
    kallix::ExecResult r = ascii ? re.exec_ascii(reinterpret_cast<const uint8_t*>(text.data()), len, start, false, b)
                                 : re.exec_utf16(u16.data(), len, start, false, b);
    if (!r.matched()) break;
    ++count;
    // A match 3..7 continues at 7; an empty match 5..5 continues at 6, as it would otherwise be
    // found again forever.
    start = r.match->range.end == r.match->range.start ? r.match->range.end + 1 : r.match->range.end;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  bool peer = true;
  // Also written into cases.json, so the peer gets the same minimum. An argument that is not a
  // number reads as 0 and each of our cases then runs once.
  double min_ms = 300;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--no-peer")) peer = false;
    else if (!std::strcmp(argv[i], "--min-ms") && i + 1 < argc) min_ms = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--help")) {
      std::puts("usage: kallix_bench [--no-peer] [--min-ms N]");
      return 0;
    } else {
      std::fputs("usage: kallix_bench [--no-peer] [--min-ms N]\n", stderr);
      return 2;
    }
  }
  // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
  char dir_template[] = "/tmp/kallix_bench_XXXXXX";
  std::string dir = mkdtemp(dir_template);
  // The keys are both the file names and what Case::input refers to; a name missing here would
  // look up as an empty text.
  std::map<std::string, std::string> inputs = {{"fasta.txt", fasta(1 << 20)},          {"text.txt", words_text(1 << 20, true)},
                                               {"log.txt", log_text(1 << 20)},         {"nonascii.txt", non_ascii_text(1 << 20)},
                                               {"chat.txt", chat_text(1 << 20)}};
  // The temporary stream closes at the end of each statement, so the files are complete before
  // node starts. Binary mode keeps the bytes equal on both sides.
  for (auto& [name, text] : inputs) std::ofstream(dir + "/" + name, std::ios::binary) << text;

  std::vector<Case> cases;
  const char* dna[] = {"agggtaaa|tttaccct",         "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
                       "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
                       "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct"};
  for (int i = 0; i < 9; ++i) cases.push_back({"dna-" + std::to_string(i + 1), "exec", dna[i], "gi", "fasta.txt"});
  cases.push_back({"email", "exec", "[\\w.+-]+@[\\w-]+\\.[\\w.-]+", "g", "text.txt"});
  cases.push_back({"url", "exec", "https?:\\/\\/[^\\s/$.?#].[^\\s]*", "g", "text.txt"});
  cases.push_back({"log-line", "exec", "^(\\d{4}-\\d{2}-\\d{2}) (\\d{2}:\\d{2}:\\d{2}) (\\w+) (.*)$", "gm", "log.txt"});
  cases.push_back({"backref", "exec", "(\\w+)\\s+\\1", "gi", "text.txt"});
  cases.push_back({"word-utf16", "exec", "\\w+", "g", "nonascii.txt"});
  cases.push_back({"letters-u", "exec", "\\p{L}+", "gu", "chat.txt"});
  cases.push_back({"rgi-emoji-v", "exec", "\\p{RGI_Emoji}", "gv", "chat.txt"});
  cases.push_back({"letters-marks-u", "exec", "[\\p{L}\\p{M}]+", "gu", "chat.txt"});
  // Builds w0x?|w7919x?|w15838x? and so on: 102 alternatives in 1001 characters.
  std::string kb_pattern;
  for (int i = 0; kb_pattern.size() < 1000; ++i) {
    if (i) kb_pattern += '|';
    kb_pattern += 'w';
    kb_pattern += std::to_string(i * 7919);
    kb_pattern += "x?";
  }
  std::string kb_class = "[";
  for (int i = 0; kb_class.size() < 1000; ++i) {
    kb_class += i % 2 ? "\\u0" : "\\u1";
    kb_class += std::to_string(100 + i % 900);
  }
  kb_class += "]";
  cases.push_back({"compile-1kb", "compile", kb_pattern, "", ""});
  cases.push_back({"compile-1kb-class", "compile", kb_class, "u", ""});
  cases.push_back({"compile-emoji-minus-keycap", "compile", "[\\p{RGI_Emoji}--\\p{Emoji_Keycap_Sequence}]", "v", ""});
  cases.push_back({"compile-letters-iu", "compile", "[\\p{L}\\p{N}_]+", "iu", ""});
  cases.push_back({"compile-log-line", "compile", cases[11].pattern, "m", ""});
  cases.push_back({"compile-email", "compile", cases[9].pattern, "", ""});
  cases.push_back({"compile-dna", "compile", dna[1], "i", ""});

  {
    // The block closes the stream, which flushes cases.json before the peer reads it.
    std::ofstream js(dir + "/cases.json");
    js << "[\n";
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      js << "{\"name\":\"" << c.name << "\",\"kind\":\"" << c.kind << "\",\"pattern\":\"" << json_escape(c.pattern)
         << "\",\"flags\":\"" << c.flags << "\",\"input\":\"" << c.input << "\",\"min_ms\":" << min_ms << "}"
         << (i + 1 < cases.size() ? ",\n" : "\n");
    }
    js << "]\n";
  }

  std::map<std::string, double> ours;
  std::map<std::string, size_t> ours_count;
  for (const Case& c : cases) {
    uint8_t fb = flag_byte(c.flags);
    if (c.kind == "compile") {
      ours[c.name] = time_per_call([&](size_t i) {
        // Varied per call, as the peer does against its compilation cache.
        std::string p = c.pattern + "|q" + std::to_string(i);
        auto re = kallix::Regex::from_code_points(p, fb);
        // Keeps the optimiser from dropping a compile whose result is not used.
        benchmark::DoNotOptimize(re);
      }, min_ms);
      continue;
    }
    const std::string& text = inputs[c.input];
    bool ascii = true;
    // Read as unsigned char because a signed one would make bytes from 0x80 up negative, and they
    // would pass as ASCII.
    for (unsigned char ch : text) ascii = ascii && ch < 0x80;
    std::vector<uint16_t> u16;
    if (!ascii) {
      auto u = kallix::parse::decode_pattern(text, false);
      // Narrows each element to 16 bits, so the decoded elements must already be UTF-16 units.
      u16.assign(u.begin(), u.end());
    }
    // Compiled once outside the timed call, so an exec row measures matching alone.
    auto re = kallix::Regex::from_code_points(c.pattern, fb);
    if (!re) {
      std::fprintf(stderr, "%s: %s\n", c.name.c_str(), re.error().message.c_str());
      return 1;
    }
    ours[c.name] = time_per_call([&](size_t) { ours_count[c.name] = count_matches(*re, text, ascii, u16); }, min_ms);
  }

  std::map<std::string, double> node;
  std::map<std::string, size_t> node_count;
  if (peer) {
    // With node absent the shell's message is discarded and no row can be read, so the table shows
    // dashes for the peer.
    std::string cmd = "node --jitless " ZW_SOURCE_DIR "/bench/kallix/node_peer.mjs " + dir + " 2>/dev/null";
    if (FILE* f = popen(cmd.c_str(), "r")) {
      char name[128];
      double ns;
      size_t count;
      while (std::fscanf(f, "%127s %lf %zu", name, &ns, &count) == 3) {
        node[name] = ns;
        node_count[name] = count;
      }
      // Waits for node to exit, so the folder is no longer in use when it is removed at the end.
      pclose(f);
    }
  }

  std::printf("%-28s %14s %14s %8s %10s\n", "case", "kallix us", "node us", "ratio", "matches");
  double log_sum = 0, worst = 0;
  int n = 0;
  for (const Case& c : cases) {
    double a = ours[c.name] / 1000, b = node.count(c.name) ? node[c.name] / 1000 : 0;
    std::string m = c.kind == "exec" ? std::to_string(ours_count[c.name]) : "-";
    // Differing counts mean the two sides did not do the same work, so the row shows both, as in
    // "120 (node 118)".
    if (b > 0 && c.kind == "exec" && node_count[c.name] != ours_count[c.name]) m += " (node " + std::to_string(node_count[c.name]) + ")";
    if (b > 0) {
      double ratio = a / b;
      // Summed as logarithms for the geometric mean, where ratios of 0.5 and 2 cancel out to 1.
      log_sum += std::log(ratio);
      worst = std::max(worst, ratio);
      ++n;
      std::printf("%-28s %14.1f %14.1f %8.2f %10s\n", c.name.c_str(), a, b, ratio, m.c_str());
    } else {
      std::printf("%-28s %14.1f %14s %8s %10s\n", c.name.c_str(), a, "-", "-", m.c_str());
    }
  }
  if (n) std::printf("geometric mean ratio %.2f, worst %.2f over %d rows\n", std::exp(log_sum / n), worst, n);

  // Steps per second: /(a+)+$/ burns the whole script budget.
  {
    auto re = *kallix::Regex::from_code_points("(a+)+$", 0);
    // The final b keeps $ from matching after the run of a's, and 40 of them split into groups in
    // 2^39 ways, far more than the budget has steps.
    std::string s = std::string(40, 'a') + "b";
    double t0 = cpu_ms();
    auto r = re.exec_ascii(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 0, false, kallix::ExecBudget::script_default());
    double ms = cpu_ms() - t0;
    // The rate takes all 200 million steps as done, so it holds only if the budget ran out: 400 ms
    // would give 500 M steps/s.
    std::printf("200,000,000 steps: %.0f ms CPU (%s), %.0f M steps/s; CPU limit per call 500 ms\n", ms,
                r.stopped() ? kallix::stop_reason_name(r.stop) : "no stop", 200.0 / (ms / 1000));
  }
  // Memory of a 1 MiB literal's compile: the bytes the compile counts (tree and program) at
  // their peak, and the compiled program's size, both against the pattern's length.
  {
    std::string literal(1 << 20, 'a');
    for (size_t i = 0; i < literal.size(); i += 7) literal[i] = 'b';
    kallix::CompileBudget budget;
    double t0 = cpu_ms();
    auto re = kallix::Regex::from_code_points(literal, 0, &budget);
    double ms = cpu_ms() - t0;
    if (!re) return 1;
    // The pattern is 1 MiB long, so a size in MiB is also its multiple of the pattern's length.
    double mib = 1 << 20;
    std::printf("1 MiB literal: compile %.0f ms CPU, counted peak %.1f MiB, program %.1f MiB\n", ms,
                budget.peak_bytes() / mib, re->byte_size() / mib);
  }
  // Delay from a poll's stop to the return.
  {
    auto re = *kallix::Regex::from_code_points("(a+)+$", 0);
    std::string s = std::string(40, 'a') + "b";
    Clock::time_point stop_at;
    int polls = 0;
    kallix::ExecBudget b = kallix::ExecBudget::script_default();
    // Holds references to polls and stop_at, which must outlive the search. The hundredth call
    // notes the time and asks for the stop, so the figure needs a search long enough to reach it.
    b.poll = [&] {
      if (++polls < 100) return false;
      stop_at = Clock::now();
      return true;
    };
    re.exec_ascii(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 0, false, b);
    // Wall time here, unlike the CPU time above, since the delay is what a waiting caller would
    // see.
    double us = std::chrono::duration<double, std::micro>(Clock::now() - stop_at).count();
    std::printf("poll stop to return: %.1f us\n", us);
  }
  std::string rm = "rm -rf " + dir;
  if (std::system(rm.c_str()) != 0) return 1;
  return 0;
}
