// A module without top-level await that throws after its awaiting dependency finished rejects
// the graph; a second import of it gives the same error without running it again.
const r1 = await import('./07_sync_throw_after_await.dep_mid.mjs').then(() => 'fulfilled', (e) => e);
print('first', r1.message);
const r2 = await import('./07_sync_throw_after_await.dep_mid.mjs').then(() => 'fulfilled', (e) => e);
print('second', r2.message, r1 === r2);
const r3 = await import('./07_sync_throw_after_await.dep_leaf.mjs').then((ns) => 'leaf ' + ns.v, (e) => e);
print('leaf alone', r3);
