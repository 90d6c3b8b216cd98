// Fuzzes suspended code: the input picks a program made of generators, async functions, async
// generators, for-await loops, thenables and the eager iterator helpers (queued requests, return
// and throw in every state, re-entry, rejected values, endless producers), runs it and then its
// promise jobs until the queue is empty, in the fuzz agent's 8 MiB heap, with a host that interrupts the
// script after 1 to 1,009 polls (the first byte). Every outcome is a completion, a thrown value or a
// termination; an engine fault ends that engine only, never the process.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "../common/vemla_fuzz_agent.h"

namespace {

struct StopAfter final : vemla::HostHooks {
  uint64_t left = 0;
  bool check_interrupt() override { return left == 0 || --left == 0; }
};

// The functions every program may call.
constexpr const char* kPrelude = R"JS(
var log = [];
function* g(n) { try { for (let i = 0; i < n; i++) { const x = yield i; if (x) log.push(x); } } finally { log.push('gf'); } }
function* gy(n) { try { yield* g(n); yield 'tail'; } finally { yield 'in finally'; } }
async function a(v) { await null; const r = await v; log.push(r); return r; }
async function* ag(n) { try { for (let i = 0; i < n; i++) yield await i; } finally { await null; log.push('agf'); } }
function thenable(v, fail) { return { then(res, rej) { fail ? rej(v) : res(v); res('again'); } }; }
function sync_iter(n, bad) { let i = 0; return { [Symbol.iterator]() { return this; },
  next() { i++; return i > n ? { done: true, value: bad } : { value: i == bad ? Promise.reject(i) : i, done: false }; },
  return() { log.push('closed'); return {}; } }; }
class Counted extends Iterator { constructor(n) { super(); this.i = 0; this.n = n; }
  next() { return { value: this.i, done: this.i++ >= this.n }; } return() { log.push('counted closed'); return {}; } }
)JS";

// One statement per choice; N and K are small numbers from the next byte.
std::string statement(uint8_t choice, uint32_t n, uint32_t k) {
  const std::string N = std::to_string(n), K = std::to_string(k);
  switch (choice % 20) {
    case 0: return "for (const v of g(" + N + ")) log.push(v);";
    case 1: return "a(" + K + ").then(v => log.push(v), e => log.push('e'));";
    case 2: return "(async () => { for await (const v of ag(" + N + ")) { log.push(v); if (v == " + K + ") break; } })();";
    case 3: return "{ const it = ag(" + N + "); it.next(); it.return(" + K + "); it.next(); it.throw(new Error('t')).catch(e => 0); }";
    case 4: return "log.push(g(" + N + ").toArray(), g(" + N + ").some(x => x == " + K + "));";
    case 5: return "(async () => { try { await Promise.reject(" + K + "); } catch (e) { log.push(e); } })();";
    case 6: return "a(thenable(" + K + ", " + (k & 1 ? "true" : "false") + ")).catch(e => log.push(e));";
    case 7: return "try { const it = gy(" + N + "); it.next(); it.return(" + K + "); it.throw(" + K + "); } catch (e) {}";
    case 8: return "(async () => { for await (const v of sync_iter(" + N + ", " + K + ")) log.push(v); })().catch(e => log.push(e));";
    case 9: return "{ let re; re = (function* () { yield re.next(); })(); try { re.next(); } catch (e) { log.push(e.message); } }";
    case 10: return "for (let i = 0; i < " + std::to_string(n * 200) + "; i++) a(i);";
    case 11: return "try { (function* () { for (;;) yield 1; })().toArray(); } catch (e) {}";
    case 12: return "Promise.all([a(1), a(thenable(2)), ag(" + N + ").next()]).then(v => log.push(v.length));";
    case 13: return "(async function* () { yield* sync_iter(" + N + ", " + K + "); })().next().catch(e => 0);";
    case 14: return "log.push(new Counted(" + N + ").find(x => x == " + K + "), new Counted(" + K + ").every(x => x < " + N + "));";
    case 15: return "log.push(g(" + N + ").reduce((s, x) => s + g(x).reduce((t, y) => t + y, 0), 0));";
    case 16: return "{ const it = ag(" + N + "); for (let i = 0; i < " + K + "; i++) it.next().then(r => log.push(r.done)); }";
    case 17: return "(async () => { const it = ag(" + N + "); await it.next(); await it.return(" + K + "); })();";
    case 18: return "{ let h; h = (function* () { yield 1; yield* g(" + N + "); h.forEach(x => x); })(); try { h.toArray(); } catch (e) { log.push(e.message); } }";
    default: return "(async () => { let s = 0; for (;;) { s += await " + K + "; if (s > " + std::to_string(n * 1000) + ") break; } })();";
  }
}

void run(const uint8_t* data, size_t size) {
  StopAfter hooks;
  hooks.left = 1u + (data[0] & 63u) * 16u;
  std::string source = kPrelude;
  for (size_t i = 1; i + 2 < size && i < 1 + 3 * 64; i += 3) {
    source += statement(data[i], data[i + 1] % 12, data[i + 2] % 12);
    source += '\n';
  }
  vemla::fuzzing::run_in_fuzz_agent(hooks, [&](vemla::Agent& agent, vemla::GcScope& gc, vemla::Realm) {
    // The jobs run after a thrown script too; after a termination they answer it at once.
    (void)vemla::script::run_script(agent, gc, source);
    (void)hooks.run_queued_jobs(agent, gc);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zw::run_on_stack(8u * 1024 * 1024, [&] { run(data, size); });
  return 0;
}
