// Template objects against the object model, object literal shapes, the BigInt literal cap, the
// finally copies under the code cap and the memory budget, and the emitted shapes of yield and await.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/constructs.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/listing.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/verify.h"

namespace vemla::bytecode {
namespace {

using ordinary::PropertyDescriptor;

struct RealmFixture : ::testing::Test, testing_realm::TestRealmAgent {
  LiteralPrototypes prototypes() {
    return LiteralPrototypes{Value::heap(ValueTag::Object, intrinsics.object_base),
                             Value::heap(ValueTag::Array, intrinsics.array_prototype_id)};
  }
  // Compiles in the test realm's heap; every executable made is verified.
  zw::Result<Executable, CompileFailure> compile(std::string_view source, bool module = false) {
    CompileSourceOptions o;
    o.module = module;
    o.prototypes = prototypes();
    auto r = compile_source(heap(), store, source, o);
    for (size_t i = 0; i < store.size(); ++i) {
      auto v = verify_executable(heap(), store.get(Executable::from_id(static_cast<uint32_t>(i + 1))));
      EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error());
    }
    return r;
  }
  std::vector<Value> array_constants(Executable e) {
    std::vector<Value> out;
    for (Value v : store.get(e).code->constants())
      if (v.tag() == ValueTag::Array) out.push_back(v);
    return out;
  }
  ExecutableStore store;
};

TEST_F(RealmFixture, TemplateObjectsAreFrozenArraysWithAFrozenRaw) {
  Value cooked[] = {String::from_str(heap(), "a").value(), Value::undefined()};
  Value raw[] = {String::from_str(heap(), "a").value(), String::from_str(heap(), "\\unicode").value()};
  Array t = create_template_object(heap(), prototypes(), cooked, raw);
  GcScope gc = heap().gc_scope();
  Object template_object = Object::make(ValueTag::Array, t.id());
  // Elements: read-only, enumerable, not configurable; undefined for the invalid escape.
  for (uint32_t i = 0; i < 2; ++i) {
    auto d = internal_get_own_property(agent, template_object, *PropertyKey::try_from(i), gc);
    ASSERT_TRUE(d.ok() && d->has_value()) << i;
    EXPECT_EQ((*d)->writable, std::optional<bool>(false));
    EXPECT_EQ((*d)->enumerable, std::optional<bool>(true));
    EXPECT_EQ((*d)->configurable, std::optional<bool>(false));
  }
  EXPECT_TRUE(internal_get(agent, template_object, *PropertyKey::try_from(1), template_object.value(), gc)->is_undefined());
  // Frozen: no element write, no length change, no new property.
  Value seven = Value::integer(7);
  EXPECT_FALSE(*internal_set(agent, template_object, *PropertyKey::try_from(0), seven, template_object.value(), gc));
  EXPECT_FALSE(*internal_set(agent, template_object, key("length"), seven, template_object.value(), gc));
  EXPECT_FALSE(*internal_set(agent, template_object, key("extra"), seven, template_object.value(), gc));
  EXPECT_FALSE(*internal_is_extensible(agent, template_object, gc));
  // It inherits from %Array.prototype%; its raw array is frozen too and holds the raw texts.
  auto proto = internal_get_prototype_of(agent, template_object, gc);
  ASSERT_TRUE(proto.ok() && proto->has_value());
  EXPECT_EQ((*proto)->value().raw(), prototypes().array_prototype.raw());
  Value raw_value = *internal_get(agent, template_object, key("raw"), template_object.value(), gc);
  ASSERT_EQ(raw_value.tag(), ValueTag::Array);
  Object raw_object = Object::from_value(raw_value);
  EXPECT_FALSE(*internal_is_extensible(agent, raw_object, gc));
  EXPECT_FALSE(*internal_set(agent, raw_object, *PropertyKey::try_from(1), seven, raw_value, gc));
  Value raw1 = *internal_get(agent, raw_object, *PropertyKey::try_from(1), raw_value, gc);
  EXPECT_EQ(heap().string_bytes(raw1), "\\unicode");
  auto len = internal_get(agent, raw_object, key("length"), raw_value, gc);
  EXPECT_EQ(len->raw(), Value::integer(2).raw());
}

TEST_F(RealmFixture, OneTemplateObjectPerSite) {
  // One site in a loop: one constant, loaded on every evaluation. Two sites with the same text:
  // two objects.
  auto one = compile("for (var i = 0; i < 2; i++) tag`x`;");
  ASSERT_TRUE(one.ok()) << one.error().message;
  EXPECT_EQ(array_constants(*one).size(), 1u);
  auto two = compile("tag`x`; tag`x`;");
  ASSERT_TRUE(two.ok()) << two.error().message;
  auto objects = array_constants(*two);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_NE(objects[0].raw(), objects[1].raw());
}

TEST_F(RealmFixture, LiteralsOfOneFormShareOneShape) {
  auto r = compile("x = {a: 1, b: 2}; y = {a: 3, b: 4}; z = {b: 1, a: 2}; n = {__proto__: null, a: 1};");
  ASSERT_TRUE(r.ok()) << r.error().message;
  const auto& shapes = store.get(*r).shapes;
  ASSERT_EQ(shapes.size(), 3u);  // {a, b}, {b, a}, null-prototype {a}
  EXPECT_EQ(heap().shape(ObjectShape::from_id(shapes[0])).prototype, prototypes().object_prototype.raw());
  EXPECT_EQ(heap().shape(ObjectShape::from_id(shapes[2])).prototype, 0u);
  EXPECT_EQ(heap().shape_keys(ObjectShape::from_id(shapes[1])).size(), 2u);
}

// Instruction lines without their offsets.
std::string without_offsets(const std::string& listing) {
  std::string out;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(at, end - at);
    size_t colon = line.find(": ");
    size_t first = line.find_first_not_of(' ');
    if (colon != std::string::npos && first != std::string::npos && line.find_first_not_of("0123456789", first) == colon)
      line = line.substr(colon + 2);
    out += line + "\n";
    at = end + 1;
  }
  return out;
}

std::string listing_of(std::string_view source, bool module = false, bool completion_values = true) {
  Heap heap;
  ExecutableStore store;
  CompileSourceOptions o;
  o.module = module;
  o.completion_values = completion_values;
  auto r = compile_source(heap, store, source, o);
  if (!r) return "error: " + r.error().message;
  return instruction_lines(heap, store.get(*r));
}

TEST(BigIntLiterals, TheCapThrowsWhenEvaluatedWithoutConverting) {
  struct Case {
    std::string source;
    std::string expected;  // a part of the listing
  };
  const std::string too_large = "RangeError";
  const Case cases[] = {
      {"36028797018963967n;", "StoreConstant(36028797018963967"},
      {"0x1_fn;", "StoreConstant(31"},
      {"0b" + std::string(1048577, '1') + "n;", "StoreConstant(BigInt is too large to allocate)"},
      {"0x1" + std::string(262144, '0') + "n;", "StoreConstant(BigInt is too large to allocate)"},
      {"1" + std::string(315653, '0') + "n;", "StoreConstant(BigInt is too large to allocate)"},
      // Beyond the inline range: heap BigInts, converted at compile time.
      {"36028797018963968n;", "StoreConstant(36028797018963968n)"},
      {"12_345_678_901_234_567_890n;", "StoreConstant(12345678901234567890n)"},
      {"0xffff_ffff_ffff_ffff_ffffn;", "StoreConstant(1208925819614629174706175n)"},
  };
  for (const Case& c : cases) {
    std::string l = listing_of(c.source);
    EXPECT_NE(l.find(c.expected), std::string::npos) << c.source.substr(0, 40) << ": " << l.substr(0, 200);
  }
  EXPECT_NE(listing_of("1" + std::string(315653, '0') + "n;").find("ThrowError(3)"), std::string::npos);
  // 2^1048576 - 1 is the largest literal allowed: one heap BigInt of exactly the cap's bits.
  Heap heap;
  ExecutableStore store;
  auto r = compile_source(heap, store, "0x000" + std::string(262144, 'f') + "n;", CompileSourceOptions{});
  ASSERT_TRUE(r.ok()) << r.error().message;
  auto constants = store.get(*r).code->constants();
  ASSERT_FALSE(constants.empty());
  auto b = BigInt::try_from(constants[0]);
  ASSERT_TRUE(b && !b->is_small());
  EXPECT_EQ(b->bit_length(heap), 1048576u);
}

TEST(FinallyCopies, NestedFinallyBlocksEndInTheCodeCapNotAHang) {
  // Each level copies the levels inside it for the exception, the break and the normal path.
  std::string s = "for (;;) {";
  for (int i = 0; i < 40; ++i) s += "try { if (a) break; f(); } finally {";
  s += "g();";
  for (int i = 0; i < 40; ++i) s += "}";
  s += "}";
  Heap heap;
  ExecutableStore store;
  auto r = compile_source(heap, store, s, {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "too much code in one function or script");
}

// The heap's out-of-memory path, as a test sees it (the engine's own handler ends the widget).
struct OutOfMemory {};
[[noreturn]] void throw_out_of_memory(void*) { throw OutOfMemory{}; }

// `depth` try statements, each nested in the finally block of the one before; with `exits`, the
// protected code of every level also breaks out of the loop around them all.
std::string nested_finally(int depth, bool exits) {
  std::string s = "var x = 0; for (;;) {";
  for (int i = 0; i < depth; ++i) s += exits ? "try { if (a) break; x++; } finally {" : "try { x++; } finally {";
  s += "x++;";
  for (int i = 0; i < depth; ++i) s += "}";
  return s + " break; }";
}

TEST(FinallyCopies, TheStreamsOfOneCompileStayWithinTheMemoryBudget) {
  // Each nesting level doubles the code (the normal copy and the exception copy; with a break
  // a third), so a source of a few hundred bytes asks for gigabytes: the budget (the widget's
  // memory left) stops it at its size, long before the code cap.
  struct Case {
    int depth;
    bool exits;
    std::optional<uint64_t> budget;
    bool out_of_memory;
  };
  const Case cases[] = {
      {4, false, 1u << 20, false},  {8, true, 1u << 20, false}, {12, false, 1u << 20, false},
      {16, false, 1u << 20, true},  {24, false, 16u << 20, true}, {40, true, 16u << 20, true},
      {40, true, 64u << 20, true},  {10, true, std::nullopt, false},
      // Nothing left at all: even the first room of the stream is refused.
      {1, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << (c.exits ? " with break" : ""));
    Heap heap;
    heap.set_out_of_memory_handler(&throw_out_of_memory, nullptr);
    ExecutableStore store;
    CompileSourceOptions o;
    o.memory_budget = c.budget;
    bool stopped = false;
    try {
      auto r = compile_source(heap, store, nested_finally(c.depth, c.exits), o);
      ASSERT_TRUE(r.ok()) << r.error().message;
      // What the compile kept is within what it was allowed to hold.
      size_t code = 0;
      for (size_t i = 0; i < store.size(); ++i)
        code += store.get(Executable::from_id(static_cast<uint32_t>(i + 1))).code->instructions().size();
      if (c.budget) {
        EXPECT_LE(code, *c.budget);
      }
      auto v = verify_executable(heap, store.get(*r));
      EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error());
    } catch (const OutOfMemory&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, c.out_of_memory);
  }
}

TEST(FinallyCopies, TheHostsInterruptStopsTheCopies) {
  // The host is asked every 64 KiB of code: 20 nested levels (about 20 MB of code) stop at the
  // first question when it says stop, and the compile fails with the interrupt's text; a body
  // under 64 KiB never asks.
  struct Case {
    int depth;
    int stop_at_poll;  // the poll that answers stop
    const char* error;  // null: compiles
    int polls;
  };
  const Case cases[] = {
      {20, 1, "Script terminated: interrupted", 1},
      {20, 3, "Script terminated: interrupted", 3},
      {6, 1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth);
    struct Host {
      int polls = 0;
      int stop_at = 0;
    } host{0, c.stop_at_poll};
    Heap heap;
    ExecutableStore store;
    CompileSourceOptions o;
    o.interrupt_poll = [](void* p) {
      Host& h = *static_cast<Host*>(p);
      return ++h.polls >= h.stop_at;
    };
    o.interrupt_poll_context = &host;
    auto r = compile_source(heap, store, nested_finally(c.depth, false), o);
    if (c.error) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, c.error);
    } else {
      EXPECT_TRUE(r.ok()) << r.error().message;
    }
    EXPECT_EQ(host.polls, c.polls);
  }
}

TEST(AwaitAndYield, ShapesOfTheSuspensionPoints) {
  struct Case {
    const char* source;
    bool module;
    const char* expected;
  };
  const Case cases[] = {
      {"await 1;", true, "StoreConstant(1)\nAwait\n"},
      {"function* g() { yield; }", false, "StoreConstant(undefined)\nYieldValue\nJump("},
      {"async function* g() { yield; }", false, "StoreConstant(undefined)\nAwait\nYield\nJump("},
      {"async function* g() { return 1; }", false, "StoreConstant(1)\nAwait\nReturn"},
      {"function* g() { yield* xs; }", false, "GetIteratorSync\nPushExceptionJumpTarget("},
      {"function* g() { yield* xs; }", false, "iterator does not have a throw method"},
  };
  for (const Case& c : cases) {
    Heap heap;
    ExecutableStore store;
    CompileSourceOptions o;
    o.module = c.module;
    auto r = compile_source(heap, store, c.source, o);
    ASSERT_TRUE(r.ok()) << c.source << ": " << r.error().message;
    std::string all;
    for (size_t i = 0; i < store.size(); ++i) {
      const ExecutableHeapData& e = store.get(Executable::from_id(static_cast<uint32_t>(i + 1)));
      all += without_offsets(executable_listing(heap, e));
      auto v = verify_executable(heap, e);
      EXPECT_TRUE(v.ok()) << c.source << ": " << (v.ok() ? "" : v.error());
    }
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.source << "\n" << all;
  }
}

}  // namespace
}  // namespace vemla::bytecode
