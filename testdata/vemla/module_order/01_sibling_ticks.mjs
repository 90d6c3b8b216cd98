// Two awaiting dependencies with different tick counts, promise jobs of the root's own between.
import './01_sibling_ticks.dep_a.mjs';
import './01_sibling_ticks.dep_b.mjs';
print('root body');
Promise.resolve().then(() => print('root tick 1')).then(() => print('root tick 2'));
await null;
print('root after await');
