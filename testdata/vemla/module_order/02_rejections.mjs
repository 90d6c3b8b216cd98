// An awaiting module that rejects: its importers never run; a second import gives the same error.
const first = import('./02_rejections.dep_parent.mjs').then(
  () => print('parent fulfilled'),
  (e) => { print('parent rejected', e.message); return e; });
const again = first.then(() => import('./02_rejections.dep_bad.mjs')).then(
  () => print('bad fulfilled'),
  (e) => print('bad rejected again', e.message));
await again;
const [e1, e2] = await Promise.all([
  import('./02_rejections.dep_parent.mjs').catch((e) => e),
  import('./02_rejections.dep_bad.mjs').catch((e) => e)]);
print('same error object', e1 === e2);
