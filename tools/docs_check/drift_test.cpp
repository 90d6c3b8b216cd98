// The documents of docs/ against the code: every table of kinds, keys, operations, reason codes
// and diagnostic kinds lists exactly what the code's own table lists, the configuration keys'
// types and defaults are what the real decoder does with each key, the texts they quote are
// what the code writes, and every example frame, message, batch and payload goes through the
// real decoder.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cpu_budget/cpu_budget.h"
#include "docs_check/markdown.h"
#include "document/breakers.h"
#include "engine/config/config.h"
#include "engine/death_texts.h"
#include "engine/script_contexts.h"
#include "helper/stop_reasons.h"
#include "helper/wire.h"
#include "json/parse.h"
#include "remote/frame.h"
#include "remote/messages.h"
#include "remote/state.h"
#include "renderer/core.h"
#include "sdk_policy/reasons.h"
#include "sdk_policy/theme.h"
#include "shadow/document.h"
#include "shadow/test_support.h"
#include "stream/diagnostics.h"
#include "stream/end_texts.h"
#include "stream/frame_reader.h"
#include "stream/kind.h"
#include "stream/memory_stream.h"
#include "wire/paint_fields.h"

namespace zw_docs {
namespace {

std::string read_doc(const std::string& name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/docs/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The documents with checked tables and examples.
const char* const kDocs[] = {"README.md", "helper.md", "stream.md",  "hosting.md", "bundles.md",
                             "dom-ops.md", "config.md", "sdk.md", "limits.md"};

// The cells of one column of the table headed `first` in `doc`, code spans unwrapped; several
// columns are joined by single spaces.
std::vector<std::string> documented(const std::string& doc, std::string_view first,
                                    std::vector<size_t> columns = {0}) {
  const std::vector<Table> all = tables(read_doc(doc));
  const Table* table = table_headed(all, first);
  EXPECT_NE(table, nullptr) << doc << " has no table headed \"" << first << "\"";
  std::vector<std::string> names;
  if (table == nullptr) return names;
  for (const auto& row : table->rows) {
    std::string joined;
    for (const size_t c : columns) {
      joined += (joined.empty() ? "" : " ") + (c < row.size() ? code_of(row[c]) : std::string("?"));
    }
    names.push_back(joined);
  }
  return names;
}

template <size_t N>
std::vector<std::string> listed(const std::string_view (&table)[N]) {
  return std::vector<std::string>(std::begin(table), std::end(table));
}

TEST(DocsDrift, TheComparisonFindsAPlantedMissingOrExtraEntry) {
  struct Case {
    std::vector<std::string> documented;
    std::vector<std::string> coded;
    std::string drift;
  };
  const Case cases[] = {
      {{"el", "rm"}, {"el", "rm"}, ""},
      {{"rm", "el"}, {"el", "rm"}, ""},  // order is the documents' own
      {{"el"}, {"el", "rm"}, "missing: rm"},
      {{"el", "rm", "mv"}, {"el", "rm"}, "extra: mv"},
      {{"el", "rm", "rm"}, {"el", "rm"}, "extra: rm"},
      {{"1 OpenPlain issss"}, {"1 OpenPlain isss"}, "missing: 1 OpenPlain isss; extra: 1 OpenPlain issss"},
      {{}, {"el"}, "missing: el"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(compare_lists(c.documented, c.coded)), c.drift) << c.drift;
  }
}

TEST(DocsDrift, TablesAndBlocksAreReadAsTheDocumentsWriteThem) {
  const std::string md =
      "text\n"
      "| op | fields |\n"
      "|---|---|\n"
      "| `el` | `id`, `tag` |\n"
      "| `a|b` | x |\n"
      "after\n"
      "```frame helper\n"
      "| not | a table |\n"
      "|---|---|\n"
      "```\n";
  const std::vector<Table> all = tables(md);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].line, 2u);
  ASSERT_EQ(all[0].rows.size(), 2u);
  EXPECT_EQ(code_of(all[0].rows[0][0]), "el");
  EXPECT_EQ(all[0].rows[0][1], "`id`, `tag`");
  EXPECT_EQ(code_of(all[0].rows[1][0]), "a|b");
  const std::vector<Block> found = blocks(md);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].info, "frame helper");
  EXPECT_EQ(found[0].body, "| not | a table |\n|---|---|\n");
  EXPECT_EQ(table_headed(all, "fields"), nullptr);
}

// ---- Tables ----

TEST(DocsDrift, StreamKinds) {
  std::vector<std::string> coded;
#define ZW_DOC_ROW(name, byte, letters, side, connection, streams)                               \
  coded.push_back(std::to_string(byte) + " " #name " " +                                         \
                  (std::string(letters).empty() ? std::string("-") : std::string(letters)) +     \
                  (std::string(#side) == "Host" ? " application" : " helper") +                  \
                  ((connection) ? " connection" : " runtime") +                                  \
                  (std::string(#streams) == "Both"    ? " both"                                  \
                   : std::string(#streams) == "Plain" ? " plain"                                 \
                                                      : " hosting"));
  ZW_STREAM_KINDS(ZW_DOC_ROW)
#undef ZW_DOC_ROW
  const Drift drift = compare_lists(documented("stream.md", "kind", {0, 1, 2, 3, 4, 5}), coded);
  EXPECT_TRUE(drift.none()) << describe(drift);
}

TEST(DocsDrift, RendererMessageKinds) {
  std::vector<std::string> coded;
#define ZW_DOC_ROW(name, byte) coded.push_back(std::to_string(byte) + " " #name);
  ZW_REMOTE_KINDS(ZW_DOC_ROW)
#undef ZW_DOC_ROW
  const Drift drift = compare_lists(documented("hosting.md", "byte", {0, 1}), coded);
  EXPECT_TRUE(drift.none()) << describe(drift);
}

TEST(DocsDrift, HelperWireKinds) {
  std::vector<std::string> coded;
#define ZW_DOC_ROW(name, byte) coded.push_back(std::to_string(byte) + " " #name);
  ZW_HELPER_WIRE_KINDS(ZW_DOC_ROW)
#undef ZW_DOC_ROW
  const Drift drift = compare_lists(documented("hosting.md", "second byte", {0, 1}), coded);
  EXPECT_TRUE(drift.none()) << describe(drift);
}

TEST(DocsDrift, DomOperations) {
  const Drift drift = compare_lists(documented("dom-ops.md", "op"), listed(zwidget_shadow::kOpNames));
  EXPECT_TRUE(drift.none()) << describe(drift);
}

// ---- The paint record's fields ----

// "BIT NAME TYPE BYTES" of each row of the paint record's field table (headed "bit"), code spans
// unwrapped.
std::vector<std::string> paint_field_rows(const std::vector<Table>& all) {
  std::vector<std::string> rows;
  const Table* table = table_headed(all, "bit");
  if (table == nullptr) return rows;
  for (const auto& row : table->rows) {
    std::string joined;
    for (size_t c = 0; c < 4; ++c) {
      joined += (c ? " " : "") + (c < row.size() ? code_of(row[c]) : std::string("?"));
    }
    rows.push_back(joined);
  }
  return rows;
}

// The same rows from the encoder's own table; a counted field's bytes are "counted".
std::vector<std::string> coded_paint_fields() {
  std::vector<std::string> rows;
  for (const zwidget_wire::codec::PaintField& f : zwidget_wire::codec::kPaintFields) {
    const std::string bytes =
        f.bytes == zwidget_wire::codec::kCountedBytes ? "counted" : std::to_string(f.bytes);
    rows.push_back(std::to_string(f.bit) + " " + std::string(f.name) + " " + std::string(f.type) +
                   " " + bytes);
  }
  return rows;
}

TEST(DocsDrift, ThePaintFieldComparisonFindsAPlantedWrongRow) {
  struct Case {
    const char* row;  // the documented row of bit 5
    std::string drift;
  };
  const Case cases[] = {
      {"| 5 | `width` | `f32` | 4 | line width |", ""},
      {"| 5 | `width` | `u32` | 4 | line width |", "missing: 5 width f32 4; extra: 5 width u32 4"},
      {"| 5 | `width` | `f32` | 8 | line width |", "missing: 5 width f32 4; extra: 5 width f32 8"},
      {"| 5 | `size` | `f32` | 4 | line width |", "missing: 5 width f32 4; extra: 5 size f32 4"},
      {"| 6 | `width` | `f32` | 4 | line width |", "missing: 5 width f32 4; extra: 6 width f32 4"},
  };
  for (const Case& c : cases) {
    // The code's own table written as the documents write it, with the planted row for bit 5.
    std::string md = "| bit | field | type | bytes | meaning |\n|---|---|---|---|---|\n";
    for (const zwidget_wire::codec::PaintField& f : zwidget_wire::codec::kPaintFields) {
      const std::string bytes =
          f.bytes == zwidget_wire::codec::kCountedBytes ? "counted" : std::to_string(f.bytes);
      md += f.bit == 5 ? std::string(c.row)
                       : "| " + std::to_string(f.bit) + " | `" + std::string(f.name) + "` | `" +
                             std::string(f.type) + "` | " + bytes + " | x |";
      md += "\n";
    }
    EXPECT_EQ(describe(compare_lists(paint_field_rows(tables(md)), coded_paint_fields())), c.drift)
        << c.row;
  }
}

TEST(DocsDrift, PaintRecordFields) {
  const std::vector<std::string> rows = paint_field_rows(tables(read_doc("hosting.md")));
  EXPECT_FALSE(rows.empty()) << "hosting.md has no table headed \"bit\"";
  const Drift drift = compare_lists(rows, coded_paint_fields());
  EXPECT_TRUE(drift.none()) << describe(drift);
}

TEST(DocsDrift, ConfigurationKeys) {
  struct Case {
    const char* header;
    std::vector<std::string> coded;
  };
  const Case cases[] = {
      {"key", listed(zwidget_engine::kConfigKeys)},
      {"context key", listed(zwidget_engine::kContextKeys)},
      {"viewer key", listed(zwidget_engine::kViewerKeys)},
      {"start key", listed(zwidget_engine::kHostedStartKeys)},
      {"theme key", listed(zwidget_engine::kThemeKeys)},
      {"area key", listed(zwidget_engine::kSafeAreaKeys)},
      {"data key", listed(zwidget_engine::kDataKeys)},
      {"storage key", listed(zwidget_engine::kStorageKeys)},
  };
  for (const Case& c : cases) {
    const Drift drift = compare_lists(documented("config.md", c.header), c.coded);
    EXPECT_TRUE(drift.none()) << c.header << ": " << describe(drift);
  }
}

TEST(DocsDrift, FontMetrics) {
  std::vector<std::string> coded;
  for (size_t i = 0; i < std::size(zwidget_wire::kFontMetricNames); ++i) {
    coded.push_back(std::to_string(i) + " " + std::string(zwidget_wire::kFontMetricNames[i]));
  }
  const Drift drift = compare_lists(documented("hosting.md", "metric", {0, 1}), coded);
  EXPECT_TRUE(drift.none()) << describe(drift);
}

// ---- The stream's end texts ----
//
// The documented end texts are the reader's table of them, letters and all; and what the real
// reader says of a frame made to break each rule is a text of that table: the table writes the
// numbers that vary as single capital letters, the reader writes them in decimal, and both are
// read with every number and every such letter as "#".

std::string numbers_as_marks(std::string_view text, bool letters) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto word_edge = [&](size_t at) {
      return at >= text.size() || !std::isalnum(static_cast<unsigned char>(text[at]));
    };
    const bool at_start = i == 0 || word_edge(i - 1);
    if (letters && at_start && std::isupper(static_cast<unsigned char>(text[i])) && word_edge(i + 1)) {
      out += '#';
      continue;
    }
    if (!letters && std::isdigit(static_cast<unsigned char>(text[i]))) {
      while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
      out += '#';
      continue;
    }
    out += text[i];
  }
  return out;
}

zw::Bytes le32_bytes(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// A frame of `runtime`, `kind` and the raw field bytes `fields`.
zw::Bytes raw_frame(uint32_t runtime, zwidget_stream::Kind::Id kind, const zw::Bytes& fields) {
  zw::Bytes out = le32_bytes(uint32_t(5 + fields.size()));
  const zw::Bytes id = le32_bytes(runtime);
  out.insert(out.end(), id.begin(), id.end());
  out.push_back(zwidget_stream::Kind(kind).to_u8());
  out.insert(out.end(), fields.begin(), fields.end());
  return out;
}

std::string first_error(const zw::Bytes& bytes, zwidget_stream::Side from) {
  zwidget_stream::MemoryStream stream(bytes);
  zwidget_stream::FrameReader reader(stream, from);
  for (;;) {
    auto next = reader.next(zwidget_stream::kFrameBound);
    if (!next.ok()) return next.error();
    if (!next.value()) return "no error";
  }
}

TEST(DocsDrift, StreamEndTexts) {
  using zwidget_stream::Kind;
  using zwidget_stream::Side;
  const zw::Bytes i64_zero(8, 0);
  const zw::Bytes i64_big = {0, 0, 0, 0, 1, 0, 0, 0};  // 2^32, outside int
  const zw::Bytes empty_str = le32_bytes(0);
  zw::Bytes probe_zero = i64_zero;
  probe_zero.insert(probe_zero.end(), empty_str.begin(), empty_str.end());
  zw::Bytes activation = empty_str;
  activation.insert(activation.end(), i64_big.begin(), i64_big.end());
  zw::Bytes binary_without = empty_str;
  binary_without.push_back(0);
  const zw::Bytes one_byte = le32_bytes(1);
  binary_without.insert(binary_without.end(), one_byte.begin(), one_byte.end());
  binary_without.push_back('x');
  zw::Bytes past_bound = le32_bytes(zwidget_stream::kFrameBound + 1);
  zw::Bytes cut = raw_frame(1, Kind::Stop, empty_str);
  cut.pop_back();
  const zw::Bytes cases[] = {
      le32_bytes(4),
      past_bound,
      {5, 0, 0, 0, 1, 0, 0, 0, 23},
      raw_frame(1, Kind::Died, empty_str),
      raw_frame(1, Kind::OpenPlain, {}),
      raw_frame(0, Kind::OpenRuntime, {}),
      raw_frame(1, Kind::Visible, {2}),
      raw_frame(1, Kind::Stop, {1, 0}),
      raw_frame(1, Kind::OpenRuntime, {0}),
      raw_frame(1, Kind::ActivationEvent, activation),
      raw_frame(1, Kind::Probe, probe_zero),
      raw_frame(1, Kind::QueryAnswer, binary_without),
      {5, 0},
      cut,
  };
  // The documents list every text of the table.
  const Drift drift = compare_lists(documented("stream.md", "end text"), listed(zwidget_stream::kEndTexts));
  EXPECT_TRUE(drift.none()) << describe(drift);
  // The reader says them: a frame for each text of the table, and no other text.
  std::vector<std::string> said;
  for (const zw::Bytes& bytes : cases) said.push_back(numbers_as_marks(first_error(bytes, Side::Host), false));
  std::vector<std::string> tabled;
  for (const std::string_view text : zwidget_stream::kEndTexts) {
    tabled.push_back(numbers_as_marks(numbers_as_marks(text, true), false));
  }
  const Drift unsaid = compare_lists(said, tabled);
  EXPECT_TRUE(unsaid.none()) << "texts no frame brings (missing) or outside the table (extra): "
                              << describe(unsaid);
}

TEST(DocsDrift, SdkReasonAndErrorCodes) {
  Drift drift = compare_lists(documented("sdk.md", "reason code"),
                              listed(zwidget_sdk_policy::kReportReasons));
  EXPECT_TRUE(drift.none()) << "reason codes: " << describe(drift);
  drift = compare_lists(documented("sdk.md", "error code"), listed(zwidget_sdk_policy::kErrorCodes));
  EXPECT_TRUE(drift.none()) << "error codes: " << describe(drift);
}

// ---- Texts the documents quote ----
//
// A text the code writes (a limit's death text, a throttling report, a violation, a stop reason,
// a height bound) stands in the documents as the code's own function, constant or table writes
// it, so a text changed in the code and not in the documents, or the other way round, fails
// here. The documents wrap their lines, so a text is looked for with every run of spaces and
// line feeds read as one space.

std::string one_line(std::string_view markdown) {
  std::string out;
  for (const char c : markdown) {
    const bool space = c == ' ' || c == '\n';
    if (space && !out.empty() && out.back() == ' ') continue;
    out += space ? ' ' : c;
  }
  return out;
}

// A figure as the documents write it: whole, with thousands' commas.
std::string figure(double v) {
  std::string digits = std::to_string(static_cast<int64_t>(v));
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

struct Quote {
  const char* doc;
  std::string text;
  bool quoted;  // between double quotes, else anywhere in the text
};

// The quotes of `quotes` of the document `doc` that its Markdown `markdown` lacks.
std::vector<std::string> absent(std::string_view doc, std::string_view markdown,
                                const std::vector<Quote>& quotes) {
  const std::string flat = one_line(markdown);
  std::vector<std::string> out;
  for (const Quote& q : quotes) {
    if (q.doc != doc) continue;
    const std::string wanted = q.quoted ? "\"" + q.text + "\"" : q.text;
    if (flat.find(wanted) == std::string::npos) out.push_back(wanted);
  }
  return out;
}

std::vector<Quote> coded_quotes() {
  using zw::CpuBudget;
  using zwidget_renderer::kMaxGivenHeight;
  using zwidget_renderer::kMinHeight;
  using zwidget_renderer::kProfileMaxHeight;
  const std::string cpu_used = CpuBudget::budget_used_text(400, 300, 1000, false);
  const std::string main_used = CpuBudget::budget_used_text(150, 100, 1000, true);
  // The tick list of a report, between "deferred " and ": ".
  const std::string two = CpuBudget::deferral_text({{"frame", 2}, {"timer", 1}}, "");
  const std::string list = two.substr(9, two.size() - 11);
  return {
      {"limits.md", zwidget_document::breaker_limit_text(), true},
      {"limits.md", CpuBudget::query_limit_reason("count", "TICK"), true},
      {"limits.md", CpuBudget::query_limit_reason("time", "TICK"), true},
      {"limits.md", CpuBudget::deferral_text({{"timer", 1}}, cpu_used), true},
      {"limits.md", CpuBudget::deferral_text({{"resize", 1}}, main_used), true},
      {"limits.md", list, true},
      {"limits.md", zwidget_engine::cpu_limit_text("500", "CONTEXT"), true},
      {"limits.md", zwidget_engine::quota_kill_text("S", "Q", "W", "K"), true},
      {"limits.md", zwidget_engine::memory_limit_text("8"), true},
      {"limits.md", zwidget_engine::engine_error_text("...", "CONTEXT"), true},
      {"hosting.md", "the floor is " + figure(kMinHeight) + " px", false},
      {"hosting.md", "a `State` height of " + figure(kMinHeight), false},
      {"hosting.md",
       "clamped to " + figure(kMinHeight) + "-" + figure(kMaxGivenHeight) + " (NaN gives " +
           figure(kMinHeight) + "; " + figure(kProfileMaxHeight) + " at most on the profile surface)",
       false},
      {"config.md", "at least " + figure(kMinHeight), false},
  };
}

// The quotes of `markdown` that open as one of the code's texts of a limit ("breaker limit: ",
// "Layout query limit exceeded: ", "deferred ") but are none of them: a text the code no longer
// writes. A quote of the opening alone names the opening.
std::vector<std::string> stale(std::string_view markdown, const std::vector<Quote>& quotes) {
  const std::string flat = one_line(markdown);
  std::vector<std::string> out;
  for (const std::string_view opening :
       {"\"breaker limit: ", "\"Layout query limit exceeded: ", "\"deferred "}) {
    for (size_t at = flat.find(opening); at != std::string::npos; at = flat.find(opening, at + 1)) {
      const size_t close = flat.find('"', at + 1);
      if (close == std::string::npos) break;
      const std::string text = flat.substr(at + 1, close - at - 1);
      if (text.size() + 1 == opening.size()) continue;
      bool coded = false;
      for (const Quote& q : quotes) coded = coded || (q.quoted && q.text == text);
      if (!coded) out.push_back(text);
    }
  }
  return out;
}

TEST(DocsDrift, QuotedTextsAreTheCodesOwn) {
  const std::vector<Quote> quotes = coded_quotes();
  for (const char* doc : kDocs) {
    EXPECT_EQ(absent(doc, read_doc(doc), quotes), std::vector<std::string>{}) << doc;
    EXPECT_EQ(stale(read_doc(doc), quotes), std::vector<std::string>{}) << doc;
  }
  EXPECT_EQ(stale("\"deferred 2 timers: 1 ms of the 2 ms per 3 ms budget used\", \"deferred \"",
                  quotes),
            std::vector<std::string>{"deferred 2 timers: 1 ms of the 2 ms per 3 ms budget used"});
  // The throttling report's template: its figures as letters.
  const std::string marked = numbers_as_marks(one_line(read_doc("limits.md")), true);
  for (const bool main_thread : {false, true}) {
    const std::string used =
        numbers_as_marks(zw::CpuBudget::budget_used_text(1, 2, 3, main_thread), false);
    EXPECT_NE(marked.find("\"" + used + "\""), std::string::npos) << used;
  }
}

TEST(DocsDrift, APlantedWrongQuoteFails) {
  struct Case {
    const char* doc;
    std::string text, planted, absent;
  };
  const Case cases[] = {
      {"limits.md", "8388608 bytes", "8388609 bytes",
       "\"breaker limit: 8388608 bytes, texts past it laid out unbroken\""},
      {"limits.md", "more than 128 layout", "more than 127 layout",
       "\"Layout query limit exceeded: more than 128 layout queries in one TICK task\""},
      {"limits.md", "main-thread budget used by layout queries and ops\"",
       "main-thread budget used by layout queries\"",
       "\"deferred 1 resize: 150 ms of the 100 ms per 1000 ms main-thread budget used by layout "
       "queries and ops\""},
      {"hosting.md", "the floor is 50 px", "the floor is 40 px", "the floor is 50 px"},
      {"config.md", "at least 50", "at least 40", "at least 50"},
  };
  const std::vector<Quote> quotes = coded_quotes();
  for (const Case& c : cases) {
    std::string text = read_doc(c.doc);
    const size_t at = text.find(c.text);
    ASSERT_NE(at, std::string::npos) << c.doc << " has no " << c.text;
    text.replace(at, c.text.size(), c.planted);
    EXPECT_EQ(absent(c.doc, text, quotes), std::vector<std::string>{c.absent}) << c.planted;
  }
}

// The renderer's stop reasons: hosting.md's table of them is the control loop's table.
TEST(DocsDrift, RendererStopReasons) {
  std::vector<std::string> reasons;
  for (const std::string& cell : documented("hosting.md", "reason")) {
    const bool quoted = cell.size() >= 2 && cell.front() == '"' && cell.back() == '"';
    reasons.push_back(quoted ? cell.substr(1, cell.size() - 2) : cell);
  }
  const Drift drift = compare_lists(reasons, listed(zwidget_helper::stop_reasons::kAll));
  EXPECT_TRUE(drift.none()) << describe(drift);
  EXPECT_EQ(numbers_as_marks(zwidget_helper::stop_reasons::not_input(32), false),
            numbers_as_marks(zwidget_helper::stop_reasons::kNotInput, true));
}

// Every "`Name` (N)" of the documents whose name is a stream kind's gives that kind's byte.
std::vector<std::string> wrong_kind_bytes(std::string_view doc, std::string_view markdown) {
  std::vector<std::pair<std::string, int>> kinds;
#define ZW_DOC_ROW(name, byte, letters, side, connection, streams) kinds.emplace_back(#name, byte);
  ZW_STREAM_KINDS(ZW_DOC_ROW)
#undef ZW_DOC_ROW
  const std::string flat = one_line(markdown);
  std::vector<std::string> wrong;
  for (const auto& [name, byte] : kinds) {
    const std::string opening = "`" + name + "` (";
    for (size_t at = flat.find(opening); at != std::string::npos;
         at = flat.find(opening, at + 1)) {
      const size_t digits = at + opening.size();
      size_t end = digits;
      while (end < flat.size() && std::isdigit(static_cast<unsigned char>(flat[end]))) ++end;
      if (end == digits || end >= flat.size() || flat[end] != ')') continue;
      if (flat.substr(digits, end - digits) != std::to_string(byte)) {
        wrong.push_back(std::string(doc) + ": " + flat.substr(at, end + 1 - at));
      }
    }
  }
  return wrong;
}

TEST(DocsDrift, KindsNamedInTheTextGiveTheirBytes) {
  for (const char* doc : kDocs) {
    EXPECT_EQ(wrong_kind_bytes(doc, read_doc(doc)), std::vector<std::string>{});
  }
  // The intl requests' section names both of its kinds.
  const std::string hosting = one_line(read_doc("hosting.md"));
  using zwidget_stream::Kind;
  const std::pair<const char*, Kind::Id> intl[] = {{"IntlRequest", Kind::IntlRequest},
                                                   {"IntlAnswer", Kind::IntlAnswer}};
  for (const auto& [name, kind] : intl) {
    const std::string mention =
        "`" + std::string(name) + "` (" + std::to_string(Kind(kind).to_u8()) + ")";
    EXPECT_NE(hosting.find(mention), std::string::npos) << mention;
  }
  EXPECT_EQ(wrong_kind_bytes("hosting.md", "an `IntlRequest` (71) and a `Probe` (18)"),
            std::vector<std::string>{"hosting.md: `IntlRequest` (71)"});
}

// The code spans of `text`.
std::vector<std::string> code_spans(std::string_view text) {
  std::vector<std::string> spans;
  for (size_t open = text.find('`'); open != std::string_view::npos;) {
    const size_t close = text.find('`', open + 1);
    if (close == std::string_view::npos) break;
    spans.emplace_back(text.substr(open + 1, close - open - 1));
    open = text.find('`', close + 1);
  }
  return spans;
}

// What limits.md says CONTEXT may be: the code spans of its paragraph after "was running:".
std::vector<std::string> documented_contexts(const std::string& markdown) {
  const size_t start = markdown.find("CONTEXT, in the");
  if (start == std::string::npos) return {"no CONTEXT paragraph"};
  const std::string paragraph = one_line(markdown.substr(start, markdown.find("\n\n", start) - start));
  const size_t running = paragraph.find("was running:");
  if (running == std::string::npos) return {"no \"was running:\""};
  std::vector<std::string> out;
  for (const std::string& span : code_spans(std::string_view(paragraph).substr(running))) {
    out.push_back(numbers_as_marks(numbers_as_marks(span, true), false));
  }
  return out;
}

// The engine's own contexts, then the tick names of bundles.md's table of ticks (an activation
// runs as an `event` tick, so its name is never a context).
std::vector<std::string> coded_contexts() {
  std::vector<std::string> out = {std::string(zw::kBundleContext),
                                  std::string(zw::kPromiseJobContext),
                                  numbers_as_marks(zw::inline_script_context(1), false)};
  for (const std::string& cell : documented("bundles.md", "tick")) {
    // A cell of one code span comes unwrapped, one of several as written.
    std::vector<std::string> ticks = code_spans(cell);
    if (ticks.empty()) ticks.push_back(cell);
    for (const std::string& tick : ticks) {
      if (tick.rfind("activation:", 0) != 0) out.push_back(tick);
    }
  }
  return out;
}

TEST(DocsDrift, ScriptContexts) {
  const Drift drift = compare_lists(documented_contexts(read_doc("limits.md")), coded_contexts());
  EXPECT_TRUE(drift.none()) << describe(drift);
}

// ---- Codes ----

// The first column of the table headed `first` in the Markdown `markdown`, code spans unwrapped;
// none when there is no such table.
std::optional<std::vector<std::string>> first_column(const std::string& markdown,
                                                     std::string_view first) {
  const std::vector<Table> all = tables(markdown);
  const Table* table = table_headed(all, first);
  if (table == nullptr) return std::nullopt;
  std::vector<std::string> cells;
  for (const auto& row : table->rows) cells.push_back(row.empty() ? "?" : code_of(row[0]));
  return cells;
}

Drift codes_drift(const std::string& markdown, std::string_view first,
                  const std::vector<std::string>& coded) {
  const auto cells = first_column(markdown, first);
  if (!cells) return Drift{{"a table headed \"" + std::string(first) + "\""}, {}};
  return compare_lists(*cells, coded);
}

// The diagnostic table of limits.md against the helper's table of its own Diagnostic kinds.
Drift diagnostic_drift(const std::string& markdown) {
  return codes_drift(markdown, "diagnostic", listed(zwidget_stream::diagnostics::kDiagnosticKinds));
}

// The reason code table of sdk.md against the SDK policy's table.
Drift reason_drift(const std::string& markdown) {
  return codes_drift(markdown, "reason code", listed(zwidget_sdk_policy::kReportReasons));
}

TEST(DocsDrift, DiagnosticKinds) {
  const Drift drift = diagnostic_drift(read_doc("limits.md"));
  EXPECT_TRUE(drift.none()) << describe(drift);
}

// ---- The configuration keys' types and defaults ----
//
// A documented row is "key type default"; the code's row for the same key is read from the real
// decoder: the default is the key's field when the payload leaves the key out ("required" when
// the payload then does not decode), and the type is every JSON type of which some value changes
// that field (or, for a required key, decodes), so a type the decoder also takes, or a documented
// type it does not take, shows as a difference.

using zwidget_engine::SandboxConfig;
using zwidget_engine::WidgetContext;

// A record's decoder seen from one key: the record's smallest payload with `value` as the key's
// JSON text (without the key when absent), decoded, and the key's field written as the
// documents write a default; none when the payload does not decode.
using KeyProbe = std::function<std::optional<std::string>(std::string_view key,
                                                          std::optional<std::string_view> value)>;

std::string number_text(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}
std::string flag_text(bool v) { return v ? "true" : "false"; }
std::string text_field(std::string_view v) {
  return v.empty() ? "empty" : "\"" + std::string(v) + "\"";
}
template <typename List>
std::string list_field(const List& list) { return list.empty() ? "empty" : "set"; }
std::string area_field(std::initializer_list<double> sides) {
  for (const double side : sides) {
    if (side != 0) return "set";
  }
  return "zeros";
}
std::string present_field(bool present, std::string_view absent) {
  return present ? "set" : std::string(absent);
}

using Members = std::vector<std::pair<std::string, std::string>>;

// An object's JSON text: `members` (key, JSON text) without `key`, then `key` with `value`.
std::string object_text(const Members& members, std::string_view key,
                        std::optional<std::string_view> value) {
  std::string out;
  for (const auto& [k, v] : members) {
    if (k != key) out += (out.empty() ? "\"" : ",\"") + k + "\":" + v;
  }
  if (value) out += (out.empty() ? "\"" : ",\"") + std::string(key) + "\":" + std::string(*value);
  return "{" + out + "}";
}

const Members kSmallestConfig = {
    {"theme", "\"light\""}, {"innerWidth", "400"}, {"innerHeight", "300"},
    {"devicePixelRatio", "2"}};

std::string context_field(const WidgetContext& c) {
  const auto all = [](const WidgetContext& x) {
    return x.chat_type + "|" + flag_text(x.viewer.has_value()) + flag_text(x.is_copy) +
           flag_text(x.can_query) + flag_text(x.background_query) + flag_text(x.preview) +
           flag_text(x.wallet) + flag_text(x.profile);
  };
  return all(c) == all(WidgetContext{}) ? "defaults" : all(c);
}

std::string config_field(const SandboxConfig& c, std::string_view key) {
  if (key == "innerWidth") return number_text(c.inner_width);
  if (key == "innerHeight") return number_text(c.inner_height);
  if (key == "devicePixelRatio") return number_text(c.device_pixel_ratio);
  if (key == "theme") return text_field(c.theme);
  if (key == "memoryLimitBytes") return number_text(double(c.memory_limit_bytes));
  if (key == "cpuLimitMs") return number_text(c.cpu_limit_ms);
  if (key == "cpuQuotaMs") return number_text(c.cpu_quota_ms);
  if (key == "cpuQuotaWindowMs") return number_text(c.cpu_quota_window_ms);
  if (key == "cpuKillAfterMs") return number_text(c.cpu_kill_after_ms);
  if (key == "mainThreadQuotaMs") return number_text(c.main_thread_quota_ms);
  if (key == "maxTimers") return number_text(c.max_timers);
  if (key == "visible") return flag_text(c.visible);
  if (key == "themeParams") return list_field(c.theme_params);
  if (key == "locale") return text_field(c.locale);
  const auto& a = c.content_safe_area;
  if (key == "contentSafeArea")
    return area_field({a.top, a.right, a.bottom, a.left, a.corner_left, a.corner_right});
  const auto& s = c.safe_area;
  if (key == "safeArea") return area_field({s.top, s.right, s.bottom, s.left});
  if (key == "storage")
    return c.storage.local.empty() && c.storage.session.empty() ? "empty" : "set";
  if (key == "data") return present_field(c.data.chat_data || c.data.public_data, "absent");
  if (key == "context") return context_field(c.context);
  if (key == "policy") return text_field(c.policy);
  if (key == "features") return list_field(c.features);
  return "no field";
}

std::string context_key_field(const WidgetContext& c, std::string_view key) {
  if (key == "isCopy") return flag_text(c.is_copy);
  if (key == "canQuery") return flag_text(c.can_query);
  if (key == "backgroundQuery") return flag_text(c.background_query);
  if (key == "preview") return flag_text(c.preview);
  if (key == "wallet") return flag_text(c.wallet);
  if (key == "chatType") return text_field(c.chat_type);
  if (key == "surface") return c.profile ? "\"profile\"" : "\"message\"";
  if (key == "viewer") return present_field(c.viewer.has_value(), "absent");
  return "no field";
}

std::string theme_field(const zwidget_engine::WidgetTheme& t, std::string_view key) {
  if (key == "colorScheme") return text_field(t.color_scheme);
  if (key == "params") return list_field(t.params);
  if (key == "button")
    return present_field(!(t.button == zwidget_sdk_policy::WidgetButtonTokens{}), "none");
  if (key == "text")
    return present_field(!(t.text == zwidget_sdk_policy::WidgetTextTokens{}), "none");
  return "no field";
}

std::string start_field(const zwidget_engine::SandboxHostedStart& s, std::string_view key) {
  if (key == "theme") return theme_field(s.theme, "colorScheme");
  if (key == "stoppedLabel") return text_field(s.stopped_label);
  if (key == "validatedOps") return flag_text(s.validated_ops);
  if (key == "viewportHeight") return number_text(s.viewport_height);
  return "no field";
}

std::optional<std::string> config_probe(std::string_view key,
                                        std::optional<std::string_view> value) {
  const auto c = zwidget_engine::decode_config(object_text(kSmallestConfig, key, value));
  if (!c) return std::nullopt;
  return config_field(*c, key);
}

std::optional<std::string> context_probe(std::string_view key,
                                         std::optional<std::string_view> value) {
  const std::string context = object_text({}, key, value);
  const auto c = zwidget_engine::decode_config(object_text(kSmallestConfig, "context", context));
  if (!c) return std::nullopt;
  return context_key_field(c->context, key);
}

std::optional<std::string> start_probe(std::string_view key,
                                       std::optional<std::string_view> value) {
  const auto s = zwidget_engine::decode_hosted_start(
      object_text({{"theme", R"({"colorScheme":"light","params":{}})"}}, key, value));
  if (!s) return std::nullopt;
  return start_field(*s, key);
}

std::optional<std::string> theme_probe(std::string_view key,
                                       std::optional<std::string_view> value) {
  const auto t =
      zwidget_engine::decode_theme(object_text({{"colorScheme", "\"light\""}}, key, value));
  if (!t) return std::nullopt;
  return theme_field(*t, key);
}

// A value of each JSON type the documents name. The object holds a key of every nested record
// (an area, the storage, the data, the context, a viewer, the tokens, a theme), so that each
// record that is an object changes when given it.
struct TypeSamples {
  std::string_view type;
  std::vector<std::string_view> values;
};
const TypeSamples kTypeSamples[] = {
    {"number", {"7"}},
    {"text", {R"("zz")", R"("profile")", R"("compat")", R"("dark")"}},
    {"boolean", {"true", "false"}},
    {"object",
     {R"({"top":1,"local":{"a":"b"},"chatData":"x","isCopy":true,"id":1,"bg":"#fff",)"
      R"("fontSize":12,"colorScheme":"dark"})"}},
    {"object of texts", {R"({"a":"b"})"}},
    {"array of texts", {R"(["webAnimations"])"}},
};

// The code's row of `key`: "key type default".
std::string coded_key_row(std::string_view key, const KeyProbe& probe) {
  const std::optional<std::string> fallback = probe(key, std::nullopt);
  std::string types;
  for (const TypeSamples& t : kTypeSamples) {
    bool changes = false;
    for (const std::string_view value : t.values) {
      const std::optional<std::string> got = probe(key, value);
      changes = changes || (got && (!fallback || *got != *fallback));
    }
    if (changes) types += (types.empty() ? "" : " or ") + std::string(t.type);
  }
  return std::string(key) + " " + (types.empty() ? "?" : types) + " " +
         (fallback ? *fallback : "required");
}

// A documented default as the code's rows write it: its code span unwrapped, without its
// parenthesis and the thousands' commas.
std::string default_text(std::string_view cell) {
  std::string text = code_of(cell);
  if (const size_t note = text.find(" ("); note != std::string::npos) text.resize(note);
  std::string out;
  for (const char c : text) {
    if (c != ',') out += c;
  }
  return out;
}

struct KeyTable {
  std::string_view header;
  std::vector<std::string> keys;
  KeyProbe probe;
};

std::vector<KeyTable> key_tables() {
  return {
      {"key", listed(zwidget_engine::kConfigKeys), config_probe},
      {"context key", listed(zwidget_engine::kContextKeys), context_probe},
      {"start key", listed(zwidget_engine::kHostedStartKeys), start_probe},
      {"theme key", listed(zwidget_engine::kThemeKeys), theme_probe},
  };
}

// How the rows of one key table of config.md (`markdown`) differ from the decoder's.
Drift key_rows_drift(const std::string& markdown, const KeyTable& table) {
  const std::vector<Table> all = tables(markdown);
  const Table* found = table_headed(all, table.header);
  if (found == nullptr) return Drift{{"a table headed \"" + std::string(table.header) + "\""}, {}};
  std::vector<std::string> documented_rows;
  for (const auto& row : found->rows) {
    documented_rows.push_back(row.size() < 3 ? "?" : code_of(row[0]) + " " + row[1] + " " +
                                                         default_text(row[2]));
  }
  std::vector<std::string> coded;
  for (const std::string& key : table.keys) coded.push_back(coded_key_row(key, table.probe));
  return compare_lists(documented_rows, coded);
}

TEST(DocsDrift, ConfigurationKeysTypesAndDefaults) {
  const std::string config = read_doc("config.md");
  for (const KeyTable& table : key_tables()) {
    const Drift drift = key_rows_drift(config, table);
    EXPECT_TRUE(drift.none()) << table.header << ": " << describe(drift);
  }
}

// Each check above fails on a planted wrong row of its document: a wrong default, a wrong type,
// a wrong reason code and a wrong diagnostic kind.
TEST(DocsDrift, APlantedWrongRowOfTypesDefaultsOrCodesFails) {
  const auto keys = [](std::string_view header) {
    return [header](const std::string& md) {
      for (const KeyTable& t : key_tables()) {
        if (t.header == header) return key_rows_drift(md, t);
      }
      return Drift{{"no table"}, {}};
    };
  };
  struct Case {
    const char* doc;
    std::string row, planted;
    std::function<Drift(const std::string&)> check;
    std::string drift;
  };
  const Case cases[] = {
      {"config.md", "| `cpuLimitMs` | number | 500 |", "| `cpuLimitMs` | number | 400 |",
       keys("key"),
       "missing: cpuLimitMs number 500; extra: cpuLimitMs number 400"},
      {"config.md", "| `maxTimers` | number | 64 |", "| `maxTimers` | text | 64 |", keys("key"),
       "missing: maxTimers number 64; extra: maxTimers text 64"},
      {"config.md", "| `innerWidth` | number | required |", "| `innerWidth` | number | 400 |",
       keys("key"), "missing: innerWidth number required; extra: innerWidth number 400"},
      {"config.md", "| `surface` | text | `\"message\"` |", "| `surface` | text | `\"profile\"` |",
       keys("context key"),
       "missing: surface text \"message\"; extra: surface text \"profile\""},
      {"config.md", "| `validatedOps` | boolean | false |", "| `validatedOps` | boolean | true |",
       keys("start key"), "missing: validatedOps boolean false; extra: validatedOps boolean true"},
      {"config.md", "| `params` | object of texts | empty |", "| `params` | object | empty |",
       keys("theme key"), "missing: params object of texts empty; extra: params object empty"},
      {"sdk.md", "| `haptic-limit` |", "| `haptic-limits` |", reason_drift,
       "missing: haptic-limit; extra: haptic-limits"},
      {"limits.md", "| `backlog-limit` |", "| `backlog-limits` |", diagnostic_drift,
       "missing: backlog-limit; extra: backlog-limits"},
  };
  for (const Case& c : cases) {
    std::string text = read_doc(c.doc);
    EXPECT_EQ(describe(c.check(text)), "") << c.doc << " as it is";
    const size_t at = text.find(c.row);
    ASSERT_NE(at, std::string::npos) << c.doc << " has no row " << c.row;
    text.replace(at, c.row.size(), c.planted);
    EXPECT_EQ(describe(c.check(text)), c.drift) << c.planted;
  }
}

// ---- Examples ----

// The bytes of a hex block: pairs of hex digits, white space between them ignored, `#` to the
// end of a line a comment. False for anything else.
bool hex_bytes(std::string_view body, zw::Bytes& out) {
  int high = -1;
  bool comment = false;
  for (const char c : body) {
    if (c == '\n') comment = false;
    if (comment || c == ' ' || c == '\n') continue;
    if (c == '#') {
      comment = true;
      continue;
    }
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else return false;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return high < 0 && !out.empty();
}

// An empty text when the stream frame decodes whole, else why not.
std::string check_frame(const zw::Bytes& bytes, zwidget_stream::Side from) {
  zwidget_stream::MemoryStream stream(bytes);
  zwidget_stream::FrameReader reader(stream, from);
  auto first = reader.next(zwidget_stream::kFrameBound);
  if (!first.ok()) return first.error();
  if (!first.value()) return "no frame";
  auto rest = reader.next(zwidget_stream::kFrameBound);
  if (!rest.ok() || rest.value()) return "bytes after the frame";
  return "";
}

template <typename M>
bool decodes(const zw::Bytes& bytes) {
  return M::decode(zwidget_wire::ByteView(bytes.data(), bytes.size()), zwidget_wire::WireCaps{}).ok();
}

// Whether a renderer message (remote protocol or helper wire) decodes whole.
bool check_message(const zw::Bytes& bytes) {
  namespace remote = zwidget_remote;
  namespace wire = zwidget_helper::wire;
  const zwidget_wire::ByteView view(bytes.data(), bytes.size());
  if (const auto helper = wire::kind_of(view)) {
    switch (*helper) {
      case wire::Kind::open: return wire::decode_open(view).has_value();
      case wire::Kind::menu_deliver:
      case wire::Kind::finger_hold:
      case wire::Kind::finger_release: return wire::decode_press(view).has_value();
      case wire::Kind::clicked: return wire::decode_clicked(view).has_value();
      case wire::Kind::stopped: return wire::decode_stopped(view).has_value();
      case wire::Kind::cursor: return wire::decode_cursor(view).has_value();
      case wire::Kind::mirrored: return wire::decode_mirrored(view).has_value();
      default: return wire::is_exactly(view, *helper);
    }
  }
  const auto kind = remote::kind_of(view);
  if (!kind) return false;
  switch (*kind) {
    case remote::Kind::frame_request: return decodes<remote::FrameRequest>(bytes);
    case remote::Kind::set_width: return decodes<remote::SetWidth>(bytes);
    case remote::Kind::set_max_height: return decodes<remote::SetMaxHeight>(bytes);
    case remote::Kind::set_theme: return decodes<remote::SetTheme>(bytes);
    case remote::Kind::touch: return decodes<remote::Touch>(bytes);
    case remote::Kind::hover: return decodes<remote::Hover>(bytes);
    case remote::Kind::clear_selection: return decodes<remote::ClearSelection>(bytes);
    case remote::Kind::claim_query: return decodes<remote::ClaimQuery>(bytes);
    case remote::Kind::font_answer: return decodes<remote::FontAnswer>(bytes);
    case remote::Kind::width_answer: return decodes<remote::WidthAnswer>(bytes);
    case remote::Kind::image_answer: return decodes<remote::ImageAnswer>(bytes);
    case remote::Kind::frame: return decodes<remote::Frame>(bytes);
    case remote::Kind::state: return decodes<remote::State>(bytes);
    case remote::Kind::messages: return decodes<remote::Messages>(bytes);
    case remote::Kind::pointer: return decodes<remote::Pointer>(bytes);
    case remote::Kind::selection: return decodes<remote::Selection>(bytes);
    case remote::Kind::claim_answer: return decodes<remote::ClaimAnswer>(bytes);
    case remote::Kind::font_release: return decodes<remote::FontRelease>(bytes);
    case remote::Kind::canvas_run: return decodes<remote::CanvasRun>(bytes);
    case remote::Kind::canvas_release: return decodes<remote::CanvasRelease>(bytes);
    case remote::Kind::frame_delta: return decodes<remote::FrameDelta>(bytes);
    case remote::Kind::font_request: return decodes<remote::FontRequest>(bytes);
    case remote::Kind::width_request: return decodes<remote::WidthRequest>(bytes);
    case remote::Kind::image_request: return decodes<remote::ImageRequest>(bytes);
    case remote::Kind::pixels_request: return decodes<remote::PixelsRequest>(bytes);
    case remote::Kind::widths_request: return decodes<remote::WidthsRequest>(bytes);
    // Their form depends on the request they answer; the documents give no example of them.
    case remote::Kind::pixels_answer:
    case remote::Kind::widths_answer: return false;
  }
  return false;
}

// The violations a batch of DOM operations reports on a fresh light document.
std::vector<std::string> violations_of(std::string_view batch, bool& parsed) {
  auto ops = zwidget_json::parse(batch, 512, false);
  parsed = ops.ok();
  std::vector<std::string> details;
  if (!parsed) return details;
  zwidget_shadow::Document document(false);
  zwidget_shadow::testing::RecordingHost host;
  zwidget_shadow::Messages out;
  document.receive_ops(ops.value(), host, out);
  for (const auto& message : out) {
    if (const auto* detail = message.get("detail"); detail != nullptr && detail->is_string()) {
      details.emplace_back(detail->as_string());
    }
  }
  return details;
}

TEST(DocsDrift, EveryExampleGoesThroughTheRealDecoder) {
  size_t checked = 0;
  for (const char* doc : kDocs) {
    for (const Block& block : blocks(read_doc(doc))) {
      const std::string where = std::string(doc) + ":" + std::to_string(block.line);
      const std::string& info = block.info;
      zw::Bytes bytes;
      if (info == "frame application" || info == "frame helper") {
        ASSERT_TRUE(hex_bytes(block.body, bytes)) << where << ": not hex";
        EXPECT_EQ(check_frame(bytes, info == "frame helper" ? zwidget_stream::Side::Engine
                                                            : zwidget_stream::Side::Host),
                  "")
            << where;
      } else if (info == "message") {
        ASSERT_TRUE(hex_bytes(block.body, bytes)) << where << ": not hex";
        EXPECT_TRUE(check_message(bytes)) << where << ": the message does not decode";
      } else if (info == "ops" || info.rfind("ops refused: ", 0) == 0) {
        bool parsed = false;
        const std::vector<std::string> got = violations_of(block.body, parsed);
        ASSERT_TRUE(parsed) << where << ": not JSON";
        const std::vector<std::string> want =
            info == "ops" ? std::vector<std::string>{} : std::vector<std::string>{info.substr(13)};
        EXPECT_EQ(got, want) << where;
      } else if (info == "config") {
        EXPECT_TRUE(zwidget_engine::decode_config(block.body)) << where << ": does not decode";
      } else if (info == "start") {
        EXPECT_TRUE(zwidget_engine::decode_hosted_start(block.body)) << where << ": does not decode";
      } else if (info == "theme") {
        EXPECT_TRUE(zwidget_engine::decode_theme(block.body)) << where << ": does not decode";
      } else {
        continue;
      }
      ++checked;
    }
  }
  // A document set whose blocks all lost their info strings would pass the loop above.
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace zw_docs
