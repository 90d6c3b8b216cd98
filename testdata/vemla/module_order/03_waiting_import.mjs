// import() of a module that waits at a top-level await resolves once it finishes; the module
// tells when it has started waiting, so the order does not depend on when the host loads it.
import { arrived, release } from './03_waiting_import.dep_gate.mjs';
const p = import('./03_waiting_import.dep_slow.mjs').then((ns) => print('slow imported, state', ns.state()));
await arrived;
print('releasing');
release();
await p;
print('root end');
