#pragma once
// The HTML parse entry: markup in, a node tree out. The tree is an arena of nodes that refer to
// each other by index (node 0 is the document). The parse never fails: it always returns a tree,
// bounded by two limits (open elements and the work of element clones) that cut hostile markup
// short, with the recorded parse errors and per-rule statistics.

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vellum/html5/mod.h"
#include "vellum/html5/tag.h"

namespace vellum::html5 {

inline constexpr uint32_t kNoNode = UINT32_MAX;
inline constexpr uint64_t kNoIndex = UINT64_MAX;

struct ParseOptions {
  int32_t tab_width = 8;
  int32_t error_limit = -1;           // negative: keep every error
  TagId context_tag = tag::none;      // a fragment parse when not tag::none
  TagNamespace context_namespace = kNsHtml;
  bool stop_after_error = false;
};

using NodeType = uint32_t;
namespace node_type {
enum : NodeType { Document, Element, Text, Cdata, Comment, Whitespace, Template };
inline constexpr std::string_view kNames[] = {"document", "element",    "text",    "CDATA",
                                              "comment",  "whitespace", "template"};
}  // namespace node_type

// The name of a node type ("element"), or "unknown".
inline std::string_view node_type_name(NodeType t) {
  return t < std::size(node_type::kNames) ? node_type::kNames[t] : "unknown";
}

using ParseFlags = uint32_t;
namespace parse_flags {
enum : ParseFlags {
  ByParser = 1,
  ImplicitEnd = 2,
  Implied = 8,
  ConvertedFromEndTag = 16,
  FromImage = 64,
  Reconstructed = 128,
  AdoptionAgencyCloned = 256,
  AdoptionAgencyMoved = 512,
};
}

using DocumentMode = uint32_t;  // 0 no-quirks, 1 quirks, 2 limited-quirks

struct DocumentInfo {
  std::vector<uint32_t> children;
  std::optional<std::string> name, public_id, system_id;
  bool doctype_seen = false;
  // How many children the document had when the DOCTYPE was handled (where a DOCTYPE node
  // would stand among them).
  uint32_t doctype_child_index = 0;
  DocumentMode document_mode = 0;
};

struct ElementInfo {
  Html5StringPiece start_tag_text;
  Html5StringPiece end_tag_text;
  std::vector<uint32_t> children;
  Html5Attrs attributes;
  TagId tag = tag::unknown;
  TagNamespace tag_namespace = kNsHtml;
  SourcePos start_position;
  SourcePos end_position;
};

struct TextInfo {
  Html5StringPiece source_text;
  std::string text;
  SourcePos start_position;
};

// The document's record, kept on the heap: only node 0 has one, and held inline it would make
// every node of the arena as large as itself. Copies are deep. A default box is empty (so a
// fresh node costs no allocation); `Html5Node::document()` refuses an empty one.
class DocumentBox {
 public:
  DocumentBox() = default;
  explicit DocumentBox(DocumentInfo info) : p_(std::make_unique<DocumentInfo>(std::move(info))) {}
  DocumentBox(const DocumentBox& o) : p_(o.p_ ? std::make_unique<DocumentInfo>(*o.p_) : nullptr) {}
  DocumentBox& operator=(const DocumentBox& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<DocumentInfo>(*o.p_) : nullptr;
    return *this;
  }
  DocumentBox(DocumentBox&&) noexcept = default;
  DocumentBox& operator=(DocumentBox&&) noexcept = default;
  const DocumentInfo* get() const { return p_.get(); }
  DocumentInfo* get() { return p_.get(); }

 private:
  std::unique_ptr<DocumentInfo> p_;
};

struct Html5Node {
  uint32_t parent = kNoNode;  // kNoNode: no parent
  uint64_t index_in_parent = kNoIndex;
  NodeType node_type = node_type::Document;
  ParseFlags flags = 0;
  std::variant<DocumentBox, ElementInfo, TextInfo> data;

  // Accessors; asking a node of another kind ends the process.
  const ElementInfo& element() const;
  ElementInfo& element_mut();
  const TextInfo& text() const;
  const DocumentInfo& document() const;
  DocumentInfo& document_mut();
  bool is_element() const {
    return node_type == node_type::Element || node_type == node_type::Template;
  }
};

// 9 × block + token kind for the 23 insertion modes and foreign content (block 23), then one
// counter per tokenizer state from 216 on. Counters saturate.
inline constexpr uint32_t kReachedCount = 284;
inline constexpr uint32_t kReachedTokenizerBase = 216;
using Reached = std::array<uint32_t, kReachedCount>;

// One link of the chains that parse errors use to name the open elements (see ParserDetail).
struct OpenElementLink {
  TagId tag;
  uint32_t below;  // UINT32_MAX at the bottom
};

struct ParseOutput {
  std::optional<uint32_t> root;
  std::vector<Html5Node> nodes;
  std::vector<HtmlError> errors;
  uint32_t document = 0;
  Reached reached{};
  bool limit_hit = false;
  std::vector<OpenElementLink> open_element_links;

  // The tags of the elements that were open when a tree-construction error was recorded,
  // bottom of the stack first.
  std::vector<TagId> open_tags(const ParserDetail& detail) const;
};

ParseOutput html5_parse_with_options(const ParseOptions& options, std::string_view input);

// Limits of a parse.
inline constexpr size_t kMaxOpenElements = 400;
inline constexpr uint64_t kCloneCostAllowance = 1048576;

}  // namespace vellum::html5
