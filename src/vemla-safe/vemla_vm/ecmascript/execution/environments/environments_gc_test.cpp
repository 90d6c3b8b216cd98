// Environment graphs against a model through many collections: random chains of declarative,
// function and module records (closures over outer records), private environments and indirect
// bindings, rooted by execution contexts, with garbage made between collections. After every
// collection every binding reachable from the roots is found under its name with its value.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/scoped_environment.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

// Each record carries its model identity in a binding named "id".
struct Model {
  std::map<int64_t, std::map<std::string, std::string>> bindings;  // id -> name -> value text
  std::map<int64_t, std::map<std::string, std::string>> privates;  // private env id -> description -> id text
};

class GcGraph {
 public:
  GcGraph(uint32_t seed) : rng_(seed), ga_({}, hooks_), a_(ga_.agent()) {}

  Value text(const std::string& s) {
    if (auto v = Value::try_from_str(s)) return *v;
    return Value::heap(ValueTag::String, a_.heap().alloc_str(s).id());
  }
  std::string read(Value v) {
    if (v.is_object()) return "object";
    const Value w = v;
    return std::string(a_.heap().string_bytes(w));
  }
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

  // A new record of a random kind whose outer is a random record made before it.
  Environment make_record(const std::vector<Environment>& earlier) {
    GcScope gc = a_.heap().gc_scope();
    Environment outer = earlier.empty() || pick(4) == 0 ? Environment() : earlier[pick(uint32_t(earlier.size()))];
    Environment env;
    switch (pick(3)) {
      case 0: env = Environment(a_.environments().new_declarative_environment(outer)); break;
      case 1: {
        Value closure = Value::heap(ValueTag::Object, a_.heap().create_object(ObjectShape::from_id(1), {}).id());
        env = Environment(new_function_environment(a_, closure, FunctionThisMode::NonLexical, Value(), outer));
        (void)function_environment::bind_this_value(a_, env.as_function(), closure);
        break;
      }
      default: env = Environment(new_module_environment(a_, outer)); break;
    }
    const int64_t id = next_id_++;
    (void)environment::create_mutable_binding(a_, env, text("id"), false, gc);
    (void)environment::initialize_binding(a_, env, text("id"), Value::integer(id), gc);
    // Up to 40 bindings, so some maps have an index; names and values are heap and inline strings.
    const uint32_t n = pick(40);
    for (uint32_t i = 0; i < n; ++i) {
      std::string name = pick(2) ? "n" + std::to_string(i) : "a_longer_binding_name_" + std::to_string(i);
      std::string value = "value " + std::to_string(id) + "/" + std::to_string(i) + (pick(2) ? " with a tail" : "");
      if (pick(8) == 0) value = "object";
      Value v = value == "object" ? Value::heap(ValueTag::Object, a_.heap().create_object(ObjectShape::from_id(1), {}).id())
                                  : text(value);
      (void)environment::create_mutable_binding(a_, env, text(name), true, gc);
      (void)environment::initialize_binding(a_, env, text(name), v, gc);
      model_.bindings[id][name] = value;
    }
    // Some bindings are deleted again (the last one moves into the hole).
    if (env.kind() == EnvironmentKind::Declarative && n > 2) {
      for (uint32_t k = 0; k < n / 3; ++k) {
        auto& m = model_.bindings[id];
        auto it = std::next(m.begin(), pick(uint32_t(m.size())));
        EXPECT_TRUE(declarative_environment::delete_binding(a_, env.as_declarative(), text(it->first)));
        m.erase(it);
      }
    }
    return env;
  }

  // Checks every record reachable from the contexts against the model.
  void check_reachable() {
    for (const ExecutionContext& c : a_.execution_context_stack()) {
      for (Environment e = c.ecmascript_code->lexical_environment; e; e = environment::get_outer_env(a_, e)) check_record(e);
      for (PrivateEnvironment p = c.ecmascript_code->private_environment; p; p = a_.environments().get(p).outer) {
        int64_t pid = private_ids_.at(p.id());
        for (const auto& [description, id_text] : model_.privates[pid]) {
          auto id = private_environment::resolve_private_identifier(a_, p, text(description));
          ASSERT_TRUE(id) << description;
          EXPECT_EQ(std::to_string(*id), id_text);
          EXPECT_EQ(private_environment::find_private_name_description(a_, p, *id), text(description));
        }
      }
    }
  }
  void check_record(Environment e) {
    DeclarativeEnvironment d;
    switch (e.kind()) {
      case EnvironmentKind::Declarative: d = e.as_declarative(); break;
      case EnvironmentKind::Function: d = a_.environments().get(e.as_function()).declarative; break;
      case EnvironmentKind::Module: d = a_.environments().get(e.as_module()).declarative; break;
      default: FAIL() << "unexpected kind";
    }
    JsResult<Value> id = declarative_environment::get_binding_value(a_, d, text("id"));
    ASSERT_TRUE(id);
    const auto& expected = model_.bindings[id->integer_value()];
    EXPECT_EQ(a_.environments().get(d).bindings.size(), expected.size() + 1);
    for (const auto& [name, value] : expected) {
      JsResult<Value> v = declarative_environment::get_binding_value(a_, d, text(name));
      ASSERT_TRUE(v) << name;
      EXPECT_EQ(read(*v), value) << name;
    }
    if (e.kind() == EnvironmentKind::Module) {
      for (const auto& [local, target] : a_.environments().get(e.as_module()).indirect_bindings) {
        EXPECT_EQ(read(target.binding_name), "target name " + read(binding_key_name(local)));
      }
    }
    if (e.kind() == EnvironmentKind::Function) {
      EXPECT_EQ(*function_environment::get_this_binding(a_, e.as_function()), a_.environments().get(e.as_function()).function_object);
    }
  }

  void run(int rounds) {
    for (int round = 0; round < rounds; ++round) {
      std::vector<Environment> made;
      for (int i = 0; i < 12; ++i) made.push_back(make_record(made));
      // An indirect binding in each module record (its target module is held by the module graph).
      for (Environment e : made) {
        if (e.kind() != EnvironmentKind::Module) continue;
        std::string local = "imported_binding_" + std::to_string(round);
        module_environment::create_import_binding(a_, e.as_module(), text(local), SourceTextModule::from_id(1), text("target name " + local));
        imports_.push_back(local);
      }
      // A context rooting one record of the round (and so its chain); the rest is garbage.
      ExecutionContext c = ExecutionContext::realm_only(Realm());
      c.ecmascript_code = ECMAScriptCodeEvaluationState{};
      c.ecmascript_code->lexical_environment = made[pick(uint32_t(made.size()))];
      a_.push_execution_context(c);
      // A private environment under the previous round's, with names.
      uint16_t count = uint16_t(pick(5) + 1);
      JsResult<PrivateEnvironment> p = enter_private_environment(a_, count);
      ASSERT_TRUE(p);
      if (a_.execution_context_stack().size() > 1) {
        a_.environments().get(*p).outer = a_.execution_context_stack()[a_.execution_context_stack().size() - 2].ecmascript_code->private_environment;
      }
      const int64_t pid = next_id_++;
      private_ids_[p->id()] = pid;
      for (uint16_t i = 0; i < count; ++i) {
        std::string description = "private_" + std::to_string(pid) + "_" + std::to_string(i);
        auto added = private_environment::add_private_name(a_, *p, text(description));
        model_.privates[pid][description] = std::to_string(added.id);
      }
      // Garbage strings and records.
      for (int i = 0; i < 30; ++i) (void)text("garbage string number " + std::to_string(i * 7 + round));
      // Collect, then the handles the model keys by have moved: rebuild the key maps.
      std::vector<std::pair<uint32_t, int64_t>> privates(private_ids_.begin(), private_ids_.end());
      const size_t before = a_.environments().declarative.size();
      GcScope gc = a_.heap().gc_scope();
      a_.gc(gc, {});
      collected_ += before - a_.environments().declarative.size();
      private_ids_.clear();
      // Private environments survive in creation order among themselves: renumber by rank.
      std::sort(privates.begin(), privates.end());
      const size_t live = a_.environments().private_.size();
      ASSERT_EQ(live, a_.execution_context_stack().size());
      for (size_t i = 0; i < live; ++i) private_ids_[uint32_t(i + 1)] = privates[privates.size() - live + i].second;
      check_reachable();
      if (HasFatalFailure()) return;
    }
    // Unreachable records went: at most the rooted chains (12 records a round) are left.
    EXPECT_LE(a_.environments().declarative.size(), size_t(12 * rounds));
    EXPECT_GT(collected_, 0u);
  }

  static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

 private:
  std::mt19937 rng_;
  HostHooks hooks_;
  GcAgent ga_;
  Agent& a_;
  Model model_;
  int64_t next_id_ = 1;
  size_t collected_ = 0;
  std::vector<std::string> imports_;
  std::map<uint32_t, int64_t> private_ids_;
};

TEST(EnvironmentGc, RandomGraphsKeepEveryReachableBindingThroughCollections) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    GcGraph g(seed);
    g.run(25);
  }
}

TEST(EnvironmentGc, UnreachableRecordsAreCollectedAndIndexesRebuilt) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  auto name = [&](int i) { return Value::heap(ValueTag::String, a.heap().alloc_str("binding name " + std::to_string(i)).id()); };
  (void)a.environments().new_declarative_environment({});  // garbage below the kept record
  (void)a.heap().alloc_str("garbage below every name");
  DeclarativeEnvironment kept = a.environments().new_declarative_environment({});
  for (int i = 0; i < 30; ++i) {
    declarative_environment::create_mutable_binding(a, kept, name(i), false);
    declarative_environment::initialize_binding(a, kept, name(i), Value::integer(i));
  }
  ASSERT_TRUE(a.environments().get(kept).bindings.has_index());
  ExecutionContext c = ExecutionContext::realm_only(Realm());
  c.ecmascript_code = ECMAScriptCodeEvaluationState{};
  c.ecmascript_code->lexical_environment = Environment(kept);
  a.push_execution_context(c);
  {
    GcScope gc = a.heap().gc_scope();
    a.gc(gc, {});
  }
  EXPECT_EQ(a.environments().declarative.size(), 1u);
  kept = a.current_lexical_environment().as_declarative();
  EXPECT_EQ(kept.id(), 1u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(*declarative_environment::get_binding_value(a, kept, name(i)), Value::integer(i)) << i;
  a.pop_execution_context();
  GcScope gc = a.heap().gc_scope();
  a.gc(gc, {});
  EXPECT_EQ(a.environments().declarative.size(), 0u);
}

// Object operations that collect on entry to every full form (as a getter, a setter or a proxy
// trap may), so every value the records hold across such a call has moved when it returns: names
// are checked by text, and the one name whose unscopables entry is true is blocked. Try forms
// never finish, so the records take their full paths.
struct CollectingObjects : EnvironmentObjectOperations {
  Agent& a;
  Global unscopables;
  std::string blocked;
  std::vector<std::string> log;
  CollectingObjects(Agent& agent, Value u, std::string b) : a(agent), unscopables(agent.heap(), u), blocked(std::move(b)) {}

  // The name is read while it is valid, then everything moves.
  std::string enter(const char* op, Value name, GcScope& gc) {
    std::string text = name.is_symbol() ? "@@unscopables" : binding_name_text(a.heap(), name);
    log.push_back(std::string(op) + " " + text);
    a.gc(gc, {});
    return text;
  }
  JsResult<bool> has_property(Agent&, Value, Value n, GcScope& gc) override { return enter("has", n, gc), true; }
  TryResult<bool> try_has_property(Agent&, Value, Value) override { return TryResult<bool>::cannot_finish(); }
  JsResult<Value> get(Agent&, Value, Value n, Value, GcScope& gc) override {
    const std::string text = enter("get", n, gc);
    if (n.is_symbol()) return unscopables.get(a.heap());
    return Value::boolean(text == blocked);
  }
  TryResult<Value> try_get(Agent&, Value, Value, Value) override { return TryResult<Value>::cannot_finish(); }
  JsResult<bool> set(Agent&, Value, Value n, Value, Value, GcScope& gc) override { return enter("set", n, gc), true; }
  TrySetAnswer try_set(Agent&, Value, Value, Value, Value) override { return {}; }
  JsResult<void> call_setter(Agent&, Value, Value, Value, GcScope&) override { return zw::Ok(); }
  JsResult<bool> proxy_set(Agent&, Value, Value, Value, Value, GcScope&) override { return true; }
  JsResult<bool> delete_property(Agent&, Value, Value n, GcScope& gc) override { return enter("delete", n, gc), true; }
  JsResult<std::optional<EnvironmentPropertyDescriptor>> get_own_property(Agent&, Value, Value n, GcScope& gc) override {
    enter("getOwnProperty", n, gc);
    return std::optional<EnvironmentPropertyDescriptor>();
  }
  JsResult<bool> is_extensible(Agent&, Value, GcScope& gc) override {
    a.gc(gc, {});
    log.push_back("isExtensible");
    return true;
  }
  JsResult<bool> define_own_property(Agent&, Value, Value n, const EnvironmentPropertyDescriptor&, GcScope& gc) override {
    return enter("define", n, gc), true;
  }
};

TEST(EnvironmentGc, ObjectAndGlobalRecordsKeepTheirOperandsAcrossCollections) {
  HostHooks hooks;
  GcAgent ga({}, hooks);
  Agent& a = ga.agent();
  Heap& heap = a.heap();
  auto new_object = [&] { return Value::heap(ValueTag::Object, heap.create_object(ObjectShape::from_id(1), {}).id()); };
  // Garbage below everything kept: the first collection moves every string, object and record.
  for (int i = 0; i < 20; ++i) {
    (void)heap.alloc_str("garbage string " + std::to_string(i));
    (void)new_object();
    (void)a.environments().new_declarative_environment({});
    (void)a.environments().new_global_environment(Value(), Value());
  }
  const std::string text = "a binding name of some length";
  CollectingObjects ops(a, new_object(), text);
  a.environments().object_operations = &ops;
  GcScope gc = heap.gc_scope();
  NativeScope scope(heap);
  Scoped<> global(heap, new_object());
  GlobalEnvironment g = new_global_environment(a, global.get(heap), global.get(heap));
  ScopedEnvironment rooted_g(heap, Environment(g));
  Scoped<> name(heap, Value::heap(ValueTag::String, heap.alloc_str(text).id()));
  const Value before = name.get(heap);
  // CreateGlobalVarBinding: each step sees the name's text; the name joins the moved record's var names.
  ASSERT_TRUE(global_environment::create_global_var_binding(a, g, before, false, gc));
  EXPECT_NE(name.get(heap), before);
  EXPECT_NE(rooted_g.get(heap).as_global(), g);
  g = rooted_g.get(heap).as_global();
  EXPECT_TRUE(global_environment::has_var_declaration(a, g, name.get(heap)));
  const std::string n = " " + text;
  EXPECT_EQ(ops.log, (std::vector<std::string>{"getOwnProperty" + n, "isExtensible", "define" + n, "has" + n, "set" + n}));
  // Each phase below takes a new name made above fresh garbage, so the first collection in it
  // moves the name again.
  auto fresh_name = [&](const std::string& t) {
    for (int i = 0; i < 5; ++i) (void)heap.alloc_str("more garbage " + t + std::to_string(i));
    name.replace(heap, Value::heap(ValueTag::String, heap.alloc_str(t).id()));
    ops.blocked = t;
    ops.log.clear();
    return " " + t;
  };
  // CreateGlobalFunctionBinding.
  std::string m = fresh_name("a function name of some length");
  ASSERT_TRUE(global_environment::create_global_function_binding(a, g, name.get(heap), global.get(heap), true, gc));
  EXPECT_EQ(ops.log, (std::vector<std::string>{"getOwnProperty" + m, "define" + m, "set" + m}));
  g = rooted_g.get(heap).as_global();
  EXPECT_TRUE(global_environment::has_var_declaration(a, g, name.get(heap)));
  // A with record over the (moved) global object: the unscopables entry read after two
  // collections is the name's.
  const ObjectEnvironment with = new_object_environment(a, global.get(heap), true, Environment());
  m = fresh_name("a with name of some length");
  EXPECT_FALSE(*object_environment::has_binding(a, with, name.get(heap), gc));
  EXPECT_EQ(ops.log, (std::vector<std::string>{"has" + m, "get @@unscopables", "get" + m}));
  // The full read and write paths.
  const ObjectEnvironment plain = new_object_environment(a, global.get(heap), false, Environment());
  m = fresh_name("a read name of some length");
  EXPECT_EQ(*object_environment::get_binding_value(a, plain, name.get(heap), true, gc), Value::boolean(true));
  EXPECT_EQ(ops.log, (std::vector<std::string>{"has" + m, "get" + m}));
  const ObjectEnvironment plain2 = new_object_environment(a, global.get(heap), false, Environment());
  m = fresh_name("a written name of some length");
  EXPECT_TRUE(object_environment::set_mutable_binding(a, plain2, name.get(heap), Value::integer(1), true, gc, false));
  EXPECT_EQ(ops.log, (std::vector<std::string>{"has" + m, "set" + m}));
}

}  // namespace
}  // namespace vemla
