// A namespace object from import() and from import *: keys, tag, live bindings.
import * as ns from './05_namespace.dep.mjs';
const dyn = await import('./05_namespace.dep.mjs');
print(ns === dyn, Object.prototype.toString.call(ns), Reflect.ownKeys(ns).map(String).join(' '));
ns.inc();
print(dyn.count, Object.getOwnPropertyDescriptor(ns, 'count').writable, Object.isFrozen(ns));
try { ns.count = 5; } catch (e) { print(e.constructor.name); }
print('then' in ns, typeof ns.default);
